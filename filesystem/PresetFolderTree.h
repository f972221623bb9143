// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <climits>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include <sys/types.h>

// Reading the preset folder tree: the one walk behind the preset menu, the preset bar's arrows, the
// browser's scan and the start-up preset. Listings are in one natural order (full paths, runs of digits
// compared by value, letters ignoring case, ties broken by the exact text), and a preset is a regular
// file whose name ends in "." + the extension in any letter case, so the menu, the arrows and the
// browser agree on which files are presets and in which order. Only regular files count, so a pipe or a
// device named like a preset can never block a load. Symbolic links are followed, but a walk reads each
// real folder (known by its device and inode numbers) once: a folder link is not followed when the walk
// has read its target already, or is to read it where it lies (a sibling of the link), or when it leads
// back above the walk's folders (such as "/" or the home folder). A looping tree, or links
// that reach one folder by many paths, is therefore read once, and every preset is listed once. A walk
// on the host's or the message thread lists at most `maxFolderListings` folders, so a huge tree, or a
// link into one, costs a bounded time. A name that is not well-formed UTF-8 cannot become a path string
// that names its file again, so it is skipped.
class PresetFolderTree
{
public:
    // The top folder and 1000 subfolders.
    static constexpr int maxFolderListings = 1001;
    // For a walk on a worker thread, which may read the whole tree.
    static constexpr int unlimitedFolderListings = INT_MAX;

    // A folder as the system knows it, whatever path leads there: its device and inode numbers. No
    // path string is needed (a real path through a folder named in another encoding has none), and a
    // folder bound into the tree a second time is the folder it is.
    struct FolderId
    {
        dev_t device;
        ino_t inode;

        bool operator<(const FolderId& other) const
        {
            return device != other.device ? device < other.device : inode < other.inode;
        }
        bool operator== (const FolderId& other) const { return device == other.device && inode == other.inode; }
    };

    // A subfolder as a walk reaches it.
    struct Subfolder
    {
        juce::File folder;
        std::optional<FolderId> id; // of the folder a link leads to; none when it cannot be read
        bool isLink;
        bool claimed = false; // a folder that is no link, left for this walk to read here (see claimSubfolders)
    };

    // Where one walk stands: the folders it is inside, from the top folder down, every folder that
    // contains one of them, and every folder it has read or claimed.
    struct WalkPath
    {
        std::vector<FolderId> folders;
        std::multiset<FolderId> insideOrAbove;
        std::vector<std::vector<FolderId>> addedAbove; // per folder entered, what it added to insideOrAbove
        std::set<FolderId> read;
    };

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

    // The folder's accepted files and its subfolders from a single reading.
    static Listing listFolder (const juce::File& folder, const NameFilter& acceptsFile);

    // Walks the tree below top depth-first in natural order, handing visit the accepted files of each
    // folder it reads (a folder's files before its subfolders), within the limits. The cost is linear
    // in the number of real folders: each is read once, and its identity comes from one look-up
    // relative to its open parent; only where a link leads, the folders above its target are looked up.
    static void walk (const juce::File& top, const NameFilter& acceptsFile, const WalkLimits& limits,
                      const FilesVisitor& visit);

    // The first file of that exact name (compared with case) in the walk's order, within the folder
    // budget; File() when there is none.
    static juce::File firstFileNamed (const juce::File& top, const juce::String& fileName);

    // The folder's identity, or nothing when it cannot be looked up.
    static std::optional<FolderId> idOf (const juce::File& folder);

    // A walk that starts at the top folder, which counts as read.
    static WalkPath startWalkAt (const juce::File& top);

    // Called once a folder is listed, before its subfolders are entered: its subfolders that are no
    // links and that the walk has not read yet (through a link) are claimed, so that they are read
    // here, where they are, and a link that reaches one of them later is not followed.
    static void claimSubfolders (std::vector<Subfolder>& subfolders, WalkPath& walk);

    // True when the walk may descend into the subfolder: one that is no link when it was claimed; a
    // link when the walk has neither read nor claimed its target and the target neither is nor contains
    // one of the walk's folders (a link to "/" would otherwise lead back into the walk).
    static bool mayEnter (const Subfolder& subfolder, const WalkPath& walk);

    // Descends into the subfolder (which the walk reads next) and comes back out of it.
    static void enter (WalkPath& walk, const Subfolder& subfolder);
    static void leave (WalkPath& walk);

    // Every preset file below the folder, at any depth, sorted.
    static juce::Array<juce::File> allPresetFilesBelow (const juce::File& folder, const juce::String& extension);

    // The preset files from the one that lies step places after the current one (its path compared
    // ignoring case) on to the end of the sorted list of the folder's presets, searched at any depth
    // when recursive is set, in the step's direction: where the first cannot be loaded, the next one
    // on is the one to try. With no current preset in the list it counts from just before the first
    // file. Empty when the first place lies outside the list: there is no wrap-around.
    static juce::Array<juce::File> presetsOnward (const juce::String& folderPath, const juce::String& currentPath,
                                                  int step, const juce::String& extension, bool recursive);

    // Sorts files below the folder in the natural order of their full paths: runs of digits by value,
    // letters ignoring case, and paths equal that way by their exact text, so the order never depends on
    // the order the folders were read in. The sort is stable: nothing promises that the natural
    // comparison is a strict weak order for every text (it mixes digit runs, blanks and case folding),
    // and a merge sort stays within the array whatever the comparison says, where an introsort relies
    // on it. The comparison starts at the separator after the folder's path, which every path shares:
    // the same order at a fraction of the cost.
    static void sortNaturally (juce::Array<juce::File>& files, const juce::File& folder);

private:
    static bool walkBelow (const juce::File& folder, const NameFilter& acceptsFile, const WalkLimits& limits,
                           const FilesVisitor& visit, WalkPath& walkPath, int& listings);
};
