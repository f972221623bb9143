// SPDX-License-Identifier: GPL-3.0-or-later
// The preset list's records: soundbank and tags from the folders and from the file's attributes, the
// favourites file read and written, and which files a scan finds.
#include "presets/PresetScanJob.h"
#include "tests/unit/PresetListFixture.h"

#include <map>

namespace
{
// One row of the folder table: the file written under the root, the relative folder its record
// must get, and the soundbank key, soundbank label and tag list expected from that folder.
struct FolderCase
{
    const char* file;
    const char* relativeFolder;
    const char* key;
    const char* label;
    juce::StringArray tags;
};

// Adds nothing to PresetListFixture, so these tests get their own suite name while using its root
// folder, list and helpers.
class PresetScanTest : public PresetListFixture
{
};

// The soundbank and the tags a record was given, from its folders or its attributes.
void expectSoundbankAndTags (const PresetData& record, const char* key, const char* label, const juce::StringArray& tags)
{
    // All three fields are checked with EXPECT rather than ASSERT, so a wrong key still lets a
    // wrong label or tag list be reported in the same run.
    EXPECT_EQ (record.soundbankKey, key);
    EXPECT_EQ (record.soundbankLabel, label);
    EXPECT_EQ (record.tagList, tags);
}

TEST_F (PresetScanTest, SoundbankAndTagFollowTheFolderDepth)
{
    // The rows show the depth rule. No folder gives empty values. One folder gives key and label,
    // with a single empty tag. From two folders on, the last folder is the tag, the folders before
    // it joined by spaces are the key, and the last of those is the label. So "A/B/C" gives key "A
    // B", label "B" and tag "C".
    const FolderCase cases[] = {
        { "Root.zylkrin", ".", "", "", { "" } },
        { "Bank/InBank.zylkrin", "Bank", "Bank", "Bank", { "" } },
        { "Bank/Tag/Tagged.zylkrin", "Bank/Tag", "Bank", "Bank", { "Tag" } },
        { "A/B/C/Deep.zylkrin", "A/B/C", "A B", "B", { "C" } },
        { "A/B/C/D/Deeper.zylkrin", "A/B/C/D", "A B C", "C", { "D" } },
        { "x/Single.zylkrin", "x", "x", "x", { "" } },
    };

    for (const auto& c : cases)
        writePreset (c.file);

    scan();
    // Checked first so that every lookup by name below finds exactly one of the six files and
    // nothing else was picked up.
    ASSERT_EQ (list->allPresets.size(), (int) std::size (cases));

    for (const auto& c : cases)
    {
        // Records are looked up by the file's name without its extension, which is why every case
        // file has a distinct name.
        const auto name = root.getChildFile (c.file).getFileNameWithoutExtension();
        SCOPED_TRACE (c.file);
        const auto record = recordNamed (name);
        EXPECT_EQ (record.fullPath, root.getChildFile (c.file).getFullPathName());
        EXPECT_EQ (record.relativeFolder, c.relativeFolder);
        expectSoundbankAndTags (record, c.key, c.label, c.tags);
        // writePreset was given no attributes here, so nothing can fill the author or description.
        EXPECT_TRUE (record.authorText.isEmpty() && record.descriptionText.isEmpty());
    }

    // The unique string joins key, tag and name with single spaces and keeps the separators of
    // empty pieces. Root has key "" and tag "", giving "" + " " + "" + " " + "Root" = "  Root".
    // Deep has key "A B" and tag "C", giving "A B C Deep".
    EXPECT_EQ (recordNamed ("Root").getUniqueString(), "  Root");
    EXPECT_EQ (recordNamed ("Deep").getUniqueString(), "A B C Deep");
}

TEST_F (PresetScanTest, FolderDepthTableCoversEmptyPieces)
{
    struct Case
    {
        const char* relativeFolder;
        const char* key;
        const char* label;
        juce::StringArray tags;
    };

    // "A//C" keeps its empty middle piece as the label, yet its key is just "A" with no trailing
    // space. "./T" shows that a leading "." counts as an empty first piece rather than as a
    // soundbank.
    const Case cases[] = {
        { "", "", "", { "" } },
        { ".", "", "", { "" } },
        { "A//C", "A", "", { "C" } },
        { "./T", "", "", { "T" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.relativeFolder);
        PresetData record;
        record.relativeFolder = c.relativeFolder;
        // Called on a bare record with only relativeFolder set, so the folder rule is tested
        // without any file on disk or any scan.
        PresetScanJob::applyFolderMetadata (record);
        expectSoundbankAndTags (record, c.key, c.label, c.tags);
    }
}

TEST_F (PresetScanTest, AttributesOverrideTheFolders)
{
    struct Case
    {
        const char* name;
        const char* attributes;
        const char* key;
        juce::StringArray tags;
        const char* author;
        const char* description;
    };

    // The rows fix the rules. An empty soundbank attribute keeps the folder's value, while an
    // empty tags attribute gives an empty list rather than one empty tag. Tags split on single
    // spaces and keep empty pieces, so "bass  lead" becomes three tags. XML entities are decoded.
    // Attribute names match only in their exact case.
    const Case cases[] = {
        { "None", "", "Bank", { "Tag" }, "", "" },
        { "EmptySoundbank", "soundbank=\"\"", "Bank", { "Tag" }, "", "" },
        { "Soundbank", "soundbank=\"Other Bank\"", "Other Bank", { "Tag" }, "", "" },
        { "EmptyTags", "tags=\"\"", "Bank", {}, "", "" },
        { "OneTag", "tags=\"pad\"", "Bank", { "pad" }, "", "" },
        { "TwoBlanks", "tags=\"bass  lead\"", "Bank", { "bass", "", "lead" }, "", "" },
        { "Texts", "author=\"Me\" description=\"Warm &amp; dark\"", "Bank", { "Tag" }, "Me", "Warm & dark" },
        { "WrongCase", "Author=\"Me\" SOUNDBANK=\"X\" Tags=\"y\"", "Bank", { "Tag" }, "", "" },
    };

    // Every case lives under Bank/Tag, so a record the attributes leave alone shows soundbank Bank
    // and tag Tag.
    for (const auto& c : cases)
        writePreset (juce::String ("Bank/Tag/") + c.name + ".zylkrin", c.attributes);

    // Any root element counts, as long as the file is XML.
    writeFile ("Bank/Tag/OtherRoot.zylkrin", "<Something soundbank=\"Elsewhere\"/>");
    // Text that looks like an attribute but does not parse as XML leaves the folder values in
    // place, as the check below expects.
    writeFile ("Bank/Tag/NotXml.zylkrin", "soundbank=\"Nope\" this is no XML");

    scan();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto record = recordNamed (c.name);
        // The key is passed as the expected label too: a soundbank attribute sets both to the same
        // text.
        expectSoundbankAndTags (record, c.key, c.key, c.tags);
        EXPECT_EQ (record.authorText, c.author);
        EXPECT_EQ (record.descriptionText, c.description);
    }

    EXPECT_EQ (recordNamed ("OtherRoot").soundbankKey, "Elsewhere");
    EXPECT_EQ (recordNamed ("NotXml").soundbankKey, "Bank");
}

TEST_F (PresetScanTest, FindsFilesByExtensionInAnyCaseIncludingHiddenOnesInNaturalOrder)
{
    // The two dot-named entries check that hidden folders and hidden files are scanned. The folder
    // B2 sorts after b.
    for (const auto* entry : { "b/Pad 10.zylkrin", "b/pad 2.zylkrin", "B2/x.zylkrin", "a/Item.zylkrin",
                               ".hidden/h.zylkrin", "a/.dot.zylkrin" })
        writePreset (entry);

    writePreset ("a/Upper.ZYLKRIN");
    writePreset ("a/other.txt");
    // A directory whose name ends in the extension must not be taken for a preset, and other.txt
    // must not be picked up either.
    root.getChildFile ("a/folder.zylkrin").createDirectory();

    scan();

    // Files sort by folder first, then by name within the folder, ignoring case and comparing
    // digit runs as numbers. So .hidden comes before a, ".dot" before "Item" before "Upper", and
    // "pad 2" before "Pad 10".
    EXPECT_EQ (namesOf (list->allPresets), juce::StringArray ({ "h", ".dot", "Item", "Upper", "pad 2", "Pad 10", "x" }));

    // Each record's fileIndex equals its position in allPresets, which is what the shown rows
    // point back through.
    for (int i = 0; i < list->allPresets.size(); ++i)
        EXPECT_EQ (list->allPresets[i].fileIndex, i);

    // With no filter set, the shown rows are all records in the same order.
    EXPECT_EQ (namesOf (list->shownPresets), namesOf (list->allPresets));
}

TEST_F (PresetScanTest, LoadListReadsExactlyTheGivenFiles)
{
    const auto first = writePreset ("Bank/First.zylkrin");
    writePreset ("Bank/NotGiven.zylkrin");
    const auto missing = root.getChildFile ("Bank/Missing.zylkrin");

    // The given order is kept, not sorted, and a file that does not exist still gets a record with
    // soundbank Bank taken from its folder. NotGiven in the same folder is never read.
    list->loadList ({ missing, first });
    finishScan();

    EXPECT_EQ (namesOf (list->allPresets), juce::StringArray ({ "Missing", "First" }));
    EXPECT_EQ (recordNamed ("Missing").soundbankKey, "Bank");
}

TEST_F (PresetScanTest, AMissingRootGivesAnEmptyList)
{
    root.deleteRecursively();
    scan();
    EXPECT_TRUE (list->allPresets.isEmpty());
    // The scan does not create the missing root.
    EXPECT_FALSE (root.exists());
}

//==============================================================================
TEST_F (PresetScanTest, FavouritesMatchTheUniqueStringIgnoringCaseWithAnyLineEnds)
{
    writePreset ("Bank/Pad/Warm.zylkrin");
    writePreset ("Bank/Pad/Cold.zylkrin");
    writePreset ("Bank/Lead/Sharp.zylkrin");
    writePreset ("Root.zylkrin");
    writePreset ("Elsewhere/Moved.zylkrin", "soundbank=\"Real\" tags=\"first second\"");

    // The same three entries, written with CRLF, LF with a trailing newline, and bare CR line
    // ends, and in other letter cases than the records. "REAL FIRST MOVED" matches Moved, whose
    // soundbank and first tag come from its attributes, not from its Elsewhere folder.
    const char* fileTexts[] = {
        "bank pad warm\r\n  Root\r\nREAL FIRST MOVED",
        "bank pad warm\n  Root\nREAL FIRST MOVED\n",
        "bank pad warm\r  Root\rREAL FIRST MOVED",
    };

    for (const auto* text : fileTexts)
    {
        // Line ends are escaped so the trace stays on one readable line.
        SCOPED_TRACE (juce::String (text).replace ("\r", "\\r").replace ("\n", "\\n"));
        favoritesFile().replaceWithText (text, false, false, nullptr);
        scan();

        EXPECT_TRUE (recordNamed ("Warm").isFavorite);
        EXPECT_TRUE (recordNamed ("Root").isFavorite);
        EXPECT_TRUE (recordNamed ("Moved").isFavorite) << "the key comes from the file's own attributes";
        EXPECT_FALSE (recordNamed ("Cold").isFavorite);
        EXPECT_FALSE (recordNamed ("Sharp").isFavorite);
    }
}

TEST_F (PresetScanTest, PresetsSharingAUniqueStringShareTheirFavouriteEntry)
{
    writePreset ("A/B/C/Same.zylkrin");
    writePreset ("A B/C/Same.zylkrin");
    // A/B/C/Same gives key "A B" and tag "C". In A B/C/Same the first folder "A B" is the key and
    // "C" is the tag. Both come out as "A B C Same", so the one entry stars both records.
    favoritesFile().replaceWithText ("A B C Same", false, false, nullptr);

    scan();

    ASSERT_EQ (list->allPresets.size(), 2);
    EXPECT_TRUE (list->allPresets[0].isFavorite && list->allPresets[1].isFavorite);
}

TEST_F (PresetScanTest, StarClickWritesTheFavouritesFileWhichTheNextScanReads)
{
    writePreset ("Bank/Pad/Warm.zylkrin");
    writePreset ("Bank/Pad/Cold.zylkrin");
    writePreset ("Root.zylkrin");
    scan();

    const auto clickStar = [&] (const juce::String& name) {
        const int row = namesOf (list->shownPresets).indexOf (name);
        ASSERT_GE (row, 0);
        // Column 1 is the star cell, and each click toggles that row's favourite.
        clickCell (row, 1);
    };

    clickStar ("Warm");
    clickStar ("Root");
    // Entries are written in click order, separated by CRLF, with no line end after the last one.
    EXPECT_EQ (favoritesFile().loadFileAsString(), "Bank Pad Warm\r\n  Root");
    EXPECT_TRUE (recordNamed ("Warm").isFavorite);

    clickStar ("Warm");
    EXPECT_EQ (favoritesFile().loadFileAsString(), "  Root");

    clickStar ("Cold");
    // This scan reads only the file, so the stars below show what the clicks wrote, not what the
    // list held in memory.
    scan();
    EXPECT_TRUE (recordNamed ("Cold").isFavorite);
    EXPECT_TRUE (recordNamed ("Root").isFavorite);
    EXPECT_FALSE (recordNamed ("Warm").isFavorite);

    // No favourites: an empty file, no byte-order mark, no temporary file left behind.
    clickStar ("Cold");
    clickStar ("Root");
    // Once the last star is cleared the file is left at zero bytes rather than being deleted.
    EXPECT_EQ (favoritesFile().getSize(), 0);
    // Counts dot-named files directly in the root; none may remain from the write.
    EXPECT_EQ (root.findChildFiles (juce::File::findFiles, false, ".*").size(), 0);
}

// A preset the scan does not find may be back at the next one (a folder renamed for a moment, a drive
// not mounted): its entry stays.
TEST_F (PresetScanTest, FavouritesOfPresetsNotFoundAreKeptByTheNextWrite)
{
    writePreset ("Bank/Kept.zylkrin");
    writePreset ("Bank/Other.zylkrin");
    // "Bank  Kept" is key Bank, an empty tag and the name Kept. "Gone  Preset" matches no record
    // the scan finds.
    favoritesFile().replaceWithText ("Bank  Kept\r\nGone  Preset", false, false, nullptr);
    scan();

    clickCell (namesOf (list->shownPresets).indexOf ("Other"), 1);
    // The unmatched line survives the write, and the new entry is appended after the existing
    // ones.
    EXPECT_EQ (favoritesFile().loadFileAsString(), "Bank  Kept\r\nGone  Preset\r\nBank  Other");
}

// Two lists on one folder, as two instances' browsers on two tracks: each star changes its own line
// in the file as the other left it, and afterwards each list's stars show the file.
TEST_F (PresetScanTest, TwoListsOnOneFolderKeepEachOthersStars)
{
    writePreset ("Mine/Pads/Zed.zylkrin");
    writePreset ("Other/Keys/Beta.zylkrin");
    scan();
    // A second list on the same root writes the same favourites file as the fixture's list.
    ZylPresetListBox other (root.getFullPathName(), 1.0f);
    other.loadPresetFolder ("zylkrin");
    // The second list is scanned and its scan handed over by hand, as the fixture's scan() does
    // for the first list.
    ASSERT_TRUE (other.waitForScanJobs (60000));
    other.handleUpdateNowIfNeeded();

    // Finds a record's fileIndex by display name, or returns -1 when no record has that name.
    const auto indexOf = [] (const ZylPresetListBox& l, const char* name) {
        for (const auto& record : l.allPresets)
            if (record.displayName == name)
                return record.fileIndex;
        return -1;
    };

    other.setFavorite (indexOf (other, "Beta"), true);
    list->setFavorite (indexOf (*list, "Zed"), true);
    // The second write still holds Beta, so list's write started from the file as other left it
    // rather than from list's own stars.
    EXPECT_EQ (favoritesFile().loadFileAsString(), "Other Keys Beta\r\nMine Pads Zed");
    // Beta was starred only through other, yet list's record shows it after list's own write.
    EXPECT_TRUE (recordNamed ("Beta").isFavorite) << "the stars show what the file holds";

    other.setFavorite (indexOf (other, "Beta"), false);
    EXPECT_EQ (favoritesFile().loadFileAsString(), "Mine Pads Zed");
    // Neither list reported a problem with the shared file.
    EXPECT_TRUE (list->favoritesProblem.isEmpty() && other.favoritesProblem.isEmpty());
}

TEST_F (PresetScanTest, NoFavouritesWriteWithoutATakenOverScan)
{
    writePreset ("Bank/Kept.zylkrin");
    const juce::String original ("Bank  Kept");
    favoritesFile().replaceWithText (original, false, false, nullptr);

    const std::map<juce::String, juce::String> move { { "Bank  Kept", "Bank  Moved" } };
    // No scan has been taken over yet, so this move must leave the file untouched.
    list->moveFavorites (move);
    EXPECT_EQ (favoritesFile().loadFileAsString(), original) << "before the first scan";

    scan();
    // Each file read sleeps 50 ms, which keeps the new scan running while the move below is tried.
    list->beforeReadingPresetFile = [] (int) { juce::Thread::sleep (50); };
    list->loadPresetFolder ("zylkrin");
    list->moveFavorites (move);
    EXPECT_EQ (favoritesFile().loadFileAsString(), original) << "while a new scan runs";

    finishScan();
    list->moveFavorites (move);
    // Only with a finished scan taken over does the move rewrite the entry to its new key.
    EXPECT_EQ (favoritesFile().loadFileAsString(), "Bank  Moved");
}
} // namespace
