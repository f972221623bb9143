// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// Texts cut to fit a width in a font, the cut always shown by "...". The framework's own cut shows
// its ellipsis only where at least three characters of a longer text remain, so a short name in wide
// glyphs ("柔らかい" in a narrow cell) would lose its end without a sign.
class ElidedText
{
public:
    static constexpr const char* ellipsis = "...";

    // The text if it fits; otherwise its longest beginning that fits with "..." after it, or as much
    // of "..." as fits when no character does.
    static juce::String cutAtEnd (const juce::String& text, const juce::Font& font, float width);

    // The text if it fits; otherwise every part of it between double quotes (a file or preset name)
    // that is longer than the rest allows is cut in its middle to "abc...xyz", all to the same
    // length, the longest that lets the whole text fit (down to "..." alone). The words around the
    // names stay whole: they say what happened.
    static juce::String cutQuotedInMiddle (const juce::String& text, const juce::Font& font, float width);

    static bool fits (const juce::String& text, const juce::Font& font, float width);
    // The text if it has at most keptCharacters, otherwise its beginning and end around "...", keeping
    // that many characters in all.
    static juce::String cutInMiddle (const juce::String& text, int keptCharacters);
    // The text with every part of it between double quotes cut in its middle to keptCharacters.
    static juce::String withQuotedPartsCut (const juce::String& text, int keptCharacters);
    // The largest count from 0 to below limit for which fitsWith holds, where the texts tried grow
    // with the count; 0 when no count above it fits.
    static int largestFittingCount (int limit, const std::function<bool (int)>& fitsWith);
};
