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
    isPressed = true;

    if (! momentary)
    {
        juce::Button::mouseDown (event);
        return;
    }

    setToggleState (true, juce::sendNotification);
    repaint();
}

void ZylButton::mouseUp (const juce::MouseEvent& event)
{
    isPressed = false;

    if (! momentary)
    {
        juce::Button::mouseUp (event);
        return;
    }

    setToggleState (false, juce::sendNotification);
    repaint();
}
