// SPDX-License-Identifier: GPL-3.0-or-later
// The file side of the browser's SAVE: renaming a preset without ever deleting or overwriting a file,
// the attributes written for the edited fields, and the tags as the user typed them.
#include "filesystem/AtomicFileWriter.h"
#include "filesystem/LinkedFile.h"
#include "presets/PresetFileChanges.h"
#include "tests/unit/RefusedPresetNames.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

namespace
{
// The stored form every rewrite must reproduce: XML declaration, a blank line and the root
// element, each line ended by CR LF, as the writeAttributes expectation below shows.
const juce::String presetText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                               "<ZYL-Krin version=\"3\" presetName=\"Pad\" volume=\"0.5\" author=\"Old\"/>\r\n");

// Gives each test its own temporary tree: root holds the folder Bank, which starts with
// Pad.zylkrin (a real preset) and Bass.zylkrin (plain text, no XML). The destructor removes the
// whole tree, so nothing outlives the test.
struct PresetFolder
{
    PresetFolder()
    {
        // createDirectory also creates the missing root, since createTempFile only names a file
        // that does not exist yet.
        folder.createDirectory();
        pad().replaceWithText (presetText);
        bass().replaceWithText ("bass file");
    }

    ~PresetFolder() { root.deleteRecursively(); }

    juce::File pad() const { return folder.getChildFile ("Pad.zylkrin"); }
    juce::File bass() const { return folder.getChildFile ("Bass.zylkrin"); }
    // Counts plain files in root and in Bank, leaving the Bank folder itself out, so it starts at
    // 2 and any copy, backup or stray file beside either folder raises it.
    int numFiles() const { return root.getNumberOfChildFiles (juce::File::findFiles, "*") + folder.getNumberOfChildFiles (juce::File::findFiles, "*"); }

    const juce::File root { juce::File::createTempFile ("renames") };
    const juce::File folder { root.getChildFile ("Bank") };
};
} // namespace

namespace
{
// Parameterised by a RefusedName: name is the UTF-8 text tried, and why is printed when a check
// fails.
class RefusedRename : public ::testing::TestWithParam<RefusedName>
{
};
} // namespace

TEST_P (RefusedRename, RenamesNothingAndKeepsEveryFile)
{
    const PresetFolder presets;

    const auto name = juce::String::fromUTF8 (GetParam().name);

    // Each is refused before the file system is asked, with the reason.
    EXPECT_NE (PresetFileChanges::whyNameIsRefused (presets.pad(), name), juce::String()) << GetParam().why;
    // An empty File is what renamePreset returns when it moves nothing, so the reason and the
    // rename itself are held to the same refusal.
    EXPECT_EQ (PresetFileChanges::renamePreset (presets.pad(), name), juce::File()) << GetParam().why;

    EXPECT_EQ (presets.pad().loadFileAsString(), presetText);
    EXPECT_EQ (presets.bass().loadFileAsString(), "bass file");
    // Both files keep their exact bytes and the count stays 2: a refused name neither moves,
    // copies nor leaves a file behind.
    EXPECT_EQ (presets.numFiles(), 2);
}

INSTANTIATE_TEST_SUITE_P (Names, RefusedRename, ::testing::ValuesIn (refusedPresetNames()));

namespace
{
// Odd names that stay inside the folder and touch no other file.
class TakenRename : public ::testing::TestWithParam<const char*>
{
};

// The longest names the file system takes: 255 bytes with the extension, in ASCII and in 82 letters
// of a CJK script (254 bytes).
const std::string longestAsciiName (255 - 8, 'n');
// 82 letters of three bytes each make 246 bytes; with the 8 of ".zylkrin" that is 254, while the
// ASCII name of 247 bytes plus 8 reaches 255 exactly.
const std::string longestCjkName = [] {
    std::string name;
    for (int letter = 0; letter < 82; ++letter)
        name += "\xe9\x8d\xb5";
    return name;
}();
} // namespace

TEST_P (TakenRename, MovesThePresetToThatNameInItsFolder)
{
    const PresetFolder presets;
    const auto name = juce::String::fromUTF8 (GetParam());

    EXPECT_EQ (PresetFileChanges::whyNameIsRefused (presets.pad(), name), juce::String());
    const auto renamed = PresetFileChanges::renamePreset (presets.pad(), name);

    // The new file is the trimmed name plus the extension in the same folder: " Pad v2... "
    // becomes "Pad v2....zylkrin", and "Bass.zylkrin" becomes "Bass.zylkrin.zylkrin", so it never
    // meets the existing Bass file.
    EXPECT_EQ (renamed, presets.folder.getChildFile (name.trim() + ".zylkrin"));
    EXPECT_EQ (renamed.getFileNameWithoutExtension(), name.trim());
    EXPECT_EQ (renamed.loadFileAsString(), presetText);
    EXPECT_EQ (presets.bass().loadFileAsString(), "bass file");
    // A count of 2 shows Pad left its old name rather than being copied.
    EXPECT_EQ (presets.numFiles(), 2);
}

