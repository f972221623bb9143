// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "presets/ZylFilterViewList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ZylPresetListBox;

// One chip area of the preset browser (soundbanks or tags): the chips in a viewport that scrolls
// vertically when they need more rows than fit.
class ZylFilterView : public juce::Component
{
public:
    ZylFilterView (ZylPresetListBox& list, juce::ChangeListener& listener, float scaling);
    ~ZylFilterView() override;

    void resized() override;

    // Replaces every chip, unselected, by one chip per key; a missing label leaves a chip's text empty.
    void initializeAllComponents (const juce::StringArray& keys, const juce::StringArray& labels);
    void initializeAllComponents (const juce::StringArray& keys);

    void setScaling (float scaling);

    juce::Viewport viewport;
    std::unique_ptr<ZylFilterViewList> filterList;

private:
    static constexpr int initialListWidth = 100;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZylFilterView)
};
