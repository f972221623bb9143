// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A rounded switch: green-grey while on, blue-grey while off; a disabled switch looks off even when on.
class ZylTextButton : public juce::ToggleButton
{
public:
    explicit ZylTextButton (juce::String caption);
    ~ZylTextButton() override;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZylTextButton)
};
