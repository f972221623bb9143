// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filesystem/PresetFolderTree.h"

#include <juce_core/juce_core.h>

#include <functional>

// Finds the preset files below a folder for the browser's scan: the preset folder walk's files at any
// depth (hidden files and folders included), in its order. It is the menu's and the arrows' walk, but
// on the scan's worker thread, so it lists the whole tree rather than the menu's folder budget.
class PresetFileFinder
{
public:
    // shouldStop is asked before each folder; once it says true the search ends early.
    static juce::Array<juce::File> findAll (
        const juce::File& root, const juce::String& extension,
        const std::function<bool()>& shouldStop = [] { return false; });

    // True for a regular file (after following links). Devices and pipes are no preset files:
    // opening a pipe blocks until a writer appears, and a device can deliver endless data.
    static bool isRegularFile (const juce::File& file);
};
