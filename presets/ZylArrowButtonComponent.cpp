// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/ZylArrowButtonComponent.h"

ZylArrowButtonComponent::ZylArrowButtonComponent (IZylLookAndFeel& colours, bool shouldPointLeft)
    : juce::Button ("no name"), pointsLeft (shouldPointLeft), zylLookAndFeel (colours)
{
    setClickingTogglesState (true);
    setWantsKeyboardFocus (false);
}

ZylArrowButtonComponent::~ZylArrowButtonComponent() = default;

// Every click, whichever way it toggled the state, leaves the arrow lit until the flash ends.
void ZylArrowButtonComponent::clicked()
{
    if (! flashOnClick)
        return;

    setToggleState (true, juce::dontSendNotification);
    flashEnd = clock() + (juce::uint32) flashMilliseconds;
    startTimer (flashMilliseconds);
}

void ZylArrowButtonComponent::timerCallback()
{
    // The framework's timers may fire early (they count from the timer thread's last wake, and a
    // restart may keep the old due time), so the flash ends by the clock: a second click within it
    // gives the full 200 ms from that click.
    const auto now = clock();

    if (now < flashEnd)
    {
        startTimer ((int) (flashEnd - now));
        return;
    }

    stopTimer();
    setToggleState (false, juce::dontSendNotification);
    repaint();
}

void ZylArrowButtonComponent::paintButton (juce::Graphics& g, bool, bool)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const float inset = 5.0f;

    juce::Path triangle;

    if (pointsLeft)
        triangle.addTriangle (inset, h / 2.0f, w - inset, inset, w - inset, h - inset);
    else
        triangle.addTriangle (w - inset, h / 2.0f, inset, inset, inset, h - inset);

    g.setColour (zylLookAndFeel.getActualTextColour (*this).contrasting (getToggleState() ? 0.3f : 0.0f));
    g.fillPath (triangle);
}