// Dots at either end, a leading dot, repeated dots, a sibling's file name, non-ASCII letters and
// both longest names are all expected to be taken.
INSTANTIATE_TEST_SUITE_P (Names, TakenRename,
                          ::testing::Values ("Soft Pad 10 v2...", "x..y", "...", "..Pad", "Pad..", ".hidden", "Pad.",
                                             " Pad v2... ", "Bass.zylkrin", "鍵盤 v2..", longestAsciiName.c_str(),
                                             longestCjkName.c_str()));

TEST (PresetRename, MovesTheFileToTheTrimmedNameInItsFolderKeepingTheExtension)
{
    const PresetFolder presets;

    const auto renamed = PresetFileChanges::renamePreset (presets.pad(), "  Warm Lead ");

    EXPECT_EQ (renamed, presets.folder.getChildFile ("Warm Lead.zylkrin"));
    EXPECT_EQ (renamed.loadFileAsString(), presetText);
    // The old name is gone and no third file appears, so the move is a rename, not a copy.
    EXPECT_FALSE (presets.pad().exists());
    EXPECT_EQ (presets.numFiles(), 2);
}

TEST (PresetRename, TakesNewLetterCaseOnACaseSensitiveFileSystem)
{
    const PresetFolder presets;

    // Only the letter case differs from the current name; on a case-sensitive file system that is
    // a distinct name the rename takes.
    const auto renamed = PresetFileChanges::renamePreset (presets.pad(), "PAD");

    EXPECT_EQ (renamed.getFileName(), "PAD.zylkrin");
    EXPECT_EQ (renamed.loadFileAsString(), presetText);
    EXPECT_FALSE (presets.pad().exists());
}

TEST (PresetRename, RefusesANameThatReachesThePresetItselfAsOnACaseInsensitiveFileSystem)
{
    // A second link to the same file is what a case-insensitive file system shows under "PAD".
    const PresetFolder presets;
    const auto sameFile = presets.folder.getChildFile ("PAD.zylkrin");
    // POSIX link makes a hard link, so PAD.zylkrin and Pad.zylkrin are two names for one file; the
    // target must count as taken even though it is the preset itself.
    ASSERT_EQ (link (presets.pad().getFullPathName().toRawUTF8(), sameFile.getFullPathName().toRawUTF8()), 0);

    EXPECT_EQ (PresetFileChanges::renamePreset (presets.pad(), "PAD"), juce::File());
    EXPECT_EQ (presets.pad().loadFileAsString(), presetText);
}

TEST (PresetRename, RefusesANameTakenByADanglingLink)
{
    const PresetFolder presets;
    // Lead.zylkrin becomes a link to Nowhere, which does not exist; a check that follows the link
    // would see no file there, yet the name is taken and must be refused.
    ASSERT_TRUE (presets.folder.getChildFile ("Nowhere").createSymbolicLink (presets.folder.getChildFile ("Lead.zylkrin"), false));

    EXPECT_EQ (PresetFileChanges::renamePreset (presets.pad(), "Lead"), juce::File());
    EXPECT_TRUE (presets.pad().existsAsFile());
}

TEST (PresetRename, RenamesNothingWithoutAnExistingPresetFile)
{
    const PresetFolder presets;

    // An empty File, a name with no file behind it and a folder are each refused; the last also
    // checks that Bank itself is not renamed.
    EXPECT_EQ (PresetFileChanges::renamePreset (juce::File(), "Lead"), juce::File());
    EXPECT_EQ (PresetFileChanges::renamePreset (presets.folder.getChildFile ("Gone.zylkrin"), "Lead"), juce::File());
    EXPECT_EQ (PresetFileChanges::renamePreset (presets.folder, "Lead"), juce::File());
    EXPECT_EQ (presets.numFiles(), 2);
    EXPECT_TRUE (presets.folder.exists());
}

