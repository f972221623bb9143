// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/PresetFolderTree.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

namespace
{
namespace fs = std::filesystem;

// Converts a filesystem path to a framework string by reading its characters as UTF-8.
juce::String toJuce (const fs::path& path) { return juce::String (juce::CharPointer_UTF8 (path.c_str())); }

// Calls visit for every entry of the folder; an unreadable or missing folder has none. The entry's
// type comes with the listing, so a plain file or folder costs no further system call.
template <typename Visit>
void forEachEntry (const juce::File& folder, Visit&& visit)
{
    std::error_code error;
    // With skip_permission_denied, a folder that may not be read yields no entries instead of an
    // error; any other failure sets error, and the loop below then visits nothing.
    fs::directory_iterator entry (folder.getFullPathName().toStdString(), fs::directory_options::skip_permission_denied,
                                  error);

    // The error_code form of increment never throws; a failure part-way ends the loop, and the
    // entries already visited stay visited.
    for (; ! error && entry != fs::directory_iterator(); entry.increment (error))
        visit (*entry);
}
} // namespace

bool PresetFolderTree::isUsableFolderPath (const juce::String& path)
{
    // An empty path is rejected before the absolute-path test.
    return path.isNotEmpty() && juce::File::isAbsolutePath (path);
}

juce::Array<juce::File> PresetFolderTree::presetFilesIn (const juce::File& folder, const juce::String& extension)
{
    auto files = presetFilesUnsorted (folder, extension);
    sortNaturally (files, folder);
    return files;
}

// The extension's case does not matter, as when a preset is saved.
juce::Array<juce::File> PresetFolderTree::presetFilesUnsorted (const juce::File& folder, const juce::String& extension)
{
    // For example, the extension "xml" gives "*.xml", and the wildcard match ignores case, so
    // "Bass.XML" matches.
    const auto pattern = "*." + extension;
    juce::Array<juce::File> files;

    forEachEntry (folder, [&] (const fs::directory_entry& entry) {
        std::error_code error;
        const auto name = toJuce (entry.path().filename());

        // The cheap name test runs first, so only matching names ask for the file type;
        // is_regular_file follows links, and an error leaves it false.
        if (name.matchesWildcard (pattern, true) && entry.is_regular_file (error))
            files.add (juce::File (toJuce (entry.path())));
    });

    return files;
}

std::vector<PresetFolderTree::Subfolder> PresetFolderTree::subfoldersOf (const juce::File& folder,
                                                                         const juce::String& folderRealPath)
{
    juce::Array<juce::File> folders;
    std::set<juce::String> links;

    forEachEntry (folder, [&] (const fs::directory_entry& entry) {
        std::error_code error;

        // is_directory follows links, so a link to a folder counts as a subfolder, while a broken
        // link does not.
        if (! entry.is_directory (error))
            return;

        const juce::File subfolder (toJuce (entry.path()));
        folders.add (subfolder);

        // is_symlink looks at the entry itself, not at its target.
        if (entry.is_symlink (error))
            links.insert (subfolder.getFullPathName());
    });

    sortNaturally (folders, folder);

    std::vector<Subfolder> subfolders;
    subfolders.reserve ((size_t) folders.size());

    for (const auto& subfolder : folders)
    {
        // A folder that is no link lies in its parent's real folder.
        const bool isLink = links.count (subfolder.getFullPathName()) > 0;
        // A plain subfolder's real path is built without a system call: "/data/presets" and "Bass"
        // give "/data/presets/Bass". Only links pay for the full resolution in realPathOf.
        const auto realPath = isLink ? realPathOf (subfolder) : folderRealPath + "/" + subfolder.getFileName();
        subfolders.push_back ({ subfolder, realPath, isLink });
    }

    return subfolders;
}

juce::String PresetFolderTree::realPathOf (const juce::File& folder)
{
    std::error_code error;
    // canonical resolves every link and every "." and ".."; it fails for a missing target, which
    // gives an empty string.
    const auto real = fs::canonical (folder.getFullPathName().toStdString(), error);
    return error ? juce::String() : toJuce (real);
}

