// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "presets/PresetData.h"

// Orders the preset table's rows by a column, for juce::Array::sort.
class PresetDataSorter
{
public:
    PresetDataSorter (int sortColumnId, bool isForwards);

    // Negative when a comes first. Column 1 puts favourites first in either direction; columns 2 to 4
    // compare name, first tag and soundbank key naturally (digit runs by value, case ignored).
    int compareElements (const PresetData& a, const PresetData& b) const;

    int columnId;
    int direction;
};
