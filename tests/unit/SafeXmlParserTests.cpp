// SPDX-License-Identifier: GPL-3.0-or-later
// The guards in front of the framework's XML parser and the shared number readings of preset files.
#include "processor/PresetFileFormat.h"
#include "processor/SafeXmlParser.h"

#include <gtest/gtest.h>

// Each text must both pass the guard and come back from the parser as an element, so a guard that
// admits something the parser then rejects also fails here.
TEST (SafeXmlParser, AcceptsWhatPresetsAndBanksLookLike)
{
    // Covers CRLF line ends with a blank line after the declaration, single-quoted attributes,
    // comments and a processing instruction before the root, named and numeric references up to
    // U+10FFFF (&nbsp; and &AMP; included), CDATA that hides markup, text after the root has
    // closed, and spaces before the end tag's closing bracket.
    const char* const accepted[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<ZYL-Krin version=\"3\" a='1'>\r\n  <midimap/>\r\n</ZYL-Krin>\r\n",
        "<!-- note --><?pi?><a b=\"&amp;&lt;&gt;&quot;&apos;&#65;&#x10FFFF;&nbsp;\"><![CDATA[<x>]]><!-- <y> -->text &AMP; more</a>",
        "<a/>trailing text is ignored <",
        "<a><b><c><d/></c></b></a  >",
    };

    for (const auto* text : accepted)
    {
        EXPECT_TRUE (SafeXmlParser::isSafeToParse (text)) << text;
        EXPECT_NE (SafeXmlParser::parse (text), nullptr) << text;
    }
}

TEST (SafeXmlParser, RefusesWhatTheFrameworkParserCannotTakeSafely)
{
    // One level beyond the limit, while deepEnough sits exactly on it and must pass, so the limit
    // is inclusive: with a limit of N, N nested elements are accepted and N+1 refused.
    const juce::String tooDeep = juce::String::repeatedString ("<a>", SafeXmlParser::maximumDepth + 1)
                                 + juce::String::repeatedString ("</a>", SafeXmlParser::maximumDepth + 1);
    const juce::String deepEnough = juce::String::repeatedString ("<a>", SafeXmlParser::maximumDepth)
                                    + juce::String::repeatedString ("</a>", SafeXmlParser::maximumDepth);
    EXPECT_TRUE (SafeXmlParser::isSafeToParse (deepEnough));

    // Refused are a self-referencing entity declared in a DOCTYPE, numeric references that are
    // empty, zero or above U+10FFFF, unterminated references, attribute values, comments and
    // CDATA, an unquoted value, a processing instruction inside an element, a comment that opens
    // and closes in "<!-->", crossed nesting, a space before the tag name, an unclosed root, and
    // input with no element at all.
    const juce::String refused[] = {
        tooDeep,
        "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>",
        "<a b=\"&#x\"/>",
        "<a b=\"&#x110000;\"/>",
        "<a b=\"&#0;\"/>",
        "<a b=\"&#12345678;\"/>",
        "<a b=\"&unterminated\"/>",
        "<a>&#x</a>",
        "<a b=\"unterminated/>",
        "<a b=c/>",
        "<a><!-- unterminated</a>",
        "<a><![CDATA[ unterminated</a>",
        "<a><?pi?>text</a>",
        "<!--><a/>",
        "<a><b></a>",
        "< a/>",
        "<a>",
        "",
        "text",
    };

    // Only the first 80 characters go into a failure message, which keeps the long tooDeep text
    // out of the log.
    for (const auto& text : refused)
        EXPECT_FALSE (SafeXmlParser::isSafeToParse (text)) << text.substring (0, 80);
}

TEST (SafeXmlParser, DecodesUtf8AndReplacesMalformedSequences)
{
    struct Case
    {
        const char* bytes;
        juce::String expected;
    };
    const juce::String replacement = juce::String::charToString (0xfffd);
    // An overlong form, a surrogate or a value above U+10FFFF yields one U+FFFD for each of its
    // bytes, while a lead byte cut short by a plain byte or by the end yields one U+FFFD and the
    // next byte is read afresh. The literal "a\xd8" "b" is split because "\xd8b" would read as a
    // single hex escape.
    const Case cases[] = {
        { "plain", "plain" },
        { "\xc3\xa9t\xc3\xa9", juce::String (juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9")) },
        { "\xf0\x9f\x8e\xb9", juce::String::charToString (0x1f3b9) },
        { "a\xd8"
          "b",
          "a" + replacement + "b" },
        { "end\xf0", "end" + replacement },
        { "\xc0\x80", replacement + replacement },                                     // overlong zero
        { "\xed\xa0\x80", replacement + replacement + replacement },                   // surrogate
        { "\xf4\x90\x80\x80", replacement + replacement + replacement + replacement }, // beyond U+10FFFF
        { "\x80x", replacement + "x" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SafeXmlParser::decodeUtf8 (c.bytes, std::strlen (c.bytes)), c.expected) << c.bytes;

    // Five bytes are given, but decoding stops at the zero byte, so "cd" is never read.
    EXPECT_EQ (SafeXmlParser::decodeUtf8 ("ab\0cd", 5), "ab");
}

// A leading space, tab or plus sign is skipped and reading stops at the first non-digit. "0x10"
// gives 0 because reading ends at the x, "- 5" gives 0 because a space may not follow the sign,
// and text with no digits gives 0.
TEST (PresetFileFormat, ReadsIntegersLikeStrtol)
{
    const std::pair<const char*, int> cases[] = {
        { "3", 3 },
        { " \t+12abc", 12 },
        { "-1", -1 },
        { "abc", 0 },
        { "", 0 },
        { "0x10", 0 },
        { "1.9", 1 },
        { "- 5", 0 },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (PresetFileFormat::readInteger (text), expected) << text;
}

// An empty File, whose full path is "", means refused. Any "..", even one like "a/../b" that would
// land back inside, is refused, and so are absolute, "~" and empty paths; a trailing slash is
// dropped.
TEST (PresetFileFormat, RelativePathsStayInsideTheFolder)
{
    const juce::File folder ("/tmp/zylkrin-presets");
    const std::pair<const char*, const char*> cases[] = {
        { "ZYL/Gentle/S1000.zylkrin", "/tmp/zylkrin-presets/ZYL/Gentle/S1000.zylkrin" },
        { "a/b/", "/tmp/zylkrin-presets/a/b" },
        { "..", "" },
        { "../x", "" },
        { "a/../../x", "" },
        { "a/../b", "" },
        { "/etc/x", "" },
        { "~/x", "" },
        { "", "" },
    };

    for (const auto& [relative, expected] : cases)
        EXPECT_EQ (PresetFileFormat::resolveInsideFolder (folder, relative).getFullPathName(), expected) << relative;
}
