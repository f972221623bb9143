// SPDX-License-Identifier: GPL-3.0-or-later
// A preset folder full of things that are no proper presets: the scan lists every real preset with
// its metadata, treats the rest calmly, never hangs, and writes nothing but its favourites file.
#include "presets/PresetFileFinder.h"
#include "tests/unit/PresetListFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <random>

namespace
{
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

// Gives the same bytes for the same seed, so a test can rebuild exactly the content it wrote and
// compare it.
juce::MemoryBlock randomBytes (size_t size, unsigned seed)
{
    juce::MemoryBlock block (size);
    std::mt19937 rng (seed);
    auto* bytes = static_cast<juce::uint8*> (block.getData());
    for (size_t i = 0; i < size; ++i)
        bytes[i] = (juce::uint8) rng();
    return block;
}

class PresetScanBadInputTest : public PresetListFixture
{
protected:
    // Good presets that every scan below must still list with their metadata.
    void writeGoodPresets()
    {
        writePreset ("Good/Pad/Fine.zylkrin", "author=\"Ann\" tags=\"warm soft\"");
        writePreset (utf8 ("Good/Плотный звук.zylkrin"), utf8 ("soundbank=\"Банк\""));
        writePreset (utf8 ("Good/音色.zylkrin"), utf8 ("description=\"説明\""));
    }

    void expectGoodPresetsListed()
    {
        EXPECT_EQ (recordNamed ("Fine").authorText, "Ann");
        EXPECT_EQ (recordNamed ("Fine").tagList, juce::StringArray ({ "warm", "soft" }));
        EXPECT_EQ (recordNamed (utf8 ("Плотный звук")).soundbankKey, utf8 ("Банк"));
        EXPECT_EQ (recordNamed (utf8 ("音色")).descriptionText, utf8 ("説明"));
    }

    void expectNothingWrittenOutside()
    {
        // The outside folder may hold only the entries the test put there itself, counted in
        // outsideEntries; the base folder may hold only the preset root and that outside folder.
        EXPECT_EQ (outside.findChildFiles (juce::File::findFilesAndDirectories, true).size(), outsideEntries);
        for (const auto& entry : base.findChildFiles (juce::File::findFilesAndDirectories, false))
            EXPECT_TRUE (entry == root || entry == outside) << entry.getFullPathName();
    }

    // Draws every row of the table into an image, as the table would.
    void paintAllRows()
    {
        // Painting every cell of all four columns checks only that odd records can be drawn;
        // nothing in the image is compared.
        juce::Image image (juce::Image::ARGB, 400, 32, true);
        juce::Graphics g (image);

        for (int row = 0; row < list->getNumRows(); ++row)
            for (int column = 1; column <= 4; ++column)
                list->paintCell (g, row, column, 400, 32, false);
    }

