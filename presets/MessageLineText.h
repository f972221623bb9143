// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

// The rows of the browser's message line. Its messages name files between double quotes, and the
// names are what the user needs to read whole: the line first takes a second row, then shorter
// fixed words, then more rows, and cuts a name (in its middle, where one file least often differs
// from another) only when that name alone is wider than a row. Only a message naming more files than
// the rows can hold has every name cut alike, and at last its end.
class MessageLineText
{
public:
    // A message in its usual words and in shorter ones saying the same.
    struct Wording
    {
        juce::String full;
        juce::String brief;
    };

    static constexpr int maximumRows = 4;

    // The message in as few rows of this width as the rules above allow, at most maximumRows.
    static juce::StringArray rowsFor (const Wording& message, const juce::Font& font, float width);

    // The shorter words for one of the reasons the browser gives (the reason itself when it has none).
    static juce::String briefReason (const juce::String& reason);

    // The text split into rows at blanks, greedily, never inside a quoted name.
    static juce::StringArray wrap (const juce::String& text, const juce::Font& font, float width);

private:
    // The text's pieces between blanks, a quoted name with the marks that follow it one piece.
    static juce::StringArray piecesOf (const juce::String& text);
    // Every quoted name whose piece is wider than a row, cut in its middle until its piece fits.
    static juce::String withWideNamesCut (const juce::String& text, const juce::Font& font, float width);
    // The first rows of the text with its rest cut off at the end of the last of them.
    static juce::StringArray firstRowsOf (const juce::String& text, const juce::Font& font, float width);
};
