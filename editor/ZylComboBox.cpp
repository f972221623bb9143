// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ZylComboBox.h"

ZylComboBox::ZylComboBox() : juce::ComboBox (juce::String())
{
    // The selection changes only through the popup list, never by typed text.
    setEditableText (false);

    // The framework's inner label stays invisible; paint draws the text.
    setColour (juce::ComboBox::textColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    setWantsKeyboardFocus (false);
}

ZylComboBox::~ZylComboBox() = default;

void ZylComboBox::paint (juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    // For a height of 24 the arrow box is 16 square with an inset of 4 and a top of 4, so the
    // triangle runs from (width - 12, 8) to (width - 4, 8) with its tip at (width - 8, 16),
    // pointing down.
    const float arrowBoxSize = (float) height / 1.5f;
    const float inset = 0.25f * arrowBoxSize;
    const float arrowBoxTop = ((float) height - arrowBoxSize) * 0.5f;

    g.setColour (juce::Colour (0xffa0acb4));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.5f);

    g.setColour (juce::Colour (0xff151414));
    g.setFont (juce::Font ("Arial Black", 14.0f, juce::Font::bold).withHorizontalScale (0.9f));
    // The item text is centred in the area left of the arrow box, starting 4 pixels in from the
    // left edge.
    g.drawText (getItemText (getSelectedItemIndex()), 4, 0, (int) ((float) width - arrowBoxSize), height, juce::Justification::centred, false);

    juce::Path arrow;
    arrow.addTriangle ((float) width - arrowBoxSize + inset, arrowBoxTop + inset,
                       (float) width - inset, arrowBoxTop + inset,
                       (float) width - arrowBoxSize / 2.0f, arrowBoxTop + arrowBoxSize - inset);
    g.fillPath (arrow);
}

// Returning false hands every key on to the parent components.
bool ZylComboBox::keyPressed (const juce::KeyPress&)
{
    return false;
}