    int outsideEntries = 0;
};

TEST_F (PresetScanBadInputTest, OddFilesAreListedWithTheirFolderValues)
{
    writeGoodPresets();

    // Over the safe reader's size limit, binary, not XML, truncated, empty.
    const auto huge = root.getChildFile ("Odd/Huge.zylkrin");
    huge.getParentDirectory().createDirectory();
    {
        juce::FileOutputStream out (huge);
        out.writeText ("<ZYL-Krin author=\"big\" ", false, false, nullptr);
        // 17 MiB of spaces push the file past the size the safe reader accepts.
        out.writeRepeatedByte (' ', 17 * 1024 * 1024);
        out.writeText ("/>", false, false, nullptr);
    }
    root.getChildFile ("Odd/Binary.zylkrin").replaceWithData (randomBytes (64 * 1024, 1).getData(), 64 * 1024);
    writeFile ("Odd/Text.zylkrin", "just some words, author=\"x\"");
    writeFile ("Odd/Truncated.zylkrin", "<?xml version=\"1.0\"?><ZYL-Krin author=\"cut\" soundbank=\"Cut\" tags=\"a b");
    writeFile ("Odd/Empty.zylkrin", "");

    // Odd metadata.
    writePreset ("Odd/Blanks.zylkrin", "tags=\"" + juce::String::repeatedString (" ", 100000) + "\"");
    writePreset ("Odd/BigBank.zylkrin", "soundbank=\"" + juce::String::repeatedString ("b", 1024 * 1024) + "\"");
    writePreset ("Odd/Control.zylkrin", "author=\"a&#9;b&#10;c\" tags=\"&#13;\"");
    writePreset (juce::String ("Odd/Name\x01\x1f\x7f.zylkrin"));
    writePreset (utf8 ("Odd/\xf0\x9f\x8e\xb9 \xe2\x80\xae.zylkrin"));

    scan();
    expectGoodPresetsListed();

    // Every file that yields no metadata keeps the values taken from its folder: the soundbank
    // "Odd", a tag list holding one empty string, and no author.
    for (const auto* name : { "Huge", "Binary", "Text", "Truncated", "Empty" })
    {
        SCOPED_TRACE (name);
        const auto record = recordNamed (name);
        EXPECT_EQ (record.soundbankKey, "Odd");
        EXPECT_EQ (record.tagList, juce::StringArray (""));
        EXPECT_TRUE (record.authorText.isEmpty());
    }

    // 100000 spaces produce 100001 tags, so the tags are split at every single space and empty
    // tags are kept.
    EXPECT_EQ (recordNamed ("Blanks").tagList.size(), 100001);
    EXPECT_EQ (recordNamed ("BigBank").soundbankKey.length(), 1024 * 1024);
    // Character references for tab, newline and carriage return are decoded into the real control
    // characters.
    EXPECT_EQ (recordNamed ("Control").authorText, "a\tb\nc");
    // 13 presets: the 3 good ones, 5 unreadable ones and 5 with odd metadata.
    EXPECT_EQ (list->allPresets.size(), 13);

    paintAllRows();
    juce::StringArray keys, labels;
    list->getBanks (keys, labels);
    EXPECT_TRUE (keys.contains ("Odd") && keys.contains ("Good"));
}

TEST_F (PresetScanBadInputTest, PipesDevicesAndDanglingLinksAreNoPresets)
{
    writeGoodPresets();
    ASSERT_EQ (::mkfifo (root.getChildFile ("Good/Pipe.zylkrin").getFullPathName().toRawUTF8(), 0644), 0);
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (root.getChildFile ("Good/Zero.zylkrin"), true));
    ASSERT_TRUE (root.getChildFile ("Good/nowhere").createSymbolicLink (root.getChildFile ("Good/Dangling.zylkrin"), true));

    // A pipe as the favourites file would block a reader forever.
    ASSERT_EQ (::mkfifo (favoritesFile().getFullPathName().toRawUTF8(), 0644), 0);

    scan();
    expectGoodPresetsListed();
    // Only the three good presets are listed: the pipe, the link to a device and the dangling link
    // are all left out.
    EXPECT_EQ (list->allPresets.size(), 3);

    // The next write leaves the pipe alone, as it leaves every file it cannot read whole, needs no
    // writer for that, and says why.
    list->setFavorite (list->allPresets[0].fileIndex, true);
    EXPECT_EQ (list->favoritesProblem, "Star not saved: \"favorite.txt\" is no plain file.");
    EXPECT_FALSE (PresetFileFinder::isRegularFile (favoritesFile()));
    EXPECT_TRUE (favoritesFile().exists());
}

