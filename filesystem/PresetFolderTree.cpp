// SPDX-License-Identifier: GPL-3.0-or-later
#include "filesystem/PresetFolderTree.h"

#include "filesystem/FileSystemName.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>

namespace
{
using FolderId = PresetFolderTree::FolderId;

struct FolderEntry
{
    std::string name;   // the bytes as the disk has them
    bool isDirectory;   // after following links
    bool isRegularFile; // after following links
    bool isLink;
    std::optional<FolderId> folderId; // for a folder, after following links
};

FolderId idOf (const struct stat& status) { return { status.st_dev, status.st_ino }; }

// Calls visit for every entry of the folder; an unreadable or missing folder has none. The entry's
// type comes with the listing, so a plain file costs no further system call; a folder's identity, and
// where a link leads, come from a look-up relative to the open folder, whose cost does not grow with
// the folder's depth.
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

        FolderEntry found { name, entry->d_type == DT_DIR, entry->d_type == DT_REG, entry->d_type == DT_LNK, {} };

        if (entry->d_type == DT_DIR || entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
        {
            struct stat target;
            const bool resolves = ::fstatat (::dirfd (listing), entry->d_name, &target, 0) == 0;
            found.isDirectory = resolves && S_ISDIR (target.st_mode);
            found.isRegularFile = resolves && S_ISREG (target.st_mode);

            if (found.isDirectory)
                found.folderId = idOf (target);

            struct stat itself;
            if (entry->d_type == DT_UNKNOWN)
                found.isLink = ::fstatat (::dirfd (listing), entry->d_name, &itself, AT_SYMLINK_NOFOLLOW) == 0
                               && S_ISLNK (itself.st_mode);
        }

        visit (found);
    }

    ::closedir (listing);
}

// The folder and every folder above it where it really lies (its ".." chain, which the system takes
// from the folder a link leads to), up to the root, whose ".." is itself.
std::vector<FolderId> folderAndFoldersAbove (const juce::File& folder)
{
    constexpr size_t deepestChain = 4096;
    std::vector<FolderId> chain;
    int current = ::open (folder.getFullPathName().toRawUTF8(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat status;

    while (current >= 0 && ::fstat (current, &status) == 0 && chain.size() < deepestChain)
    {
        if (! chain.empty() && chain.back() == idOf (status))
            break; // the root's ".." is the root itself

        chain.push_back (idOf (status));
        const int parent = ::openat (current, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close (current);
        current = parent;
    }

    if (current >= 0)
        ::close (current);

    return chain;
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
    return listFolder (folder, extensionFilter (extension)).files;
}

PresetFolderTree::Listing PresetFolderTree::listFolder (const juce::File& folder, const NameFilter& acceptsFile)
{
    const auto folderPrefix = juce::File::addTrailingSeparator (folder.getFullPathName());
    Listing listing;
    juce::Array<juce::File> folders;
    std::map<juce::String, std::pair<std::optional<FolderId>, bool>> folderIdsAndLinks;

    forEachEntry (folder, [&] (const FolderEntry& entry) {
        const auto name = FileSystemName::toString (entry.name);

        if (! name)
            return;

        if (entry.isDirectory)
        {
            folders.add (juce::File (folderPrefix + *name));
            folderIdsAndLinks[*name] = { entry.folderId, entry.isLink };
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
        const auto& [id, isLink] = folderIdsAndLinks[subfolder.getFileName()];
        listing.subfolders.push_back ({ subfolder, id, isLink });
    }

    return listing;
}

std::optional<PresetFolderTree::FolderId> PresetFolderTree::idOf (const juce::File& folder)
{
    struct stat status;

    if (::stat (folder.getFullPathName().toRawUTF8(), &status) != 0 || ! S_ISDIR (status.st_mode))
        return std::nullopt;

    return ::idOf (status);
}

PresetFolderTree::WalkPath PresetFolderTree::startWalkAt (const juce::File& top)
{
    WalkPath walk;

    if (const auto id = idOf (top))
    {
        const auto chain = folderAndFoldersAbove (top);
        walk.folders.push_back (*id);
        walk.insideOrAbove.insert (chain.begin(), chain.end());
        walk.addedAbove.push_back (chain);
        walk.read.insert (*id);
    }

    return walk;
}

void PresetFolderTree::claimSubfolders (std::vector<Subfolder>& subfolders, WalkPath& walk)
{
    for (auto& subfolder : subfolders)
        if (! subfolder.isLink && subfolder.id)
            subfolder.claimed = walk.read.insert (*subfolder.id).second;
}

bool PresetFolderTree::mayEnter (const Subfolder& subfolder, const WalkPath& walk)
{
    if (! subfolder.isLink)
        return subfolder.claimed;

    // A link that cannot be resolved could lead anywhere, also back into the walk; one whose target the
    // walk has read, or left to be read where it lies, would list its presets a second time; one to a
    // folder that holds the walk's folders (such as "/") would lead back into the walk.
    return subfolder.id && walk.read.count (*subfolder.id) == 0 && walk.insideOrAbove.count (*subfolder.id) == 0;
}

void PresetFolderTree::enter (WalkPath& walk, const Subfolder& subfolder)
{
    jassert (subfolder.id);

    // A folder that is no link lies in the folder the walk is in, whose chain the walk holds already.
    auto added = subfolder.isLink ? folderAndFoldersAbove (subfolder.folder) : std::vector<FolderId> { *subfolder.id };
    walk.insideOrAbove.insert (added.begin(), added.end());
    walk.addedAbove.push_back (std::move (added));
    walk.folders.push_back (*subfolder.id);
    walk.read.insert (*subfolder.id);
}

void PresetFolderTree::leave (WalkPath& walk)
{
    for (const auto& id : walk.addedAbove.back())
        if (const auto found = walk.insideOrAbove.find (id); found != walk.insideOrAbove.end())
            walk.insideOrAbove.erase (found);

    walk.addedAbove.pop_back();
    walk.folders.pop_back();
}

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

// walkPath's folders end with the folder's own. Returns false once the walk is to end.
bool PresetFolderTree::walkBelow (const juce::File& folder, const NameFilter& acceptsFile, const WalkLimits& limits,
                                  const FilesVisitor& visit, WalkPath& walkPath, int& listings)
{
    if (listings >= limits.maxFolderListings || (limits.shouldStop && limits.shouldStop()))
        return false;

    ++listings;
    auto listing = listFolder (folder, acceptsFile);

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
