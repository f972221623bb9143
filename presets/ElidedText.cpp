// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/ElidedText.h"

// Found by halving: the texts tried grow with the count, and so do their widths.
int ElidedText::largestFittingCount (int limit, const std::function<bool (int)>& fitsWith)
{
    // fitting is the largest count known to fit and tooLong the smallest known not to; 0 is taken
    // to fit and limit to be too long, and neither is ever tried.
    int fitting = 0, tooLong = limit;

    while (tooLong - fitting > 1)
    {
        // With limit 10 and counts up to 6 fitting, the middles 5, 7 and 6 leave fitting at 6 and
        // tooLong at 7.
        const int middle = (fitting + tooLong) / 2;

        if (fitsWith (middle))
            fitting = middle;
        else
            tooLong = middle;
    }

    return fitting;
}

bool ElidedText::fits (const juce::String& text, const juce::Font& font, float width)
{
    return font.getStringWidthFloat (text) <= width;
}

juce::String ElidedText::cutAtEnd (const juce::String& text, const juce::Font& font, float width)
{
    if (fits (text, font, width))
        return text;

    // The longest beginning that fits with the ellipsis.
    const int fitting = largestFittingCount (text.length(), [&] (int length) { return fits (text.substring (0, length).trimEnd() + ellipsis, font, width); });

    // With no character fitting, "..." alone is still returned when it fits; trimEnd keeps blanks
    // from sitting before the ellipsis.
    if (fitting > 0 || fits (ellipsis, font, width))
        return text.substring (0, fitting).trimEnd() + ellipsis;

    // When not even the full ellipsis fits, fewer dots are used, down to one even if that one
    // overflows.
    return fits ("..", font, width) ? ".." : ".";
}

juce::String ElidedText::cutInMiddle (const juce::String& text, int keptCharacters)
{
    if (text.length() <= keptCharacters)
        return text;

    // The front takes the odd character: keeping 5 gives "abc...xy", and keeping 0 gives "..."
    // alone.
    const int front = (keptCharacters + 1) / 2;
    const int back = keptCharacters - front;
    return text.substring (0, front) + ellipsis + text.substring (text.length() - back);
}

juce::String ElidedText::withQuotedPartsCut (const juce::String& text, int keptCharacters)
{
    juce::String result;
    int position = 0;

    while (position < text.length())
    {
        // An opening quote with no closing one ends the scan, and the rest, quote included, is
        // copied unchanged.
        const int open = text.indexOfChar (position, '"');
        const int close = open < 0 ? -1 : text.indexOfChar (open + 1, '"');

        if (close < 0)
            break;

        result << text.substring (position, open + 1) << cutInMiddle (text.substring (open + 1, close), keptCharacters) << "\"";
        position = close + 1;
    }

    return result + text.substring (position);
}

juce::String ElidedText::cutQuotedInMiddle (const juce::String& text, const juce::Font& font, float width)
{
    if (fits (text, font, width))
        return text;

    // The most characters of each name that let the whole fit.
    const int fitting = largestFittingCount (text.length(), [&] (int kept) { return fits (withQuotedPartsCut (text, kept), font, width); });

    // When no length fits, every non-empty name becomes "..." and the text may still be too wide.
    return withQuotedPartsCut (text, fitting);
}
