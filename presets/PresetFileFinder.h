// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filesystem/PresetFolderTree.h"

#include <juce_core/juce_core.h>

#include <functional>

// Finds the preset files below a folder the way the browser's scan lists them: every regular file at
// any depth whose name ends in "." + the extension, compared with case; hidden files and folders
// included; folder links followed except those that lead back into the walk; sorted by full path in
// natural order. It is the preset menu's walk, but on the scan's worker thread, so it lists the whole
// tree rather than the menu's folder budget.
class PresetFileFinder
{
public:
    // shouldStop is asked before each folder; once it says true the search ends early.
    static juce::Array<juce::File> findAll (
        const juce::File& root, const juce::String& extension,
        const std::function<bool()>& shouldStop = [] { return false; });

    // Natural order of full paths: digit runs by value, letters ignoring case. Ties fall back to the
    // exact comparison, so the order never depends on the order the folders were read in.
    static void sortNaturally (juce::Array<juce::File>& files);

    // True for a regular file (after following links). Devices and pipes are no preset files:
    // opening a pipe blocks until a writer appears, and a device can deliver endless data.
    static bool isRegularFile (const juce::File& file);
};
