// SPDX-License-Identifier: GPL-3.0-or-later
// Strings made from bytes that are meant to be UTF-8 but are not: every way of making one holds
// exactly the text it measured, with each ill-formed sequence as one U+FFFD, so no copy can run past
// its buffer and the text decodes to the bytes it takes.
#include "filesystem/FileSystemName.h"
#include "tests/unit/ExpectedJuceAssertion.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace
{
const std::string replacement ("\xef\xbf\xbd");

struct BytesCase
{
    const char* name;
    std::string bytes;
    std::string expected;
};

// Latin-1 folder names as HOME hands them over, and the other kinds of ill-formed UTF-8.
const BytesCase bytesCases[] = {
    { "LatinA", "Voil\xe0 mon dossier personnel", "Voil" + replacement + " mon dossier personnel" },
    { "LatinEth", "Gu\xf0r\xfan", "Gu" + replacement + "r" + replacement + "n" },
    { "LatinE", "h\xe9me", "h" + replacement + "me" },
    { "OverlongSlash", "a\xc0\xafz", "a" + replacement + replacement + "z" },
    { "TruncatedAtTheEnd", "ab\xe2\x82", "ab" + replacement },
    { "TruncatedBeforeALetter", "\xe2\x82x", replacement + "x" },
    { "FourByteLeadBeforeALetter", "\xf0x", replacement + "x" },
    { "StrayContinuation", "a\x80\xbf", "a" + replacement + replacement },
    { "Surrogate", "\xed\xa0\x80", replacement + replacement + replacement },
    { "AboveTheLastCodePoint", "\xf4\x90\x80\x80", replacement + replacement + replacement + replacement },
    { "WellFormedStaysAsItIs", "Caf\xc3\xa9 \xe6\x97\xa5\xf0\x9f\x8e\xb9", "Caf\xc3\xa9 \xe6\x97\xa5\xf0\x9f\x8e\xb9" },
};

void PrintTo (const BytesCase& bytesCase, std::ostream* stream)
{
    *stream << bytesCase.name;
}

using StringMaker = std::function<juce::String (const std::string&)>;

struct MakerCase
{
    const char* name;
    StringMaker make;
};

const MakerCase makerCases[] = {
    { "CharPointer", [] (const std::string& b) { return juce::String (juce::CharPointer_UTF8 (b.c_str())); } },
    { "CharPointerWithLimit", [] (const std::string& b) { return juce::String (juce::CharPointer_UTF8 (b.c_str()), (size_t) 1000); } },
    { "Range", [] (const std::string& b) { return juce::String (juce::CharPointer_UTF8 (b.data()), juce::CharPointer_UTF8 (b.data() + b.size())); } },
    { "FromUtf8WithSize", [] (const std::string& b) {
         const ExpectedJuceAssertion warnsOfBadBytes ("juce_String.cpp");
         return juce::String::fromUTF8 (b.data(), (int) b.size());
     } },
    { "FromUtf8", [] (const std::string& b) { return juce::String::fromUTF8 (b.c_str()); } },
    { "StdString", [] (const std::string& b) { return juce::String (b); } },
    { "Appended", [] (const std::string& b) { juce::String s ("x"); s += b.c_str(); return s.substring (1); } },
    { "FilePath", [] (const std::string& b) { return juce::File (juce::CharPointer_UTF8 (b.c_str())).getFullPathName(); } },
};

void PrintTo (const MakerCase& makerCase, std::ostream* stream)
{
    *stream << makerCase.name;
}

class MalformedBytes : public ::testing::TestWithParam<std::tuple<BytesCase, MakerCase>>
{
};

TEST_P (MalformedBytes, BecomeWellFormedTextOfTheMeasuredSize)
{
    const auto& [c, maker] = GetParam();

    // Inside a path, so that every way of making the string (a file's path among them) takes it.
    const std::string folder ("/zylkrin/");
    const auto text = maker.make (folder + c.bytes);
    const std::string held (text.toRawUTF8());

    EXPECT_EQ (held, folder + c.expected);
    EXPECT_TRUE (FileSystemName::isWellFormedUtf8 (held.data(), held.size()));
    // What the decoding measures is what the string holds: the sizes every copy of it relies on.
    EXPECT_EQ (text.getNumBytesAsUTF8(), held.size());
    EXPECT_EQ (juce::String (text.getCharPointer()).toStdString(), held);
}

INSTANTIATE_TEST_SUITE_P (Strings, MalformedBytes, ::testing::Combine (::testing::ValuesIn (bytesCases), ::testing::ValuesIn (makerCases)),
                          [] (const auto& testCase) { return std::string (std::get<0> (testCase.param).name) + "_" + std::get<1> (testCase.param).name; });
} // namespace

TEST (MalformedBytesLimit, AnIllFormedSequenceCountsAsOneCharacter)
{
    const juce::String text (juce::CharPointer_UTF8 ("a\xe0xyz"), (size_t) 3);
    EXPECT_EQ (text.toStdString(), "a" + replacement + "x");
}

TEST (MalformedBytesLimit, TheTextOfAStdStringEndsAtItsFirstZeroByte)
{
    const std::string bytes ("ab\0cd", 5);
    EXPECT_EQ (juce::String (bytes).toStdString(), "ab");
}
