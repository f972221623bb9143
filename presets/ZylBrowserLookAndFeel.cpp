// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/ZylBrowserLookAndFeel.h"

#include "processor/ZylConstants.h"

#include <cmath>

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

namespace
{
// The title at a little over a third of the header's height: the largest that lets every title of
// the preset table show whole, with its sort arrow, in the share of the table its column gets.
constexpr float titleHeightRatio = 0.35f;
// The arrow, a triangle 1 wide by 0.8 high, and the gap before it, in title heights.
constexpr float arrowWidthRatio = 0.6f;
constexpr float arrowGapRatio = 0.3f;

int arrowWidth (const juce::Font& titleFont) { return juce::roundToInt (arrowWidthRatio * titleFont.getHeight()); }
int arrowGap (const juce::Font& titleFont) { return juce::roundToInt (arrowGapRatio * titleFont.getHeight()); }
int arrowRoom (const juce::Font& titleFont) { return arrowGap (titleFont) + arrowWidth (titleFont); }
int titleWidth (const juce::Font& titleFont, const juce::String& title) { return (int) std::ceil (titleFont.getStringWidthFloat (title)); }
} // namespace

juce::Font ZylBrowserLookAndFeel::headerTitleFont (int headerHeight)
{
    return juce::Font (ZylDefaultFont, titleHeightRatio * (float) headerHeight, juce::Font::bold);
}

int ZylBrowserLookAndFeel::headerCellWidthFor (const juce::String& title, int headerHeight)
{
    const auto font = headerTitleFont (headerHeight);
    return headerTitleLeft + titleWidth (font, title) + arrowRoom (font) + headerRightGap;
}

void ZylBrowserLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header,
                                                   const juce::String& columnName, int, int width, int height, bool,
                                                   bool, int columnFlags)
{
    // The same dark ground whether or not the mouse is over the cell or pressing it.
    g.fillAll (header.findColour (juce::TableHeaderComponent::backgroundColourId));
    g.setColour (header.findColour (juce::TableHeaderComponent::textColourId));

    const auto font = headerTitleFont (height);
    const bool sortedForwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
    const bool sorted = sortedForwards || (columnFlags & juce::TableHeaderComponent::sortedBackwards) != 0;
    const int room = juce::jmax (0, width - headerTitleLeft - headerRightGap);

    // Where the cell is too narrow for the whole title, the title gives way to the arrow, which tells
    // the sort order.
    const int arrow = sorted && arrowRoom (font) <= room ? arrowRoom (font) : 0;
    const int shownTitleWidth = juce::jmin (titleWidth (font, columnName), room - arrow);

    g.setFont (font);
    g.drawFittedText (columnName, headerTitleLeft, 0, shownTitleWidth, height, juce::Justification::centredLeft, 1, 1.0f);

    if (arrow == 0)
        return;

    const auto arrowArea = juce::Rectangle<float> ((float) (headerTitleLeft + shownTitleWidth + arrowGap (font)), 0.0f,
                                                   (float) arrowWidth (font), (float) height);
    fillSortArrow (g, arrowArea, sortedForwards);
}
