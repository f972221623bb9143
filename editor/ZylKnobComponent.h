// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A rotary knob: the framework slider's dragging, value box and parameter binding with a drawing of its
// own (a 270-degree track, the value arc, three discs, a dot and a pointer), cached in an image.
class ZylKnobComponent : public juce::Slider
{
public:
    // A non-empty name shows as a caption along the knob's bottom edge.
    explicit ZylKnobComponent (juce::String name);
    ~ZylKnobComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Bipolar knobs draw their value arc from the top (the middle value) instead of the left end.
    bool isBipolar = false;
    const juce::Colour knobColour { 0xff88ffff };

private:
    std::unique_ptr<juce::Label> nameLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZylKnobComponent)
};