bool PresetFolderTree::leadsBackIntoWalk (const Subfolder& subfolder, const WalkPath& walk)
{
    // A folder that is no link lies below its parent, in a part of the disk the walk has not seen.
    if (! subfolder.isLink)
        return false;

    // A link whose target cannot be resolved is skipped, as nothing shows that it stays outside
    // the walk.
    if (subfolder.realPath.isEmpty())
        return true;

    // The trailing separator keeps "/p/AB" from counting as inside "/p/A". A target "/p/A" with a
    // visited "/p/A/x" means the link leads to an ancestor of the current folder.
    const auto targetAsParent = juce::File::addTrailingSeparator (subfolder.realPath);

    for (const auto& visited : walk)
        if (visited == subfolder.realPath || visited.startsWith (targetAsParent))
            return true;

    return false;
}

void PresetFolderTree::sortNaturally (juce::Array<juce::File>& files, const juce::File& folder)
{
    struct Entry
    {
        juce::File key; // the path from the separator after the folder's path on
        juce::File file;
    };

    // Each key is the path after the folder's path. Folder "/p" and file "/p/B/x.xml" give the key
    // "/B/x.xml", which starts at the separator.
    const int sharedLength = folder.getFullPathName().length();
    std::vector<Entry> entries;
    entries.reserve ((size_t) files.size());

    for (const auto& file : files)
        entries.push_back ({ juce::File (file.getFullPathName().substring (sharedLength)), file });

    const juce::File::NaturalFileComparator naturalOrder (false);
    // std::sort is not stable, so keys that compare equal may end up in either order.
    std::sort (entries.begin(), entries.end(),
               [&naturalOrder] (const Entry& a, const Entry& b) { return naturalOrder.compareElements (a.key, b.key) < 0; });

    // The vector holds exactly one entry per file, so writing back by index covers the array in
    // place.
    for (size_t i = 0; i < entries.size(); ++i)
        files.setUnchecked ((int) i, entries[i].file);
}

juce::Array<juce::File> PresetFolderTree::allPresetFilesBelow (const juce::File& folder, const juce::String& extension)
{
    juce::Array<juce::File> found;
    // The walk starts with the top folder's real path, because collectPresetFiles reads the walk's
    // last element as the current folder's real path.
    WalkPath walk { realPathOf (folder) };
    int listings = 0;
    collectPresetFiles (folder, extension, walk, listings, found);
    sortNaturally (found, folder);
    return found;
}

// walk ends with the folder's own real path.
void PresetFolderTree::collectPresetFiles (const juce::File& folder, const juce::String& extension, WalkPath& walk,
                                           int& listings, juce::Array<juce::File>& found)
{
    // The count rises before each listing. With maxFolderListings at 1001, the 1002nd call and
    // every later one return without listing, so the rest of the walk lists nothing.
    if (listings++ >= maxFolderListings)
        return;

    found.addArray (presetFilesUnsorted (folder, extension));

    for (const auto& subfolder : subfoldersOf (folder, walk[walk.size() - 1]))
    {
        if (leadsBackIntoWalk (subfolder, walk))
            continue;

        // Pushed before the descent and popped after it, so walk always holds the chain of folders
        // from the top down to the one being listed.
        walk.add (subfolder.realPath);
        collectPresetFiles (subfolder.folder, extension, walk, listings, found);
        walk.remove (walk.size() - 1);
    }
}

juce::File PresetFolderTree::presetAfter (const juce::String& folderPath, const juce::String& currentPath, int step,
                                          const juce::String& extension, bool recursive)
{
    if (! isUsableFolderPath (folderPath))
        return {};

    const juce::File folder (folderPath);
    const auto files = recursive ? allPresetFilesBelow (folder, extension) : presetFilesIn (folder, extension);
    int currentIndex = -1;

    // The loop stops at the first path that matches ignoring case.
    for (int i = 0; i < files.size() && currentIndex < 0; ++i)
        if (files.getReference (i).getFullPathName().equalsIgnoreCase (currentPath))
            currentIndex = i;

    // With no match, currentIndex is -1, so step 1 gives 0, the first file, and step -1 gives -2,
    // which yields File(). From the last file, step 1 gives files.size(), which also yields
    // File().
    const int targetIndex = currentIndex + step;
    return juce::isPositiveAndBelow (targetIndex, files.size()) ? files[targetIndex] : juce::File();
}