TEST_F (PresetScanBadInputTest, LinkLoopsEndAndLinkedBanksAreListedOnce)
{
    writeGoodPresets();
    writePreset ("Loop/Inside.zylkrin");
    writePreset ("Real/Linked.zylkrin");
    ASSERT_TRUE (root.createSymbolicLink (root.getChildFile ("Loop/toRoot"), true));
    ASSERT_TRUE (root.getChildFile ("Loop").createSymbolicLink (root.getChildFile ("Loop/self"), true));
    ASSERT_TRUE (juce::File::createSymbolicLink (root.getChildFile ("Loop/up"), "..", true));
    ASSERT_TRUE (root.getChildFile ("Loop/chainB").createSymbolicLink (root.getChildFile ("Loop/chainA"), true));
    ASSERT_TRUE (root.getChildFile ("Loop/chainA").createSymbolicLink (root.getChildFile ("Loop/chainB"), true));
    // Loop holds four kinds of links: one to the root, one to itself, a relative ".." and a pair
    // of links pointing at each other. Link points at the real Real folder.
    ASSERT_TRUE (root.getChildFile ("Real").createSymbolicLink (root.getChildFile ("Link"), true));

    scan();
    expectGoodPresetsListed();
    EXPECT_EQ (recordNamed ("Inside").soundbankKey, "Loop");

    juce::StringArray linkedPaths;
    for (const auto& record : list->allPresets)
        if (record.displayName == "Linked")
            linkedPaths.add (record.relativeFolder);

    // Real is read where it lies; the link to it is not followed, so its preset is listed once.
    EXPECT_EQ (linkedPaths, juce::StringArray ({ "Real" }));
    // 5 presets: the 3 good ones, Inside and Linked.
    EXPECT_EQ (list->allPresets.size(), 5);
}

TEST_F (PresetScanBadInputTest, UnreadableFilesAndFoldersAreSkippedOrKeepTheirFolderValues)
{
    writeGoodPresets();
    const auto locked = writePreset ("Locked/Closed.zylkrin", "author=\"hidden\"");
    const auto lockedFolder = writePreset ("Shut/Inner.zylkrin").getParentDirectory();
    ::chmod (locked.getFullPathName().toRawUTF8(), 0);
    ::chmod (lockedFolder.getFullPathName().toRawUTF8(), 0);

    // Permissions are restored straight after the scan, before any check, so the fixture can clean
    // up.
    scan();
    ::chmod (lockedFolder.getFullPathName().toRawUTF8(), 0755);
    ::chmod (locked.getFullPathName().toRawUTF8(), 0644);

    expectGoodPresetsListed();
    const auto closed = recordNamed ("Closed");
    // The soundbank comes from the folder name even when the file itself cannot be read.
    EXPECT_EQ (closed.soundbankKey, "Locked");

    // The superuser reads everything anyway; anyone else gets the folder values and no inner preset.
    if (::geteuid() != 0)
    {
        EXPECT_TRUE (closed.authorText.isEmpty());
        EXPECT_LT (namesOf (list->allPresets).indexOf ("Inner"), 0);
    }
}

TEST_F (PresetScanBadInputTest, FilesVanishingDuringTheScanKeepTheirFolderValues)
{
    writeGoodPresets();
    const auto vanishing = writePreset ("Bank/Tag/Vanishing.zylkrin", "author=\"gone\"");
    const auto vanishingFolder = writePreset ("Gone/Folder/Lost.zylkrin").getParentDirectory().getParentDirectory();

    // The hook runs before a preset file is read and removes both the single file and a whole
    // folder in the middle of the scan.
    list->beforeReadingPresetFile = [&] (int) { vanishing.deleteFile(); vanishingFolder.deleteRecursively(); };
    scan();

    expectGoodPresetsListed();
    const auto record = recordNamed ("Vanishing");
    EXPECT_EQ (record.soundbankKey, "Bank");
    EXPECT_EQ (record.tagList, juce::StringArray ("Tag"));
    EXPECT_TRUE (record.authorText.isEmpty());
    EXPECT_EQ (recordNamed ("Lost").soundbankKey, "Gone");
}

