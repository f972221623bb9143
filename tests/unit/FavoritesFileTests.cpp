// SPDX-License-Identifier: GPL-3.0-or-later
// The favourites file's edits: a star adds or takes away its own preset's entry and a moved preset
// takes its entry along, every other line stays byte for byte, whatever preset it stands for; a file
// that cannot be read whole or is marked read-only is left alone and the reason given; a link is
// followed and kept.
#include "presets/FavoritesFile.h"
#include "tests/unit/RunWithoutRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace
{
// One edit of the file's text: the text before it, the entries starred, unstarred and moved (from
// old name to new), and the exact text expected after. The texts are std::string so that zero
// bytes and Latin-1 bytes pass through unchanged.
struct EditCase
{
    const char* what;
    std::string before;
    std::vector<const char*> added;
    std::vector<const char*> removed;
    std::map<juce::String, juce::String> moved;
    std::string after;
};

// Lets the test framework name a failing case by its description instead of printing its bytes.
void PrintTo (const EditCase& c, std::ostream* out) { *out << c.what; }

// Builds a Change from UTF-8 texts. An added entry carries both its key and its text as given, a
// removed one carries only its key, and a move maps the key of the old name to the new name's
// text. The defaults let a single star be written as changeOf ({ "A" }).
FavoritesFile::Change changeOf (const std::vector<const char*>& added, const std::vector<const char*>& removed = {},
                                const std::map<juce::String, juce::String>& moved = {})
{
    FavoritesFile::Change change;
    for (const auto* text : added)
        change.added.push_back ({ FavoritesFile::keyOf (juce::String::fromUTF8 (text)), juce::String::fromUTF8 (text) });
    for (const auto* text : removed)
        change.removed.insert (FavoritesFile::keyOf (juce::String::fromUTF8 (text)));
    for (const auto& [from, to] : moved)
        change.movedKeys[FavoritesFile::keyOf (from)] = to;
    return change;
}

class FavoritesEdit : public ::testing::TestWithParam<EditCase>
{
};
} // namespace

// edit works on text alone, with no file involved.
TEST_P (FavoritesEdit, ChangesOnlyTheEntriesItNames)
{
    const auto& c = GetParam();
    EXPECT_EQ (FavoritesFile::edit (c.before, changeOf (c.added, c.removed, c.moved)), c.after);
}

// The cases show that an entry added after a last line without an ending gets "\r\n" before it,
// while a file ending in "\r\n" gets no extra separator. Neither gets a trailing ending. Keys
// ignore case, so removing "Mine Pads B" empties "mine pads b".
INSTANTIATE_TEST_SUITE_P (
    Cases, FavoritesEdit,
    ::testing::Values (
        EditCase { "a new star is added to an empty file", "", { "A B C" }, {}, {}, "A B C" },
        EditCase { "every other entry stays, also of a listed preset", "Other Keys Beta", { "Mine Pads Zed" }, {}, {}, "Other Keys Beta\r\nMine Pads Zed" },
        EditCase { "a star taken away takes only its entry", "X\r\nA B C\r\nY\r\n", {}, { "A B C" }, {}, "X\r\nY\r\n" },
        EditCase { "a star of an entry there already keeps its place and spelling", "x\r\na b c\r\ny", { "A B C" }, {}, {}, "x\r\na b c\r\ny" },
        EditCase { "a star taken away from a file without it changes nothing", "Other Keys Beta", {}, { "Mine Pads Zed" }, {}, "Other Keys Beta" },
        EditCase { "line endings stay as they were", "P\nA B C\rQ\r\n", { "D E F" }, {}, {}, "P\nA B C\rQ\r\nD E F" },
        EditCase { "a trailing blank matches nothing and stays", "A B C \r\n", { "A B C" }, {}, {}, "A B C \r\nA B C" },
        EditCase { "bytes after a zero byte stay", std::string ("Nul") + '\0' + "After\r\n", { "A" }, {}, {}, std::string ("Nul") + '\0' + "After\r\nA" },
        EditCase { "Latin-1 text stays", "Caf\xe9 Keys\r\n", {}, { "A" }, {}, "Caf\xe9 Keys\r\n" },
        EditCase { "a moved preset takes its entry along", "Before\r\nSpecial Keys Alpha\r\nAfter", {}, {}, { { "Special Keys Alpha", "Other Keys Alpha" } }, "Before\r\nOther Keys Alpha\r\nAfter" },
        EditCase { "a move of a preset without an entry adds none", "Other Keys Beta", {}, {}, { { "Special Keys Alpha", "Other Keys Alpha" } }, "Other Keys Beta" },
        EditCase { "a star taken away takes every entry of its preset", "A\r\nB\r\nA\r\n", {}, { "A" }, {}, "B\r\n" },
        EditCase { "matching ignores case", "mine pads b", {}, { "Mine Pads B" }, {}, "" }));

namespace
{
// Each test gets a fresh folder in the temp directory, named with a new Uuid so that runs do not
// share files.
class FavoritesFileOnDisk : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override
    {
        file.setReadOnly (false);
        folder.deleteRecursively();
    }

    // Raw bytes with no text decoding, so comparisons see the file exactly as written; a missing
    // file gives an empty string.
    std::string content() const
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return { (const char*) bytes.getData(), bytes.getSize() };
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zylkrin-favourites-" + juce::Uuid().toString());
    juce::File file = folder.getChildFile ("favorite.txt");
};
} // namespace

