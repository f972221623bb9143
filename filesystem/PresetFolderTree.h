// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <climits>
#include <functional>
#include <vector>

// Reading the preset folder tree: the one walk behind the preset menu, the preset bar's arrows, the
// browser's scan and the start-up preset. Listings are in the framework's natural file order (full
// paths, runs of digits compared by value). Only regular files count as presets, so a pipe or a device
// named like a preset can never block a load. Symbolic links are followed, except a folder link that
// leads back into the walk (to one of its folders or above them, such as "/" or the home folder), so a
// looping tree is read once; and a walk on the host's or the message thread lists at most
// `maxFolderListings` folders, so a huge tree, or a link into one, costs a bounded time. A name that is
// not well-formed UTF-8 cannot become a path string that names its file again, so it is skipped.
class PresetFolderTree
{
public:
    // The top folder and 1000 subfolders.
    static constexpr int maxFolderListings = 1001;
    // For a walk on a worker thread, which may read the whole tree.
    static constexpr int unlimitedFolderListings = INT_MAX;

    // A subfolder as a walk reaches it.
    struct Subfolder
    {
        juce::File folder;
        juce::String realPath; // every link resolved; empty when it cannot be resolved
        bool isLink;
    };

    // The real paths of the folders that one walk is inside, from the top folder down.
    using WalkPath = juce::StringArray;

    // Decides by its name whether a regular file is one the walk is looking for.
    using NameFilter = std::function<bool (const juce::String& fileName)>;

    // One reading of a folder: the regular files that the filter accepts and the subfolders, each sorted.
    struct Listing
    {
        juce::Array<juce::File> files;
        std::vector<Subfolder> subfolders;
    };

    struct WalkLimits
    {
        int maxFolderListings = PresetFolderTree::maxFolderListings;
        std::function<bool()> shouldStop; // asked before each folder; none: never stop
    };

    // Gets the files of one folder, sorted; returns false to end the walk.
    using FilesVisitor = std::function<bool (const juce::Array<juce::File>& files)>;

    // Only an absolute path names a preset folder; a relative one would be read against the working folder.
    static bool isUsableFolderPath (const juce::String& path);

    // The regular files of the folder whose extension is the given one, in any letter case, sorted.
    static juce::Array<juce::File> presetFilesIn (const juce::File& folder, const juce::String& extension);

    // Accepts the names that end in "." + the extension, in any letter case, as when a preset is saved.
    static NameFilter extensionFilter (const juce::String& extension);

    // The folder's accepted files and its subfolders from a single reading; folderRealPath is the
    // folder's own real path.
    static Listing listFolder (const juce::File& folder, const juce::String& folderRealPath, const NameFilter& acceptsFile);

    // Walks the tree below top depth-first in natural order, handing visit the accepted files of each
    // folder it reads (a folder's files before its subfolders), within the limits. The cost is linear
    // in the tree: a folder that is no link gets its real path from its parent's, so only links are
    // resolved on the disk.
    static void walk (const juce::File& top, const NameFilter& acceptsFile, const WalkLimits& limits,
                      const FilesVisitor& visit);

    // The first file of that exact name (compared with case) in the walk's order, within the folder
    // budget; File() when there is none.
    static juce::File firstFileNamed (const juce::File& top, const juce::String& fileName);

    static juce::String realPathOf (const juce::File& folder);

    // True when descending into the subfolder could revisit a folder of the walk: it is a link whose
    // target is one of the walk's folders or contains one of them.
    static bool leadsBackIntoWalk (const Subfolder& subfolder, const WalkPath& walk);

    // Every preset file below the folder, at any depth, sorted.
    static juce::Array<juce::File> allPresetFilesBelow (const juce::File& folder, const juce::String& extension);

    // The preset file that lies step places after the current one (its path compared ignoring case) in
    // the sorted list of the folder's presets, searched at any depth when recursive is set. With no
    // current preset in the list it counts from just before the first file. Nothing (File()) when the
    // place lies outside the list: there is no wrap-around.
    static juce::File presetAfter (const juce::String& folderPath, const juce::String& currentPath, int step,
                                   const juce::String& extension, bool recursive);

    // Sorts files below the folder in the framework's natural file order of their full paths. The
    // comparison starts at the separator after the folder's path, which every path shares: the same
    // order at a fraction of the cost, since the shared part is not compared again and again.
    static void sortNaturally (juce::Array<juce::File>& files, const juce::File& folder);

private:
    static bool walkBelow (const juce::File& folder, const NameFilter& acceptsFile, const WalkLimits& limits,
                           const FilesVisitor& visit, WalkPath& walkPath, int& listings);
};
