// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ZylSimpleTextButtonComponent.h"

// The base gets an empty caption; the text drawn comes from buttonText instead.
ZylSimpleTextButtonComponent::ZylSimpleTextButtonComponent (IZylLookAndFeel& colours, juce::String caption,
                                                            bool isMomentary)
    : ZylButton ({}, isMomentary), buttonText (std::move (caption)), zylLookAndFeel (colours)
{
    // The component gets a fixed name that does not depend on its caption.
    setName ("no name");
}

ZylSimpleTextButtonComponent::~ZylSimpleTextButtonComponent() = default;

void ZylSimpleTextButtonComponent::paintButton (juce::Graphics& g, bool, bool)
{
    // A momentary button shows its held state from isPressed; a latching one shows its toggle
    // state.
    const bool shownOn = momentary ? isPressed : getToggleState();
    auto fill = zylLookAndFeel.getActualBackgroundColour (*this);
    auto ink = zylLookAndFeel.getActualTextColour (*this);

    // When off, the background colour fills the shape and the text colour writes the caption; when
    // on, the two swap.
    if (shownOn)
        std::swap (fill, ink);

    const auto bounds = getLocalBounds();
    g.setColour (fill);
    g.fillRoundedRectangle (bounds.toFloat(), 4.0f);

    g.setColour (ink);
    g.setFont (juce::Font ("Verdana", 14.0f, juce::Font::bold));
    g.drawText (buttonText, bounds, juce::Justification::centred, true);
}