// update returns the reason it left the file alone, or an empty string when it succeeded.
TEST_F (FavoritesFileOnDisk, AReadOnlyFileIsNotReplaced)
{
    ASSERT_TRUE (file.replaceWithText ("Old"));
    ASSERT_TRUE (file.setReadOnly (true));

    EXPECT_EQ (FavoritesFile::update (file, changeOf ({ "A" })), "is read-only");
    EXPECT_EQ (content(), "Old");
}

TEST_F (FavoritesFileOnDisk, AFileThatCannotBeReadIsNotReplaced)
{
    ASSERT_TRUE (file.replaceWithText ("Old"));
    // Mode 0200 leaves the file writable but not readable. The folder is handed to the check user
    // and the calls run without root, because root would read the file regardless.
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0200), 0);
    giveToCheckUser (folder);

    runWithoutRoot ([&] {
        EXPECT_EQ (FavoritesFile::update (file, changeOf ({ "A" })), "may not be read");
        EXPECT_TRUE (FavoritesFile::readKeys (file).empty());
    });

    // Read permission is given back before content() reads the file as this process.
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0644), 0);
    EXPECT_EQ (content(), "Old");
}

// Each way the file cannot take a star gives its reason, and the file (or what stands in its place)
// stays as it was.
TEST_F (FavoritesFileOnDisk, EveryFailureSaysWhy)
{
    // readable says whether whyNotRead must find nothing wrong once the failed update is over.
    struct Case
    {
        const char* what;
        std::function<void()> prepare;
        const char* why;
        bool readable;
    };

    const Case cases[] = {
        { "a folder in its place", [&] { ASSERT_TRUE (file.createDirectory()); }, "is a folder", false },
        { "over the reader's limit", [&] { ASSERT_TRUE (file.replaceWithText (juce::String::repeatedString ("#", (int) FavoritesFile::maximumBytes + 1))); }, "is over 1 MB", false },
        { "a read-only folder", [&] {
             ASSERT_TRUE (file.replaceWithText ("Old"));
             // In a 0555 folder the file stays readable but cannot be replaced, so update fails
             // while whyNotRead returns an empty string.
             ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0555), 0);
         },
          "is in a read-only folder", true },
    };

    for (const auto& c : cases)
    {
        c.prepare();
        // A folder in the file's place has no content, so an empty string stands for "unchanged".
        const auto before = file.isDirectory() ? std::string() : content();
        giveToCheckUser (folder);

        runWithoutRoot ([&] { EXPECT_EQ (FavoritesFile::update (file, changeOf ({ "A" })), c.why) << c.what; });

        ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
        EXPECT_EQ (file.isDirectory() ? std::string() : content(), before) << c.what;
        // For the unreadable cases whyNotRead gives the same reason update gave.
        EXPECT_EQ (FavoritesFile::whyNotRead (file), c.readable ? juce::String() : juce::String (c.why)) << c.what;
        // Removes whatever stands at the file's path, so the next case starts from nothing.
        file.deleteRecursively();
    }
}

TEST_F (FavoritesFileOnDisk, AMissingFileIsCreatedAndAnUnchangedOneNotWritten)
{
    EXPECT_EQ (FavoritesFile::update (file, changeOf ({ "A" })), juce::String());
    EXPECT_EQ (content(), "A");

    const auto written = file.getLastModificationTime();
    // Moving the time back an hour lets the check below show that an update which changes nothing
    // does not write at all.
    ASSERT_TRUE (file.setLastModificationTime (written - juce::RelativeTime::hours (1)));
    EXPECT_EQ (FavoritesFile::update (file, changeOf ({ "A" })), juce::String());
    EXPECT_EQ (file.getLastModificationTime(), written - juce::RelativeTime::hours (1));
}

// Like a preset's SAVE through a link: the file the link names is edited, with all it holds, and the
// link stays, also when it leads out of the folder; a link that names no file yet gets it made.
TEST_F (FavoritesFileOnDisk, ALinkIsFollowedAndKept)
{
    const auto outside = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zylkrin-shared-" + juce::Uuid().toString());
    ASSERT_TRUE (outside.createDirectory());

    // Three targets: one in a subfolder of the test folder, one outside it that already exists,
    // and one outside it that does not exist yet.
    for (const auto& original : { folder.getChildFile ("shared/favs.txt"), outside.getChildFile ("favs.txt"), outside.getChildFile ("new.txt") })
    {
        ASSERT_TRUE (original.getParentDirectory().createDirectory());
        const bool existed = original.getFileName() != "new.txt";
        if (existed)
        {
            ASSERT_TRUE (original.replaceWithText ("Other Keys Beta\r\n# my notes\r\nBackup Bank Lead 7"));
        }
        // Makes the test's file a link to the target, replacing any link left from the previous
        // round.
        ASSERT_TRUE (original.createSymbolicLink (file, true));

        EXPECT_EQ (FavoritesFile::update (file, changeOf ({ "A" })), juce::String());

        EXPECT_TRUE (file.isSymbolicLink()) << original.getFullPathName();
        EXPECT_EQ (original.loadFileAsString(), existed ? "Other Keys Beta\r\n# my notes\r\nBackup Bank Lead 7\r\nA" : "A");
        // Reading through the link must find the new entry exactly once.
        EXPECT_EQ (FavoritesFile::readKeys (file).count ("A"), 1u);
        // Deletes only the link, so the next round can make a new one at the same path.
        file.deleteFile();
    }

    // The outside folder is not under the test folder, so TearDown would not remove it.
    outside.deleteRecursively();
}
