// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// The browser's record of one preset file. Held by value in arrays and copied freely: the strings
// share their text, so a copy costs a few reference counts.
class PresetData
{
public:
    // Position of the file in the sorted result of the scan that made the record; identifies the
    // record across the list's arrays.
    int fileIndex = 0;
    juce::String fullPath;
    // The folder holding the file relative to the preset root, "/" between levels, "." for the root.
    juce::String relativeFolder;
    juce::String displayName;
    // Used for filtering, sorting and the favourites key.
    juce::String soundbankKey;
    // Shown in the table and on the soundbank chips.
    juce::String soundbankLabel;
    juce::StringArray tagList;
    juce::String authorText;
    juce::String descriptionText;
    bool isFavorite = false;

    // The preset's line in the favourites file: soundbank key, first tag and name, one blank between.
    juce::String getUniqueString() const;

    // The first tag, or an empty text when there is none.
    juce::String getFirstTag() const;
};
