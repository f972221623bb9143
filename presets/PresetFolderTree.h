// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Reading the preset folder tree for the preset menu and the preset bar's arrows. Listings are in the
// framework's natural file order (full paths, runs of digits compared by value). Only regular files
// count as presets, so a pipe or a device named like a preset can never block a load. Symbolic links
// are followed, except a folder link that leads back into the walk, so a looping tree is read once; and
// one walk lists at most `maxFolderListings` folders, so a huge tree costs a bounded time at a click.
class PresetFolderTree
{
public:
    // The top folder and 1000 subfolders.
    static constexpr int maxFolderListings = 1001;

    // A subfolder as a walk reaches it.
    struct Subfolder
    {
        juce::File folder;
        juce::String realPath; // every link resolved; empty when it cannot be resolved
        bool isLink;
    };

    // The real paths of the folders that one walk is inside, from the top folder down.
    using WalkPath = juce::StringArray;

    // Only an absolute path names a preset folder; a relative one would be read against the working folder.
    static bool isUsableFolderPath (const juce::String& path);

    // The regular files of the folder whose extension is the given one, in any letter case, sorted.
    static juce::Array<juce::File> presetFilesIn (const juce::File& folder, const juce::String& extension);

    // The folder's subfolders, sorted; folderRealPath is the folder's own real path.
    static std::vector<Subfolder> subfoldersOf (const juce::File& folder, const juce::String& folderRealPath);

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
    static juce::Array<juce::File> presetFilesUnsorted (const juce::File& folder, const juce::String& extension);
    static void collectPresetFiles (const juce::File& folder, const juce::String& extension, WalkPath& walk,
                                    int& listings, juce::Array<juce::File>& found);
};
