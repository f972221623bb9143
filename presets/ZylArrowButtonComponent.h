// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/IZylLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The preset bar's previous or next button: a triangle in the look and feel's text colour that lights
// up, contrasting, from a click until 200 ms after the last click. The flash is the button's timer,
// public so that a test can stand in for the clock: see how long a click lights the arrow and end
// the flash itself, rather than measure JUCE's timers, which fire late on a busy machine.
class ZylArrowButtonComponent : public juce::Button, public juce::Timer
{
public:
    // The look and feel is not owned and must outlive the button.
    ZylArrowButtonComponent (IZylLookAndFeel& colours, bool shouldPointLeft);
    ~ZylArrowButtonComponent() override;

    using juce::Button::clicked;
    void clicked() override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    static constexpr int flashMilliseconds = 200;

    void timerCallback() override;

private:
    const bool flashOnClick = true;
    const bool pointsLeft;
    IZylLookAndFeel& zylLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZylArrowButtonComponent)
};
