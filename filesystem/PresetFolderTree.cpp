// SPDX-License-Identifier: GPL-3.0-or-later
#include "filesystem/PresetFolderTree.h"

#include "filesystem/FileSystemName.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

namespace
{
namespace fs = std::filesystem;

struct FolderEntry
{
    std::string name;   // the bytes as the disk has them
    bool isDirectory;   // after following links
    bool isRegularFile; // after following links
    bool isLink;
};

// Calls visit for every entry of the folder; an unreadable or missing folder has none. The entry's
// type comes with the listing, so a plain file or folder costs no further system call; a link is
// followed by a look-up relative to the open folder, whose cost does not grow with the folder's depth.
template <typename Visit>
void forEachEntry (const juce::File& folder, Visit&& visit)
{
    DIR* const listing = ::opendir (folder.getFullPathName().toRawUTF8());

    if (listing == nullptr)
        return;

    while (const auto* entry = ::readdir (listing))
    {
        const std::string name (entry->d_name);

        if (name == "." || name == "..")
            continue;

        FolderEntry found { name, entry->d_type == DT_DIR, entry->d_type == DT_REG, entry->d_type == DT_LNK };

        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
        {
            struct stat target;
            const bool resolves = ::fstatat (::dirfd (listing), entry->d_name, &target, 0) == 0;
            found.isDirectory = resolves && S_ISDIR (target.st_mode);
            found.isRegularFile = resolves && S_ISREG (target.st_mode);

            struct stat itself;
            if (entry->d_type == DT_UNKNOWN)
                found.isLink = ::fstatat (::dirfd (listing), entry->d_name, &itself, AT_SYMLINK_NOFOLLOW) == 0
                               && S_ISLNK (itself.st_mode);
        }

        visit (found);
    }

    ::closedir (listing);
}
} // namespace

bool PresetFolderTree::isUsableFolderPath (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path);
}

PresetFolderTree::NameFilter PresetFolderTree::extensionFilter (const juce::String& extension)
{
    return [pattern = "*." + extension] (const juce::String& name) { return name.matchesWildcard (pattern, true); };
}

juce::Array<juce::File> PresetFolderTree::presetFilesIn (const juce::File& folder, const juce::String& extension)
{
    return listFolder (folder, {}, extensionFilter (extension)).files;
}

PresetFolderTree::Listing PresetFolderTree::listFolder (const juce::File& folder, const juce::String& folderRealPath,
                                                        const NameFilter& acceptsFile)
{
    const auto folderPrefix = juce::File::addTrailingSeparator (folder.getFullPathName());
    const auto realPrefix = juce::File::addTrailingSeparator (folderRealPath);
    Listing listing;
    juce::Array<juce::File> folders;
    std::set<juce::String> linkNames;

    forEachEntry (folder, [&] (const FolderEntry& entry) {
        const auto name = FileSystemName::toString (entry.name);

        if (! name)
            return;

        if (entry.isDirectory)
        {
            folders.add (juce::File (folderPrefix + *name));

            if (entry.isLink)
                linkNames.insert (*name);
        }
        else if (entry.isRegularFile && acceptsFile (*name))
        {
            listing.files.add (juce::File (folderPrefix + *name));
        }
    });

    sortNaturally (listing.files, folder);
    sortNaturally (folders, folder);
    listing.subfolders.reserve ((size_t) folders.size());

    for (const auto& subfolder : folders)
    {
        // A folder that is no link lies in its parent's real folder (when that one is known).
        const auto name = subfolder.getFileName();
        const bool isLink = linkNames.count (name) > 0;
        const auto realPath = isLink || folderRealPath.isEmpty() ? realPathOf (subfolder) : realPrefix + name;
        listing.subfolders.push_back ({ subfolder, realPath, isLink });
    }

    return listing;
}

juce::String PresetFolderTree::realPathOf (const juce::File& folder)
{
    std::error_code error;
    const auto real = fs::canonical (folder.getFullPathName().toStdString(), error);

    if (error)
        return {};

    // A real path through a folder whose name is not UTF-8 cannot be compared; it counts as unresolved.
    return FileSystemName::toString (real.native()).value_or (juce::String());
}

PresetFolderTree::WalkPath PresetFolderTree::startWalkAt (const juce::File& top)
{
    const auto topRealPath = realPathOf (top);
    return { juce::StringArray { topRealPath }, { topRealPath } };
}

void PresetFolderTree::claimSubfolders (std::vector<Subfolder>& subfolders, WalkPath& walk)
{
    for (auto& subfolder : subfolders)
        if (! subfolder.isLink && subfolder.realPath.isNotEmpty())
            subfolder.claimed = walk.read.insert (subfolder.realPath).second;
}

