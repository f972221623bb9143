// SPDX-License-Identifier: GPL-3.0-or-later
// Texts cut to fit: a cut is always shown by "...", at the end of a name in a cell and in the middle
// of the names a message line quotes, and what fits stays whole.
#include "presets/ElidedText.h"
#include "presets/ZylBrowserLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
juce::Font cellFont() { return ZylBrowserLookAndFeel::fontAtScale (0.75f, juce::Font::plain); }
float widthOf (const juce::String& text) { return cellFont().getStringWidthFloat (text); }
} // namespace

TEST (ElidedText, AShortNameInWideGlyphsShowsItsCut)
{
    // Four wide characters in the room of two and a half: the framework would draw two of them with
    // no sign of the cut.
    const auto tag = juce::String::fromUTF8 ("\xe6\x9f\x94\xe3\x82\x89\xe3\x81\x8b\xe3\x81\x84");
    const auto room = widthOf (tag.substring (0, 2)) + widthOf ("...");

    const auto shown = ElidedText::cutAtEnd (tag, cellFont(), room);

    EXPECT_TRUE (shown.endsWith ("...")) << shown;
    EXPECT_TRUE (tag.startsWith (shown.dropLastCharacters (3))) << shown;
    EXPECT_LE (widthOf (shown), room);
}

TEST (ElidedText, CutsAtTheEndOnlyWhatDoesNotFit)
{
    const juce::String name ("AM6070 Drive Deluxe");

    const std::pair<float, juce::String> cases[] = {
        { widthOf (name), name },
        { widthOf ("AM6070 Drive..."), "AM6070 Drive..." },
        { widthOf ("A..."), "A..." },
        { widthOf ("..."), "..." },
        { widthOf ("."), "." },
    };

    for (const auto& [room, expected] : cases)
        EXPECT_EQ (ElidedText::cutAtEnd (name, cellFont(), room), expected) << room;
}

TEST (ElidedText, AMessageKeepsItsWordsAndCutsItsNamesInTheMiddle)
{
    const juce::String message ("Could not rename \"Alpha\" to \"A very long name that goes on and on and on\": a file of that name exists.");
    const auto room = widthOf ("Could not rename \"Alpha\" to \"A very lon...n and on\": a file of that name exists.");

    const auto shown = ElidedText::cutQuotedInMiddle (message, cellFont(), room);

    EXPECT_LE (widthOf (shown), room);
    EXPECT_TRUE (shown.startsWith ("Could not rename \"Alpha\" to \"A very")) << shown;
    EXPECT_TRUE (shown.endsWith ("and on\": a file of that name exists.")) << shown;
    EXPECT_TRUE (shown.contains ("...")) << shown;
    EXPECT_EQ (ElidedText::cutQuotedInMiddle (message, cellFont(), widthOf (message)), message);
}
