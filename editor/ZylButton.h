// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Base of the product's self-drawn buttons. A click toggles the state and the button never takes the
// keyboard focus. A momentary button is on only while it is held down: it turns on, with a click
// message, at mouse-down and off, with a second click message, at mouse-up wherever the mouse is then.
class ZylButton : public juce::Button
{
public:
    ZylButton (const juce::String& caption, bool isMomentary);
    ~ZylButton() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

protected:
    const bool momentary;
    bool isPressed = false;

private:
    void followMouse (const juce::MouseEvent&, bool isDown);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZylButton)
};
