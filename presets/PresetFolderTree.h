// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// Reading the preset folder tree for the preset menu and the preset bar's arrows. Every listing is in
// the natural file order (full paths, runs of digits compared by value). Symbolic links are followed,
// except a folder link that leads back into the walk, so a looping tree is read once; and one walk
// lists at most `maxFolderListings` folders, so a huge tree costs a bounded time at a click.
class PresetFolderTree
{
public:
    // The top folder and 1000 subfolders.
    static constexpr int maxFolderListings = 1001;

    // The real paths of the folders that one walk is inside, from the top folder down.
    using WalkPath = juce::StringArray;

    // Only an absolute path names a preset folder; a relative one would be read against the working folder.
    static bool isUsableFolderPath (const juce::String& path);

    static juce::Array<juce::File> presetFilesIn (const juce::File& folder, const juce::String& extension);
    static juce::Array<juce::File> subfoldersOf (const juce::File& folder);

    // The folder's real path (every link resolved), or an empty string when it cannot be resolved.
    static juce::String realPathOf (const juce::File& folder);

    // True when descending into the subfolder could revisit a folder of the walk: the subfolder is a
    // link whose target is one of the walk's folders or contains one of them.
    static bool leadsBackIntoWalk (const juce::File& subfolder, const WalkPath& walk);

    // Every preset file below the folder, at any depth, in the natural order of their full paths.
    static juce::Array<juce::File> allPresetFilesBelow (const juce::File& folder, const juce::String& extension);

private:
    static juce::Array<juce::File> sortedChildren (const juce::File& folder, int whatToFind, const juce::String& pattern);
    static void collectPresetFiles (const juce::File& folder, const juce::String& extension, WalkPath& walk,
                                    int& listings, juce::Array<juce::File>& found);
};
