// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/IZylLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The preset bar's previous or next button: a triangle in the look and feel's text colour that lights
// up, contrasting, from a click until 200 ms after the last click.
class ZylArrowButtonComponent : public juce::Button, private juce::Timer
{
public:
    // The look and feel is not owned and must outlive the button.
    ZylArrowButtonComponent (IZylLookAndFeel& colours, bool shouldPointLeft);
    ~ZylArrowButtonComponent() override;

    using juce::Button::clicked;
    void clicked() override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    static constexpr int flashMilliseconds = 200;

private:
    // Tests stand in for the clock through this, so that they can hold a flash for as long as they
    // need however late the machine runs them.
    friend struct ArrowFlashProbe;

    void timerCallback() override;

    const bool flashOnClick = true;
    const bool pointsLeft;
    IZylLookAndFeel& zylLookAndFeel;
    std::function<juce::uint32()> clock = [] { return juce::Time::getMillisecondCounter(); };
    juce::uint32 flashEnd = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZylArrowButtonComponent)
};
