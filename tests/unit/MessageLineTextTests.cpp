// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of the browser's message line: one row while the message fits, then a second row, then
// the shorter words, and a name is cut in its middle only when it alone is wider than a row. The
// rooms are the widths of texts, so the cases hold whatever the font's exact widths.
#include "presets/MessageLineText.h"
#include "presets/ZylBrowserLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
juce::Font lineFont() { return ZylBrowserLookAndFeel::fontAtScale (0.75f, juce::Font::bold); }
float widthOf (const juce::String& text) { return lineFont().getStringWidthFloat (text); }

const MessageLineText::Wording refusedRename { "Could not rename \"Beta\" to \"Alpha\": a file of that name exists.",
                                               "Not renamed \"Beta\" to \"Alpha\": name taken." };

struct RowsCase
{
    const char* what;
    const char* roomOf; // the row is as wide as this text
    const char* rows;   // separated by "|"; a StringArray here would outlive the leak detector
};

void PrintTo (const RowsCase& c, std::ostream* out) { *out << c.what; }

class MessageLineRows : public ::testing::TestWithParam<RowsCase>
{
};
} // namespace

TEST_P (MessageLineRows, TakeRowsAndShorterWordsBeforeCuttingAName)
{
    EXPECT_EQ (MessageLineText::rowsFor (refusedRename, lineFont(), widthOf (GetParam().roomOf)).joinIntoString ("|"), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P (
    Rooms, MessageLineRows,
    ::testing::Values (RowsCase { "one row", "Could not rename \"Beta\" to \"Alpha\": a file of that name exists.", "Could not rename \"Beta\" to \"Alpha\": a file of that name exists." },
                       RowsCase { "a second row", "Could not rename \"Beta\" to \"Alpha\": a file", "Could not rename \"Beta\" to \"Alpha\": a file|of that name exists." },
                       RowsCase { "shorter words before a third row", "Not renamed \"Beta\" to \"Alpha\":", "Not renamed \"Beta\" to \"Alpha\":|name taken." }),
    [] (const auto& paramInfo) { return juce::String (paramInfo.param.what).replaceCharacters (" ", "_").toStdString(); });

// Rows as narrow as the longer name: both names stay whole, in more rows. Narrower than that name,
// it alone is cut in its middle, to a row of its own; the short one stays whole.
TEST (MessageLineRows, CutOnlyANameWiderThanARow)
{
    const MessageLineText::Wording message { "Could not rename \"Soft Pad Twelve\" to \"Soft Pad Twelve Brighter\": a file of that name exists.",
                                             "Not renamed \"Soft Pad Twelve\" to \"Soft Pad Twelve Brighter\": name taken." };

    const auto wholeRoom = widthOf ("\"Soft Pad Twelve Brighter\":");
    const auto whole = MessageLineText::rowsFor (message, lineFont(), wholeRoom).joinIntoString ("|");
    EXPECT_TRUE (whole.contains ("\"Soft Pad Twelve Brighter\":")) << whole;
    EXPECT_TRUE (whole.contains ("\"Soft Pad Twelve\"")) << whole;

    const auto cutRoom = widthOf ("\"Soft Pad Twelve Bri\":");
    const auto cut = MessageLineText::rowsFor (message, lineFont(), cutRoom).joinIntoString ("|");
    EXPECT_TRUE (cut.contains ("\"Soft Pad Twelve\" to|\"Soft")) << cut;
    EXPECT_TRUE (cut.contains ("...")) << cut;
    EXPECT_TRUE (cut.contains ("ghter\":")) << cut;
    EXPECT_FALSE (cut.contains ("Twelve Brighter")) << cut;

    for (const auto& [room, rows] : { std::pair { wholeRoom, whole }, std::pair { cutRoom, cut } })
    {
        const auto each = juce::StringArray::fromTokens (rows, "|", {});
        EXPECT_LE (each.size(), MessageLineText::maximumRows) << rows;
        for (const auto& row : each)
            EXPECT_LE (widthOf (row), room) << row;
    }
}

// More names than the rows hold: all are cut alike, the rows stay within the line and at most
// maximumRows, and what still does not fit ends in "...".
TEST (MessageLineRows, ManyNamesAreCutAlikeWithinTheRows)
{
    juce::StringArray names;
    for (int index = 0; index < 30; ++index)
        names.add ("\"Preset number " + juce::String (index) + "\"");
    const auto full = "Could not write " + names.joinIntoString (", ") + ": it is read-only.";
    const auto room = widthOf ("Could not rename \"Beta\" to \"Alpha\": a file");

    const auto rows = MessageLineText::rowsFor ({ full, {} }, lineFont(), room);

    EXPECT_EQ (rows.size(), MessageLineText::maximumRows);
    for (const auto& row : rows)
        EXPECT_LE (widthOf (row), room) << row;
    EXPECT_TRUE (rows[0].startsWith ("Could not write \"")) << rows[0];
    EXPECT_TRUE (rows.joinIntoString (" ").contains ("...")) << rows.joinIntoString ("|");
}