namespace
{
// One normaliseTags case: typed is the user's text and written the expected result, both UTF-8.
struct TagsCase
{
    const char* typed;
    const char* written;
};

class TagsNormalisation : public ::testing::TestWithParam<TagsCase>
{
};

// gtest prints a parameter through PrintTo, so a failure shows the typed text instead of raw
// bytes.
void PrintTo (const TagsCase& c, std::ostream* out) { *out << '"' << c.typed << '"'; }
} // namespace

TEST_P (TagsNormalisation, WritesTheTagsJoinedBySingleBlanks)
{
    EXPECT_EQ (PresetFileChanges::normaliseTags (juce::String::fromUTF8 (GetParam().typed)),
               juce::String::fromUTF8 (GetParam().written));
}

// Commas, semicolons, tabs and blanks all separate tags and empty pieces vanish; duplicates are
// dropped regardless of case, keeping the first spelling and position, so "pad PAD Pad keys" gives
// "pad keys".
INSTANTIATE_TEST_SUITE_P (Typed, TagsNormalisation,
                          ::testing::Values (TagsCase { "Bass, bass;Pad  lead", "Bass Pad lead" },
                                             TagsCase { " , ,;; ,", "" },
                                             TagsCase { "", "" },
                                             TagsCase { "  dark\t  ", "dark" },
                                             TagsCase { "a;b,c d", "a b c d" },
                                             TagsCase { "pad PAD Pad keys", "pad keys" },
                                             TagsCase { "鍵盤 Ärger 鍵盤", "鍵盤 Ärger" }));

TEST (PresetMetadata, EditedFieldsGiveTheirAttributesInOrderWithTheirOwnTrimming)
{
    // Each argument pairs an edited flag with a field's text, and only flagged fields yield an
    // attribute: author is trimmed to "Me", tags go through normaliseTags ("b, a;b" gives "b a"),
    // and the description keeps its blanks and newline.
    const auto attributes = PresetFileChanges::editedAttributes ({ true, "  Me  " }, { false, "ignored" },
                                                                 { true, "b, a;b" }, { true, "  as typed\n" });

    const std::vector<PresetFileChanges::Attribute> expected { { "author", "Me" },
                                                               { "tags", "b a" },
                                                               { "description", "  as typed\n" } };
    EXPECT_EQ (attributes, expected);
    EXPECT_TRUE (PresetFileChanges::editedAttributes ({}, {}, {}, {}).empty());
}

TEST (PresetMetadata, SetsAttributesInPlaceAppendsNewOnesAndWritesThePresetTextForm)
{
    const PresetFolder presets;

    // author already exists and is replaced where it stands; tags does not, so it is appended
    // after the last attribute, even with an empty value.
    ASSERT_TRUE (PresetFileChanges::writeAttributes (presets.pad(), { { "tags", "" }, { "author", "New" } }));

    EXPECT_EQ (presets.pad().loadFileAsString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
               "<ZYL-Krin version=\"3\" presetName=\"Pad\" volume=\"0.5\" author=\"New\" tags=\"\"/>\r\n");
}

TEST (PresetMetadata, RewritesTheFileInTheTextFormEvenWithoutEdits)
{
    const PresetFolder presets;
    presets.pad().replaceWithText ("<ZYL-Krin   version='3'\n/>");

    // Even an empty list turns single quotes, extra blanks and the newline into the stored text
    // form.
    ASSERT_TRUE (PresetFileChanges::writeAttributes (presets.pad(), {}));

    EXPECT_EQ (presets.pad().loadFileAsString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<ZYL-Krin version=\"3\"/>\r\n");
}

TEST (PresetMetadata, LeavesAFileMarkedReadOnlyUntouchedAndSaysWhy)
{
    const PresetFolder presets;
    ASSERT_TRUE (presets.pad().setReadOnly (true));

    EXPECT_FALSE (PresetFileChanges::writeAttributes (presets.pad(), { { "author", "New" } }));

    EXPECT_EQ (presets.pad().loadFileAsString(), presetText);
    // Passes if the file lacks write access or is marked read-only as AtomicFileWriter sees it, so
    // either way of being read-only satisfies it.
    EXPECT_FALSE (presets.pad().hasWriteAccess() && ! AtomicFileWriter::isMarkedReadOnly (presets.pad()));
    EXPECT_EQ (PresetFileChanges::whyNotWritten (presets.pad()), "it is read-only");
    // The read-only mark is lifted again before the folder is removed.
    presets.pad().setReadOnly (false);
}

