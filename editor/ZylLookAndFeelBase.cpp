// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ZylLookAndFeelBase.h"

namespace
{
// Pairs a framework colour id with its ARGB value for the table below.
struct ColourEntry
{
    int id;
    juce::uint32 argb;
};

// Lists and the table header keep a transparent ground and outline so that the panels behind them show.
constexpr ColourEntry baseColours[] = {
    { juce::TableHeaderComponent::highlightColourId, 0xff262323 },
    { juce::TableHeaderComponent::textColourId, 0xffaaaaaa },
    { juce::TableHeaderComponent::outlineColourId, 0x00aaaaaa },
    { juce::ListBox::outlineColourId, 0x00aaaaaa },
    { juce::ListBox::backgroundColourId, 0x00ff1212 },
    { juce::ListBox::textColourId, 0xffaaaaaa },
    { juce::PopupMenu::highlightedBackgroundColourId, 0xff465e6d },
    { juce::PopupMenu::textColourId, 0xffd5dada },
    { juce::PopupMenu::backgroundColourId, 0xff454545 },
    { juce::ScrollBar::backgroundColourId, 0xff434343 },
    { juce::ScrollBar::thumbColourId, 0xff242424 },
    { juce::ScrollBar::trackColourId, 0xff121212 },
};
} // namespace

ZylLookAndFeelBase::ZylLookAndFeelBase()
{
    setDefaultColours();
}

ZylLookAndFeelBase::~ZylLookAndFeelBase() = default;

void ZylLookAndFeelBase::setDefaultColours()
{
    // This runs after the LookAndFeel_V4 constructor, so each entry replaces the colour already
    // held for its id.
    for (const auto& entry : baseColours)
        setColour (entry.id, juce::Colour (entry.argb));
}

// Empty, so framework buttons that use this look and feel get no background drawn.
void ZylLookAndFeelBase::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool)
{
}

// Empty, so text editors get no outline from this look and feel.
void ZylLookAndFeelBase::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&)
{
}

juce::CaretComponent* ZylLookAndFeelBase::createCaretInColour (juce::Component* keyFocusOwner, juce::Colour colour)
{
    auto* caret = new juce::CaretComponent (keyFocusOwner);
    caret->setColour (juce::CaretComponent::caretColourId, colour);
    return caret;
}

juce::CaretComponent* ZylLookAndFeelBase::createCaretComponent (juce::Component* keyFocusOwner)
{
    return createCaretInColour (keyFocusOwner, juce::Colour (0xffaaaaaa));
}

juce::Rectangle<int> ZylLookAndFeelBase::drawSortArrow (juce::Graphics& g, int width, int height, int columnFlags,
                                                        juce::Colour colour)
{
    // Both margins are 20 pixels, and a cell 40 or fewer pixels wide gets an empty text area. For
    // example, a 200 by 30 cell gives (20, 0, 160, 30).
    juce::Rectangle<int> textArea (20, 0, juce::jmax (0, width - 40), juce::jmax (0, height));
    const bool sortedForwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
    const bool sortedBackwards = (columnFlags & juce::TableHeaderComponent::sortedBackwards) != 0;

    if (! (sortedForwards || sortedBackwards))
        return textArea;

    // For a 200 by 30 cell the box is 15 wide, from x 165 to 180, reduced to 13 by 26 at (167, 2);
    // the name is left 145 pixels.
    const auto arrowBox = textArea.removeFromRight (juce::jmin (height / 2, textArea.getWidth())).reduced (2);

    // A narrow cell leaves an empty box; then no arrow is drawn, but the text area is still
    // returned.
    if (! arrowBox.isEmpty())
    {
        g.setColour (colour);
        fillSortArrow (g, arrowBox.toFloat(), sortedForwards);
    }

    return textArea;
}

void ZylLookAndFeelBase::fillSortArrow (juce::Graphics& g, juce::Rectangle<float> box, bool forwards)
{
    juce::Path arrow;
    // Since y grows downwards, the forwards apex at -0.8 lies above the base, so that arrow points
    // up; the backwards arrow points down.
    arrow.addTriangle (0.0f, 0.0f, 0.5f, forwards ? -0.8f : 0.8f, 1.0f, 0.0f);
    // Scaling keeps the triangle's proportions and centres it in the box.
    g.fillPath (arrow, arrow.getTransformToScaleToFit (box, true));
}

void ZylLookAndFeelBase::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}

juce::Font ZylLookAndFeelBase::getPopupMenuFont()
{
    return juce::Font (16.0f, juce::Font::bold);
}

juce::Colour ZylLookAndFeelBase::getActualTextColour (juce::Component&)
{
    return juce::Colour (0xffaaaaaa);
}

juce::Colour ZylLookAndFeelBase::getActualBackgroundColour (juce::Component&)
{
    return juce::Colour (0xff424141);
}
