// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/ZylBrowserLookAndFeel.h"

#include "processor/ZylConstants.h"

ZylBrowserLookAndFeel::ZylBrowserLookAndFeel()
{
    setColour (juce::TableHeaderComponent::highlightColourId, juce::Colour (0xff242424));
    setColour (juce::TableHeaderComponent::backgroundColourId, juce::Colour (0xff181818));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff181818));
    setColour (juce::Label::textColourId, juce::Colour (0xffaaaaaa));
    // The text fields lie on the panel's own grounds.
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xffaaaaaa));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff303030));
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffaaaaaa));
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x22aaaaaa));
}

ZylBrowserLookAndFeel::~ZylBrowserLookAndFeel() = default;

juce::Font ZylBrowserLookAndFeel::fontAtScale (float scaling, int styleFlags)
{
    return juce::Font (22.0f * scaling, styleFlags);
}

juce::Colour ZylBrowserLookAndFeel::editableFieldGround()
{
    return juce::Colour (0x66121212);
}

void ZylBrowserLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header,
                                                   const juce::String& columnName, int, int width, int height, bool,
                                                   bool, int columnFlags)
{
    // The same dark ground whether or not the mouse is over the cell or pressing it.
    g.fillAll (header.findColour (juce::TableHeaderComponent::backgroundColourId));

    const auto textColour = header.findColour (juce::TableHeaderComponent::textColourId);
    const auto textArea = drawSortArrow (g, width, height, columnFlags, textColour);

    g.setColour (textColour);
    g.setFont (juce::Font (ZylDefaultFont, (float) height * 0.6f, juce::Font::bold));
    g.drawFittedText (columnName, textArea, juce::Justification::centredLeft, 1);
}