TEST (PresetMetadata, SaysWhyAFileWasNotWritten)
{
    const PresetFolder presets;

    EXPECT_EQ (PresetFileChanges::whyNotWritten (presets.bass()), "it is not a preset file");
    EXPECT_EQ (PresetFileChanges::whyNotWritten (presets.folder.getChildFile ("Gone.zylkrin")), "it no longer exists");
    // A folder gets the same reason as a missing file.
    EXPECT_EQ (PresetFileChanges::whyNotWritten (presets.folder), "it no longer exists");
}

TEST (PresetMetadata, LeavesAFileThatIsNoXmlUntouched)
{
    const PresetFolder presets;

    EXPECT_FALSE (PresetFileChanges::writeAttributes (presets.bass(), { { "author", "New" } }));
    EXPECT_FALSE (PresetFileChanges::writeAttributes (presets.folder.getChildFile ("Gone.zylkrin"), {}));

    EXPECT_EQ (presets.bass().loadFileAsString(), "bass file");
    // Bass keeps its text and no file appears, so a failed write leaves nothing behind and creates
    // no missing target.
    EXPECT_EQ (presets.numFiles(), 2);
}

// A preset linked into a folder is edited where it lives: the link stays a link, and the original,
// which other links may share, takes the new metadata.
TEST (PresetAttributes, AreWrittenIntoTheFileALinkNames)
{
    PresetFolder presets;
    const auto link = presets.folder.getChildFile ("Linked.zylkrin");
    // Linked.zylkrin becomes a symbolic link to Pad.zylkrin.
    ASSERT_TRUE (presets.pad().createSymbolicLink (link, true));

    ASSERT_TRUE (PresetFileChanges::writeAttributes (link, { { "author", "New" } }));

    EXPECT_TRUE (link.isSymbolicLink());
    // Pad itself is parsed to see that the new author reached the linked-to file.
    const auto original = juce::parseXML (presets.pad());
    ASSERT_NE (original, nullptr);
    EXPECT_EQ (original->getStringAttribute ("author"), "New");
}

// A link to a file named in Latin-1 ("Voil\xe0"): no path string names that file, so nothing is
// written (a file of a name that only looks like it least of all), and the user learns why.
TEST (PresetAttributes, ALinkToAFileNamedInAnotherEncodingIsLeftAloneWithItsReason)
{
    PresetFolder presets;
    // The path is kept as bytes in a std::string, since the lone 0xe0 byte is not valid UTF-8 and
    // no juce::String can carry it.
    const auto original = presets.root.getFullPathName().toStdString() + "/Voil\xe0.zylkrin";
    const auto link = presets.folder.getChildFile ("Linked.zylkrin");
    // The link and the original are removed through their bytes before the folder goes: the
    // framework's removal takes names and link targets for UTF-8.
    const auto removeBoth = [&link] (const std::string* path) {
        ::unlink (link.getFullPathName().toRawUTF8());
        ::unlink (path->c_str());
    };
    // The unique_ptr only runs removeBoth when the test leaves, also through a failed ASSERT;
    // declared after presets, it is destroyed first, before the folder's own removal.
    const std::unique_ptr<const std::string, decltype (removeBoth)> removal (&original, removeBoth);
    // The preset moves into root under the raw name through C calls that take bytes.
    ASSERT_EQ (::rename (presets.pad().getFullPathName().toRawUTF8(), original.c_str()), 0);
    ASSERT_EQ (::symlink (original.c_str(), link.getFullPathName().toRawUTF8()), 0);

    EXPECT_FALSE (PresetFileChanges::writeAttributes (link, { { "author", "New" } }));

    EXPECT_EQ (PresetFileChanges::whyNotWritten (link), "it links to a file whose name is not UTF-8");
    std::set<std::string> namesBeside;
    // directory_iterator gives names as native bytes, so the raw name compares unaltered.
    for (const auto& entry : std::filesystem::directory_iterator (presets.root.getFullPathName().toStdString()))
        namesBeside.insert (entry.path().filename().native());

    // Only Bank and the original remain: no temporary or look-alike file was made beside the
    // original.
    EXPECT_EQ (namesBeside, (std::set<std::string> { "Bank", "Voil\xe0.zylkrin" })) << "a file beside the original";
    std::ifstream originalStream (original, std::ios::binary);
    // The original is read as raw bytes through std::ifstream, since its name cannot pass through
    // juce::File.
    const std::string originalBytes ((std::istreambuf_iterator<char> (originalStream)), std::istreambuf_iterator<char>());
    EXPECT_EQ (juce::String (originalBytes), juce::String (presetText)) << "the original is as it was";
    EXPECT_TRUE (LinkedFile::isLink (link));
}
