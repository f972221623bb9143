// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A flat horizontal level meter: one bar, or two half-height bars (left above right) when stereo.
// The owner writes the levels and repaints; the meter neither smooths nor clamps them.
class ZylMeterComponent : public juce::Component
{
public:
    explicit ZylMeterComponent (bool stereo);
    ~ZylMeterComponent() override;

    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    const int meterMargin = 0;
    float meterLevel = 0.0f;
    float meterSecondLevel = 0.0f;
    const bool isStereo;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZylMeterComponent)
};
