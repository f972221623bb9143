// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/MessageLineText.h"

#include "presets/ElidedText.h"

#include <algorithm>
#include <utility>

namespace
{
// The reasons of the browser's messages and their shorter words; the verbs that open the messages
// are shortened where the messages are made.
const std::pair<const char*, const char*> briefReasons[] = {
    { "a file of that name exists", "name taken" },
    { "it is not a preset file", "no preset" },
    { "it is read-only", "read-only" },
    { "it no longer exists", "gone" },
    { "the preset file no longer exists", "gone" },
    { "it could not be written", "write failed" },
    { "it may not be read", "no access" },
    { "it could not be loaded", "load failed" },
    { "a preset needs a name", "no name" },
    { "a name cannot be \".\" or \"..\" or hold \"/\" or \"\\\"", "not a file name" },
    { "the name is longer than the file system allows", "name too long" },
    { "the file could not be moved", "move failed" },
};

// The text wraps into at most this many rows, each of which fits.
bool fitsRows (const juce::String& text, const juce::Font& font, float width, int rows)
{
    // Both checks are needed because wrap never breaks inside a piece, so a piece wider than the
    // width gets a row of its own that does not fit.
    const auto wrapped = MessageLineText::wrap (text, font, width);
    return wrapped.size() <= rows
           && std::all_of (wrapped.begin(), wrapped.end(), [&] (const juce::String& row) { return ElidedText::fits (row, font, width); });
}
} // namespace

// The reason must match an entry exactly. Any other text, including one with different letter
// case, comes back unchanged.
juce::String MessageLineText::briefReason (const juce::String& reason)
{
    for (const auto& [full, brief] : briefReasons)
        if (reason == full)
            return brief;

    return reason;
}

// A double quote switches the blank rule off until the next quote. For example, Moved "Soft Pad",
// to x gives the pieces Moved, "Soft Pad",, to and x. An unclosed quote makes the rest of the text
// one piece.
juce::StringArray MessageLineText::piecesOf (const juce::String& text)
{
    juce::StringArray pieces;
    juce::String piece;
    bool insideName = false;

    for (auto character : text)
    {
        if (character == '"')
            insideName = ! insideName;

        if (character == ' ' && ! insideName)
        {
            // Runs of blanks add no empty pieces.
            if (piece.isNotEmpty())
                pieces.add (piece);
            piece.clear();
        }
        else
        {
            // The quote marks themselves stay in the piece, so later cuts can find the quoted
            // name.
            piece += juce::String::charToString (character);
        }
    }

    if (piece.isNotEmpty())
        pieces.add (piece);

    return pieces;
}

juce::StringArray MessageLineText::wrap (const juce::String& text, const juce::Font& font, float width)
{
    juce::StringArray rows;
    juce::String row;

    for (const auto& piece : piecesOf (text))
    {
        const auto longer = row.isEmpty() ? piece : row + " " + piece;

        // An empty row takes the piece even when it is too wide, so every row holds at least one
        // piece.
        if (row.isEmpty() || ElidedText::fits (longer, font, width))
        {
            row = longer;
            continue;
        }

        // The full row is closed, and the piece that did not fit starts the next one.
        rows.add (row);
        row = piece;
    }

    if (row.isNotEmpty())
        rows.add (row);

    return rows;
}

juce::String MessageLineText::withWideNamesCut (const juce::String& text, const juce::Font& font, float width)
{
    juce::StringArray pieces;

    // Each piece goes through the middle cut on its own, with the row width as its limit.
    for (const auto& piece : piecesOf (text))
        pieces.add (ElidedText::cutQuotedInMiddle (piece, font, width));

    return pieces.joinIntoString (" ");
}

juce::StringArray MessageLineText::firstRowsOf (const juce::String& text, const juce::Font& font, float width)
{
    auto rows = wrap (text, font, width);

    // When the text needs more rows than allowed, the first maximumRows - 1 rows are kept. The
    // rest are joined into one line and cut at its end to fill the last row; for example, 6 rows
    // keep rows 0 to 2, and rows 3 to 5 become row 4.
    if (rows.size() <= maximumRows)
        return rows;

    juce::StringArray rest;
    for (int index = maximumRows - 1; index < rows.size(); ++index)
        rest.add (rows[index]);

    rows.removeRange (maximumRows - 1, rows.size());
    rows.add (ElidedText::cutAtEnd (rest.joinIntoString (" "), font, width));
    return rows;
}

juce::StringArray MessageLineText::rowsFor (const Wording& message, const juce::Font& font, float width)
{
    // A message without shorter words uses its full words at every step.
    const auto brief = message.brief.isNotEmpty() ? message.brief : message.full;

    if (ElidedText::fits (message.full, font, width))
        return { message.full };

    // For each row count, the full words are tried before the brief ones, so brief words in 2 rows
    // beat full words in 3.
    for (int rows = 2; rows <= maximumRows; ++rows)
        for (const auto* wording : { &message.full, &brief })
            if (fitsRows (*wording, font, width, rows))
                return wrap (*wording, font, width);

    // No name is cut that fits a row of its own.
    const auto wideNamesCut = withWideNamesCut (brief, font, width);

    // Cutting only the names that are wider than a row is enough here.
    if (fitsRows (wideNamesCut, font, width, maximumRows))
        return wrap (wideNamesCut, font, width);

    // More names than the rows hold: all are cut alike, as little as lets the message fit.
    const int kept = ElidedText::largestFittingCount (wideNamesCut.length(), [&] (int count) {
        return fitsRows (ElidedText::withQuotedPartsCut (wideNamesCut, count), font, width, maximumRows);
    });

    // When even that count leaves too many rows, firstRowsOf cuts the text's end.
    return firstRowsOf (ElidedText::withQuotedPartsCut (wideNamesCut, kept), font, width);
}
