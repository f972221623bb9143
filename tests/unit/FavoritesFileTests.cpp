// SPDX-License-Identifier: GPL-3.0-or-later
// The favourites file's edits: entries of listed presets follow their stars, every other line stays
// byte for byte, a moved preset takes its entry with it, and a file that cannot be read whole or is
// marked read-only is left alone.
#include "presets/FavoritesFile.h"
#include "tests/unit/RunWithoutRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
struct EditCase
{
    const char* what;
    std::string before;
    std::vector<const char*> known;
    std::vector<const char*> starred;
    std::map<juce::String, juce::String> moved;
    std::string after;
};

void PrintTo (const EditCase& c, std::ostream* out) { *out << c.what; }

FavoritesFile::Keys keysOf (const std::vector<const char*>& texts)
{
    FavoritesFile::Keys keys;
    for (const auto* text : texts)
        keys.insert (FavoritesFile::keyOf (juce::String::fromUTF8 (text)));
    return keys;
}

std::vector<FavoritesFile::Favorite> favoritesOf (const std::vector<const char*>& texts)
{
    std::vector<FavoritesFile::Favorite> favorites;
    for (const auto* text : texts)
        favorites.push_back ({ FavoritesFile::keyOf (juce::String::fromUTF8 (text)), juce::String::fromUTF8 (text) });
    return favorites;
}

class FavoritesEdit : public ::testing::TestWithParam<EditCase>
{
};
} // namespace

TEST_P (FavoritesEdit, ChangesOnlyTheEntriesOfListedPresets)
{
    const auto& c = GetParam();
    std::map<juce::String, juce::String> moved;
    for (const auto& [from, to] : c.moved)
        moved[FavoritesFile::keyOf (from)] = to;

    EXPECT_EQ (FavoritesFile::edit (c.before, keysOf (c.known), favoritesOf (c.starred), moved), c.after);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, FavoritesEdit,
    ::testing::Values (
        EditCase { "a new star is added to an empty file", "", { "A B C" }, { "A B C" }, {}, "A B C" },
        EditCase { "an entry of no listed preset stays", "Special Pads Custom", { "A B C" }, { "A B C" }, {}, "Special Pads Custom\r\nA B C" },
        EditCase { "an unstarred listed preset loses its entry", "X\r\nA B C\r\nY\r\n", { "A B C" }, {}, {}, "X\r\nY\r\n" },
        EditCase { "a starred entry keeps its place and spelling", "x\r\na b c\r\ny", { "A B C" }, { "A B C" }, {}, "x\r\na b c\r\ny" },
        EditCase { "line endings stay as they were", "P\nA B C\rQ\r\n", { "A B C", "D E F" }, { "A B C", "D E F" }, {}, "P\nA B C\rQ\r\nD E F" },
        EditCase { "a trailing blank matches nothing and stays", "A B C \r\n", { "A B C" }, { "A B C" }, {}, "A B C \r\nA B C" },
        EditCase { "bytes after a zero byte stay", std::string ("Nul") + '\0' + "After\r\n", { "A" }, { "A" }, {}, std::string ("Nul") + '\0' + "After\r\nA" },
        EditCase { "Latin-1 text stays", "Caf\xe9 Keys\r\n", { "A" }, {}, {}, "Caf\xe9 Keys\r\n" },
        EditCase { "a moved preset takes its entry along", "Before\r\nSpecial Keys Alpha\r\nAfter", { "Other Keys Alpha" }, { "Other Keys Alpha" }, { { "Special Keys Alpha", "Other Keys Alpha" } }, "Before\r\nOther Keys Alpha\r\nAfter" },
        EditCase { "a repeated entry of a listed preset is written once", "A\r\nA\r\n", { "A" }, { "A" }, {}, "A\r\n" },
        EditCase { "matching ignores case", "mine pads b", { "Mine Pads B" }, {}, {}, "" }));

namespace
{
class FavoritesFileOnDisk : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override
    {
        file.setReadOnly (false);
        folder.deleteRecursively();
    }

    std::string content() const
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return { (const char*) bytes.getData(), bytes.getSize() };
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("zylkrin-favourites", "");
    juce::File file = folder.getChildFile ("favorite.txt");
};
} // namespace

TEST_F (FavoritesFileOnDisk, AReadOnlyFileIsNotReplaced)
{
    ASSERT_TRUE (file.replaceWithText ("Old"));
    ASSERT_TRUE (file.setReadOnly (true));

    EXPECT_FALSE (FavoritesFile::update (file, keysOf ({ "A" }), favoritesOf ({ "A" }), {}));
    EXPECT_EQ (content(), "Old");
}

TEST_F (FavoritesFileOnDisk, AFileThatCannotBeReadIsNotReplaced)
{
    ASSERT_TRUE (file.replaceWithText ("Old"));
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0200), 0);
    giveToCheckUser (folder);

    runWithoutRoot ([&] {
        EXPECT_FALSE (FavoritesFile::update (file, keysOf ({ "A" }), favoritesOf ({ "A" }), {}));
        EXPECT_TRUE (FavoritesFile::readKeys (file).empty());
    });

    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0644), 0);
    EXPECT_EQ (content(), "Old");
}

TEST_F (FavoritesFileOnDisk, AMissingFileIsCreatedAndAnUnchangedOneNotWritten)
{
    EXPECT_TRUE (FavoritesFile::update (file, keysOf ({ "A" }), favoritesOf ({ "A" }), {}));
    EXPECT_EQ (content(), "A");

    const auto written = file.getLastModificationTime();
    ASSERT_TRUE (file.setLastModificationTime (written - juce::RelativeTime::hours (1)));
    EXPECT_TRUE (FavoritesFile::update (file, keysOf ({ "A" }), favoritesOf ({ "A" }), {}));
    EXPECT_EQ (file.getLastModificationTime(), written - juce::RelativeTime::hours (1));
}

TEST_F (FavoritesFileOnDisk, ALinkIsReplacedAndWhatItLeadsToLeftAlone)
{
    const auto original = folder.getChildFile ("shared.txt");
    ASSERT_TRUE (original.replaceWithText ("X"));
    ASSERT_TRUE (original.createSymbolicLink (file, true));

    EXPECT_TRUE (FavoritesFile::update (file, keysOf ({ "A" }), favoritesOf ({ "A" }), {}));

    EXPECT_FALSE (file.isSymbolicLink());
    EXPECT_EQ (content(), "A");
    EXPECT_EQ (original.loadFileAsString(), "X");
}
