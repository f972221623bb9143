// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/CentredLine.h"

CentredLine::Part CentredLine::visiblePart (const juce::String& text, const juce::Font& font, juce::Rectangle<float> area)
{
    juce::Array<int> glyphs;
    juce::Array<float> edges; // the left edge of each glyph, and then the line's right end
    font.getGlyphPositions (text, glyphs, edges);

    const int count = glyphs.size();

    // Keeps the whole text when the line fits, when the glyph count differs from the character
    // count (substring indices would not match glyphs), or when the trailing right end is missing.
    if (count != text.length() || edges.size() != count + 1 || edges.getLast() <= area.getWidth())
        return { text, area };

    const float lineLeft = area.getCentreX() - edges.getLast() / 2.0f;
    int first = 0;
    int last = count - 1;

    // Skips the glyphs that end at or before the area's left edge; first < last keeps at least
    // one.
    while (first < last && lineLeft + edges[first + 1] <= area.getX())
        ++first;

    while (last > first && lineLeft + edges[last] >= area.getRight())
        --last;

    first = juce::jmax (0, first - 1);
    last = juce::jmin (count - 1, last + 1);

    // last + 1 is at most count, which is valid because edges holds count + 1 entries.
    const juce::Rectangle<float> partArea (lineLeft + edges[first], area.getY(), edges[last + 1] - edges[first],
                                           area.getHeight());
    return { text.substring (first, last + 1), partArea };
}
