// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/IZylLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The product's common look and feel: its colours for the framework-drawn lists, menus, scroll bars and
// table headers, no button backgrounds or text-editor outlines, a grey caret and a flat menu background.
// The editor's and the preset browser's look and feels derive from it.
class ZylLookAndFeelBase : public juce::LookAndFeel_V4, public IZylLookAndFeel
{
public:
    ZylLookAndFeelBase();
    ~ZylLookAndFeelBase() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;

    juce::Colour getActualTextColour (juce::Component&) override;
    juce::Colour getActualBackgroundColour (juce::Component&) override;

protected:
    // Applies the common colour table; ids already set are overwritten.
    void setDefaultColours();

    static juce::CaretComponent* createCaretInColour (juce::Component* keyFocusOwner, juce::Colour colour);

    // The sort arrow of a table-header cell; returns the area left for the column name. The text area
    // starts 20 pixels in from both sides; when the column is sorted, a box of half the cell's height
    // (at most the text area's width) is cut off its right and a triangle pointing up (forwards) or
    // down (backwards) is filled into that box, 2 pixels inside.
    static juce::Rectangle<int> drawSortArrow (juce::Graphics&, int width, int height, int columnFlags,
                                               juce::Colour colour);

    // Fills the sort arrow's triangle, pointing up (forwards) or down, scaled to fit the box, in the
    // current colour.
    static void fillSortArrow (juce::Graphics&, juce::Rectangle<float> box, bool forwards);
};
