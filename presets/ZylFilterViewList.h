// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "presets/FilterComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ZylPresetListBox;

// The chips of one filter area, laid out in rows like the words of a paragraph. It sits inside the
// scrolling viewport of a ZylFilterView, which sets the width the rows may fill.
class ZylFilterViewList : public juce::Component
{
public:
    ZylFilterViewList (juce::ChangeListener& listener, ZylPresetListBox& list, int width, float scale);
    ~ZylFilterViewList() override;

    void resized() override;

    // The keys of the selected chips, in chip order; lays the chips out again on the way.
    juce::StringArray getFilterStrings();

    // The flow layout over listWidth; the list takes the height its rows need.
    void showComponents();

    // Every chip stops reporting to the listener and leaves the list's children.
    void detachChips();

    juce::ChangeListener& changeListener;
    juce::OwnedArray<FilterComponent> chips;
    ZylPresetListBox& presetListBox;
    int listWidth;
    float scaling;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZylFilterViewList)
};