// Binary bytes mean no favourites and stay as they are, a new favourite added after them; a file too
// large to read is never rewritten.
TEST_F (PresetScanBadInputTest, BinaryOrHugeFavouritesFilesMeanNoFavouritesAndAreKept)
{
    writeGoodPresets();

    // 50 MiB is taken as too large to read; 1 MiB is still read and therefore appended to.
    for (const size_t size : { (size_t) 50 * 1024 * 1024, (size_t) 1024 * 1024 })
    {
        SCOPED_TRACE ((int) size);
        const auto bytes = randomBytes (size, 7);
        favoritesFile().replaceWithData (bytes.getData(), bytes.getSize());

        scan();
        expectGoodPresetsListed();

        for (const auto& record : list->allPresets)
            EXPECT_FALSE (record.isFavorite);

        clickCell (namesOf (list->shownPresets).indexOf ("Fine"), 1);

        juce::MemoryBlock written;
        favoritesFile().loadFileAsData (written);
        auto expected = bytes;

        // The file is appended to only when it could be read: a line break is added if it does not
        // already end in one, followed by the 14-byte key of Fine.
        if (size <= 1024 * 1024)
        {
            const auto last = ((const char*) bytes.getData())[bytes.getSize() - 1];
            if (last != '\n' && last != '\r')
                expected.append ("\r\n", 2);
            expected.append ("Good warm Fine", 14);
        }

        EXPECT_TRUE (written == expected);
    }
}

// The favourites file is written where it is, or where a link in its place leads, and nowhere else.
TEST_F (PresetScanBadInputTest, FavouritesWritesGoToTheFileOrWhereItsLinkLeads)
{
    writeGoodPresets();
    const auto outsideFile = outside.getChildFile ("shared.txt");
    outsideFile.replaceWithText ("# shared notes");
    outsideEntries = 1;
    ASSERT_TRUE (outsideFile.createSymbolicLink (favoritesFile(), true));

    scan();
    clickCell (0, 1);

    // The write follows the link and appends to the outside file after a line break, and the link
    // itself stays a link.
    EXPECT_EQ (outsideFile.loadFileAsString(), "# shared notes\r\n" + list->allPresets[0].getUniqueString());
    EXPECT_TRUE (favoritesFile().isSymbolicLink());
    expectNothingWrittenOutside();
    favoritesFile().deleteFile();

    // A folder in the favourites file's place: the write fails and changes nothing.
    favoritesFile().deleteFile();
    // A folder now stands where the favourites file should be, and it holds a file that must
    // survive the write.
    favoritesFile().createDirectory();
    favoritesFile().getChildFile ("kept").replaceWithText ("kept");
    clickCell (1, 1);
    EXPECT_EQ (favoritesFile().getChildFile ("kept").loadFileAsString(), "kept");
    expectNothingWrittenOutside();

    // Without the preset folder nothing is written anywhere.
    root.deleteRecursively();
    list->setFavorite (list->allPresets[0].fileIndex, true);
    EXPECT_FALSE (root.exists());
    expectNothingWrittenOutside();
}
} // namespace

namespace
{
TEST (PresetListWithoutFolder, ARootThatIsNoAbsolutePathListsNothingAndWritesNoFavourites)
{
    const auto workingFolder = juce::File::getCurrentWorkingDirectory();

    // An empty root and a relative root must both give an empty list that still counts as loaded.
    for (const auto* rootText : { "", "relative-presets" })
    {
        SCOPED_TRACE (rootText);
        ZylPresetListBox list (rootText, 1.0f);
        list.loadPresetFolder ("zylkrin");
        ASSERT_TRUE (list.waitForScanJobs (10000));
        list.handleUpdateNowIfNeeded();
        EXPECT_TRUE (list.presetsLoaded);
        EXPECT_TRUE (list.allPresets.isEmpty());

        PresetData favourite;
        favourite.displayName = "Kept";
        list.allPresets.add (favourite);
        // A favourite set on a record added by hand must not create a favourites file at the
        // filesystem root or in the working folder, nor a folder named after the relative root.
        list.setFavorite (favourite.fileIndex, true);

        EXPECT_FALSE (juce::File ("/favorite.txt").exists());
        EXPECT_FALSE (workingFolder.getChildFile ("favorite.txt").exists());
        EXPECT_FALSE (workingFolder.getChildFile ("relative-presets").exists());
    }
}
} // namespace
