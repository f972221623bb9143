// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

// A text on a single line, centred on an area and running out at both ends where it is wider. Laying
// out and drawing a text costs time and memory in its length, and a text millions of characters long
// would take seconds at every repaint (or crash the renderer) for the few characters that show: only
// the characters within the area are kept, with the place that keeps them where the whole line puts them.
class CentredLine
{
public:
    struct Part
    {
        juce::String text;
        juce::Rectangle<float> area; // centring the part's text on it puts it where the whole line has it
    };

    // The characters of the line (one glyph beyond each edge of the area, for ink past a glyph's
    // advance) and their area. A line that fits, or whose glyphs do not match its characters one to
    // one, is kept whole on the given area.
    static Part visiblePart (const juce::String& text, const juce::Font& font, juce::Rectangle<float> area);
};