bool PresetFolderTree::mayEnter (const Subfolder& subfolder, const WalkPath& walk)
{
    if (! subfolder.isLink)
        return subfolder.claimed;

    // A link that cannot be resolved could lead anywhere, also back into the walk; one whose target the
    // walk has read, or left to be read where it lies, would list its presets a second time.
    if (subfolder.realPath.isEmpty() || walk.read.count (subfolder.realPath) > 0)
        return false;

    const auto targetAsParent = juce::File::addTrailingSeparator (subfolder.realPath);

    for (const auto& inside : walk.folders)
        if (inside.startsWith (targetAsParent))
            return false;

    return true;
}

void PresetFolderTree::enter (WalkPath& walk, const Subfolder& subfolder)
{
    walk.folders.add (subfolder.realPath);
    walk.read.insert (subfolder.realPath);
}

void PresetFolderTree::leave (WalkPath& walk) { walk.folders.remove (walk.folders.size() - 1); }

void PresetFolderTree::sortNaturally (juce::Array<juce::File>& files, const juce::File& folder)
{
    struct Entry
    {
        juce::File key; // the path from the separator after the folder's path on
        juce::File file;
    };

    const int sharedLength = folder.getFullPathName().length();
    std::vector<Entry> entries;
    entries.reserve ((size_t) files.size());

    for (const auto& file : files)
        entries.push_back ({ juce::File (file.getFullPathName().substring (sharedLength)), file });

    const auto naturalOrder = [] (const Entry& a, const Entry& b) {
        const auto& first = a.key.getFullPathName();
        const auto& second = b.key.getFullPathName();

        if (const auto natural = first.compareNatural (second, false))
            return natural < 0;

        return first.compare (second) < 0;
    };
    std::stable_sort (entries.begin(), entries.end(), naturalOrder);

    for (size_t i = 0; i < entries.size(); ++i)
        files.setUnchecked ((int) i, entries[i].file);
}

void PresetFolderTree::walk (const juce::File& top, const NameFilter& acceptsFile, const WalkLimits& limits,
                             const FilesVisitor& visit)
{
    auto walkPath = startWalkAt (top);
    int listings = 0;
    walkBelow (top, acceptsFile, limits, visit, walkPath, listings);
}

// walkPath's folders end with the folder's own real path. Returns false once the walk is to end.
bool PresetFolderTree::walkBelow (const juce::File& folder, const NameFilter& acceptsFile, const WalkLimits& limits,
                                  const FilesVisitor& visit, WalkPath& walkPath, int& listings)
{
    if (listings >= limits.maxFolderListings || (limits.shouldStop && limits.shouldStop()))
        return false;

    ++listings;
    auto listing = listFolder (folder, walkPath.folders[walkPath.folders.size() - 1], acceptsFile);

    if (! visit (listing.files))
        return false;

    claimSubfolders (listing.subfolders, walkPath);

    for (const auto& subfolder : listing.subfolders)
    {
        if (! mayEnter (subfolder, walkPath))
            continue;

        enter (walkPath, subfolder);
        const bool goOn = walkBelow (subfolder.folder, acceptsFile, limits, visit, walkPath, listings);
        leave (walkPath);

        if (! goOn)
            return false;
    }

    return true;
}

juce::Array<juce::File> PresetFolderTree::allPresetFilesBelow (const juce::File& folder, const juce::String& extension)
{
    juce::Array<juce::File> found;
    walk (folder, extensionFilter (extension), {}, [&found] (const juce::Array<juce::File>& files) {
        found.addArray (files);
        return true;
    });
    sortNaturally (found, folder);
    return found;
}

juce::File PresetFolderTree::firstFileNamed (const juce::File& top, const juce::String& fileName)
{
    juce::File first;
    const auto hasTheName = [&fileName] (const juce::String& name) { return name == fileName; };
    const auto takeTheFirst = [&first] (const juce::Array<juce::File>& files) {
        if (files.isEmpty())
            return true;

        first = files.getFirst();
        return false;
    };

    walk (top, hasTheName, {}, takeTheFirst);
    return first;
}

juce::File PresetFolderTree::presetAfter (const juce::String& folderPath, const juce::String& currentPath, int step,
                                          const juce::String& extension, bool recursive)
{
    const auto onward = presetsOnward (folderPath, currentPath, step, extension, recursive);
    return onward.isEmpty() ? juce::File() : onward.getFirst();
}

juce::Array<juce::File> PresetFolderTree::presetsOnward (const juce::String& folderPath, const juce::String& currentPath,
                                                         int step, const juce::String& extension, bool recursive)
{
    if (! isUsableFolderPath (folderPath))
        return {};

    const juce::File folder (folderPath);
    const auto files = recursive ? allPresetFilesBelow (folder, extension) : presetFilesIn (folder, extension);
    int currentIndex = -1;

    for (int i = 0; i < files.size() && currentIndex < 0; ++i)
        if (files.getReference (i).getFullPathName().equalsIgnoreCase (currentPath))
            currentIndex = i;

    const int direction = step < 0 ? -1 : 1;
    juce::Array<juce::File> onward;

    for (int i = currentIndex + step; juce::isPositiveAndBelow (i, files.size()); i += direction)
        onward.add (files.getReference (i));

    return onward;
}
