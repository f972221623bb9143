// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/ZylFileBrowserTextButtonComponent.h"

#include "presets/ZylBrowserLookAndFeel.h"

#include <algorithm>
#include <cmath>

ZylFileBrowserTextButtonComponent::ZylFileBrowserTextButtonComponent()
    : juce::Button ("no name")
{
    // The caption is drawn from buttonText; the framework's own text would repeat the name.
    setButtonText ({});

    // A click on a component that takes no focus would otherwise ask its parent for it, and the
    // browser would hand it to its first field: the next keys would rename the preset.
    setMouseClickGrabsKeyboardFocus (false);
}

ZylFileBrowserTextButtonComponent::~ZylFileBrowserTextButtonComponent() = default;

void ZylFileBrowserTextButtonComponent::setupButton (const juce::String& caption, float scale, bool shouldFlashOnClick)
{
    buttonText = caption;
    flashOnClick = shouldFlashOnClick;
    buttonScale = scale;
    setClickingTogglesState (true);
    setWantsKeyboardFocus (false);
}

void ZylFileBrowserTextButtonComponent::setButtonScale (float scale)
{
    buttonScale = scale;
    repaint();
}

void ZylFileBrowserTextButtonComponent::clicked()
{
    if (! flashOnClick)
        return;

    // The listeners run after this, so they always find the state on.
    setToggleState (true, juce::dontSendNotification);
    flashEnd = juce::Time::getMillisecondCounter() + (juce::uint32) flashMilliseconds;
    startTimer (flashMilliseconds);
}

void ZylFileBrowserTextButtonComponent::timerCallback()
{
    // The framework's timers may fire early (they count from the timer thread's last wake, and a
    // restart may keep the old due time), so the flash ends by the clock: a second click within it
    // gives the full 200 ms from that click.
    const auto now = juce::Time::getMillisecondCounter();

    if (now < flashEnd)
    {
        startTimer ((int) (flashEnd - now));
        return;
    }

    stopTimer();
    setToggleState (false, juce::dontSendNotification);
    repaint();
}

void ZylFileBrowserTextButtonComponent::paintButton (juce::Graphics& g, bool, bool isDown)
{
    const juce::Colour light (0xffaaaaaa), dark (0xff121212);
    const auto fill = isDown ? light : light.interpolatedWith (dark, 0.8f);
    auto textColour = isDown ? dark : light;

    g.setColour (fill);
    g.fillRect (1, 1, getWidth() - 1, getHeight() - 1);

    if (! isEnabled())
        textColour = juce::Colour (0xff777777);

    g.setColour (textColour);
    const auto font = captionFont (getWidth() - 2 * captionInset);
    g.setFont (font);

    // Rows of a caption that has several stand one under the other, the block centred.
    const auto rows = juce::StringArray::fromLines (buttonText);
    const float rowHeight = rowStep (font);
    auto top = 0.5f * ((float) getHeight() - rowHeight * (float) rows.size());

    for (const auto& row : rows)
    {
        g.drawText (row, juce::Rectangle<float> ((float) captionInset, top, (float) (getWidth() - 2 * captionInset), rowHeight),
                    juce::Justification::centred, true);
        top += rowHeight;
    }
}

float ZylFileBrowserTextButtonComponent::rowStep (const juce::Font& font)
{
    return std::ceil (font.getHeight() * 1.1f);
}

float ZylFileBrowserTextButtonComponent::widestRowWidth (const juce::Font& font) const
{
    float widest = 0.0f;

    for (const auto& row : juce::StringArray::fromLines (buttonText))
        widest = std::max (widest, font.getStringWidthFloat (row));

    return widest;
}

int ZylFileBrowserTextButtonComponent::widthForWholeCaption() const
{
    const auto font = ZylBrowserLookAndFeel::fontAtScale (buttonScale, juce::Font::bold);
    return (int) std::ceil (widestRowWidth (font)) + 2 * captionInset;
}

juce::Font ZylFileBrowserTextButtonComponent::captionFont (int captionWidth) const
{
    // A caption wider than its button is drawn smaller until it fits: the narrow buttons of a small
    // panel would otherwise show "OPEN FO..." for "OPEN FOLDER...".
    const auto font = ZylBrowserLookAndFeel::fontAtScale (buttonScale, juce::Font::bold);
    const auto textWidth = widestRowWidth (font);

    if (textWidth <= (float) captionWidth || captionWidth <= 0)
        return font;

    // A hair below the proportional height, since the laid-out width does not shrink exactly with it.
    return font.withHeight (font.getHeight() * 0.98f * (float) captionWidth / textWidth);
}
