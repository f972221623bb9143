// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ZylTextButton.h"

// The framework toggle button takes the text as both its name and its caption, and toggles on click.
ZylTextButton::ZylTextButton (juce::String caption) : juce::ToggleButton (caption)
{
    setWantsKeyboardFocus (false);
}

ZylTextButton::~ZylTextButton() = default;

void ZylTextButton::paintButton (juce::Graphics& g, bool, bool)
{
    const bool enabled = isEnabled();
    const auto onColour = juce::Colour (0xff77bb99).interpolatedWith (juce::Colour (0xff424141), 0.3f);
    const auto bounds = getLocalBounds();

    g.setColour (getToggleState() && enabled ? onColour : juce::Colour (0xff7a8c96));
    g.fillRoundedRectangle (bounds.toFloat(), 3.5f);

    g.setColour (enabled ? juce::Colour (0xff000000) : juce::Colour (0x80000000));
    g.setFont (juce::Font ("Arial Black", 14.0f, juce::Font::bold).withHorizontalScale (0.9f));
    g.drawText (getButtonText(), bounds, juce::Justification::centred, true);
}
