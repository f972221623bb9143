// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ZylButton.h"

ZylButton::ZylButton (const juce::String& caption, bool isMomentary) : juce::Button ({}), momentary (isMomentary)
{
    setButtonText (caption);
    setClickingTogglesState (true);
    setWantsKeyboardFocus (false);
}

ZylButton::~ZylButton() = default;

void ZylButton::mouseDown (const juce::MouseEvent& event)
{
    followMouse (event, true);
}

void ZylButton::mouseUp (const juce::MouseEvent& event)
{
    followMouse (event, false);
}

// A latching button leaves the click to the framework; a momentary one is on exactly while held.
void ZylButton::followMouse (const juce::MouseEvent& event, bool isDown)
{
    isPressed = isDown;

    if (! momentary)
    {
        if (isDown)
            juce::Button::mouseDown (event);
        else
            juce::Button::mouseUp (event);

        return;
    }

    setToggleState (isDown, juce::sendNotification);
    repaint();
}
