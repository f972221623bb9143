// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The selector: a framework combo box drawn as a rounded box with the chosen item and an arrow. It takes
// no keyboard focus and passes every key on, so keys meant for the host never change the selection.
class ZylComboBox : public juce::ComboBox
{
public:
    ZylComboBox();
    ~ZylComboBox() override;

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZylComboBox)
};
