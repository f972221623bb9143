// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/PresetData.h"

juce::String PresetData::getUniqueString() const
{
    return soundbankKey + " " + getFirstTag() + " " + displayName;
}

juce::String PresetData::getFirstTag() const
{
    // StringArray's operator[] returns an empty string out of range, so no tags gives empty.
    return tagList[0];
}
