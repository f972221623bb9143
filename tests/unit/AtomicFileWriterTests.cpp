// SPDX-License-Identifier: GPL-3.0-or-later
// A whole-file replacement works for every name the file system takes, up to its 255 bytes: the write
// goes through a temporary file whose name does not grow with the target's.
#include "filesystem/AtomicFileWriter.h"
#include "tests/unit/ScopedTestHome.h"

#include <gtest/gtest.h>

namespace
{
struct NameCase
{
    const char* name;
    juce::String fileName;
};

void PrintTo (const NameCase& nameCase, std::ostream* stream) { *stream << nameCase.name; }

const NameCase nameCases[] = {
    { "Short", "Pad.zylkrin" },
    { "LongestAscii", juce::String::repeatedString ("a", 255 - 8) + ".zylkrin" },
    // 82 letters of three bytes each and the extension: 254 bytes.
    { "LongCjk", juce::String::repeatedString (juce::String::fromUTF8 ("\xe9\x9f\xb3"), 82) + ".zylkrin" },
};

class AtomicFileWriterNames : public ::testing::TestWithParam<NameCase>
{
protected:
    ScopedTestHome home;
    juce::File target() const { return home.get().getChildFile (GetParam().fileName); }
};

TEST_P (AtomicFileWriterNames, TextMakesTheFileAndBytesReplaceItWhole)
{
    ASSERT_LE (GetParam().fileName.getNumBytesAsUTF8(), 255u);
    EXPECT_TRUE (AtomicFileWriter::replaceFileText (target(), "one\ntwo", "\r\n"));
    EXPECT_EQ (target().loadFileAsString(), "one\r\ntwo");

    const char bytes[] = { 'x', '\0', 'y' };
    EXPECT_TRUE (AtomicFileWriter::replaceFileBytes (target(), bytes, sizeof (bytes)));
    juce::MemoryBlock read;
    ASSERT_TRUE (target().loadFileAsData (read));
    EXPECT_EQ (read, juce::MemoryBlock (bytes, sizeof (bytes)));

    EXPECT_EQ (home.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "no temporary file stays";
}

INSTANTIATE_TEST_SUITE_P (Names, AtomicFileWriterNames, ::testing::ValuesIn (nameCases),
                          [] (const auto& nameCase) { return std::string (nameCase.param.name); });
} // namespace
