// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/FilterComponent.h"

#include "presets/ElidedText.h"
#include "presets/ZylBrowserLookAndFeel.h"

#include <cmath>

namespace
{
const juce::Colour selectedFill (0xffaaaaaa);
const juce::Colour unselectedFill (0x33aaaaaa);
const juce::Colour selectedText (0xff121212);
const juce::Colour unselectedText (0xffaaaaaa);
constexpr float horizontalPadding = 40.0f;
constexpr float chipHeight = 32.0f;
} // namespace

FilterComponent::FilterComponent (const juce::String& key, const juce::String& label, float scaling)
    : filterKey (key),
      filterLabel (shortenLabel (label))
{
    setScaling (scaling);

    // A click selects the chip and asks for no focus: the browser would hand it to its first field.
    setMouseClickGrabsKeyboardFocus (false);
}

FilterComponent::~FilterComponent() = default;

juce::String FilterComponent::shortenLabel (const juce::String& label)
{
    if (label.length() < firstShortenedLength)
        return label;

    return "..." + label.getLastCharacters (shownTailLength).trim();
}

void FilterComponent::setScaling (float scaling)
{
    chipFont = ZylBrowserLookAndFeel::fontAtScale (scaling, juce::Font::plain);

    const int textWidth = (int) std::ceil (chipFont.getStringWidthFloat (filterLabel));
    setSize ((int) ((float) textWidth + horizontalPadding * scaling), (int) (chipHeight * scaling));
    repaint();
}

void FilterComponent::mouseUp (const juce::MouseEvent&)
{
    // The framework sends the release to the chip the press began on, wherever it ends.
    isSelected = ! isSelected;
    repaint();
    sendChangeMessage();
}

void FilterComponent::paint (juce::Graphics& g)
{
    g.fillAll (isSelected ? selectedFill : unselectedFill);
    g.setColour (isSelected ? selectedText : unselectedText);
    g.setFont (chipFont);
    g.drawText (ElidedText::cutAtEnd (filterLabel, chipFont, (float) getWidth()), getLocalBounds(), juce::Justification::centred, false);
}
