// SPDX-License-Identifier: GPL-3.0-or-later
// Preset folders as careless users and old archives leave them: names that are not UTF-8, folder
// links to "/" and other huge trees, and trees deeper than a click may read. Every walk (the menu,
// the arrows, the browser's scan, the start-up preset and the framework's own listing) lists the good
// presets, skips what it cannot name, and finishes.
#include "filesystem/FileSystemName.h"
#include "filesystem/PresetFolderTree.h"
#include "presets/PopupMenuPresets.h"
#include "presets/PresetFileFinder.h"
#include "tests/unit/PresetFolderFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
struct NameCase
{
    const char* name;
    std::string bytes;
    bool wellFormed;
};

// Latin-1 names as an old archive unpacks them, and every other way UTF-8 goes wrong.
const std::vector<NameCase> nameCases {
    { "ascii", "Pad 2", true },
    { "twoByte", "Voil\xc3\xa0 deux", true },
    { "threeByte", "\xe9\x9f\xb3\xe8\x89\xb2", true },
    { "fourByte", "\xf0\x9f\x8e\xb9 Keys", true },
    { "highestCodePoint", "\xf4\x8f\xbf\xbf", true },
    { "latin1InTheMiddle", "Voil\xe0 deux", false },
    { "latin1First", "\xc0 la carte", false },
    { "latin1Last", "Caf\xe9", false },
    { "brokenFourByte", "\xf0\x28\x8c\x28", false },
    { "strayContinuation", "a\x80z", false },
    { "overlongZero", "a\xc0\x80z", false },
    { "overlongSlash", "\xe0\x80\xaf", false },
    { "overlongFourByte", "\xf0\x8f\xbf\xbf", false },
    { "surrogate", "\xed\xa0\x80", false },
    { "aboveUnicode", "\xf4\x90\x80\x80", false },
    { "leadAboveF4", "\xf5\x80\x80\x80", false },
    { "truncatedAtTheEnd", "ab\xe2\x82", false },
};

class FileSystemNames : public ::testing::TestWithParam<NameCase>
{};

TEST_P (FileSystemNames, OnlyWellFormedUtf8BecomesAString)
{
    const auto& c = GetParam();
    const auto text = FileSystemName::toString (c.bytes);

    EXPECT_EQ (FileSystemName::isWellFormedUtf8 (c.bytes.data(), c.bytes.size()), c.wellFormed);
    ASSERT_EQ (text.has_value(), c.wellFormed);

    if (c.wellFormed)
    {
        EXPECT_EQ (text->toStdString(), c.bytes) << "the string gives back the same bytes";
    }
}

INSTANTIATE_TEST_SUITE_P (Names, FileSystemNames, ::testing::ValuesIn (nameCases),
                          [] (const auto& nameCase) { return std::string (nameCase.param.name); });

TEST (FileSystemNamesZero, AZeroByteIsNoPartOfAName)
{
    const std::string withZero ("a\0b", 3);
    EXPECT_FALSE (FileSystemName::isWellFormedUtf8 (withZero.data(), withZero.size()));
}

// Creates a file or a folder whose name is the raw bytes, below the folder.
void createRaw (const juce::File& folder, const std::string& bytes, bool asFolder, const char* text = "x")
{
    const auto path = folder.getFullPathName().toStdString() + "/" + bytes;

    if (asFolder)
    {
        ASSERT_EQ (::mkdir (path.c_str(), 0755), 0) << path;
        return;
    }

    const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE (fd, 0) << path;
    ASSERT_EQ (::write (fd, text, std::strlen (text)), (ssize_t) std::strlen (text));
    ::close (fd);
}

const char* const presetText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<ZYL-Krin version=\"3\" volume=\"0.125\"><midimap/></ZYL-Krin>\n";

// A preset folder whose every malformed name is a preset file, a folder holding a preset and a
// "default" preset's folder, beside good presets that every walk must still find.
class BadNamesInThePresetFolder : public PresetFolderFixture
{
protected:
    BadNamesInThePresetFolder()
    {
        makeTree ({ "Good/Fine.zylkrin", utf8 ("Good/Voil\xc3\xa0 deux.zylkrin") });

        for (const auto& c : nameCases)
        {
            if (c.wellFormed)
                continue;

            createRaw (presetRoot(), c.bytes + ".zylkrin", false, presetText);
            createRaw (presetRoot(), c.bytes, true);
            createRaw (presetRoot().getChildFile ("Good"), c.bytes + ".zylkrin", false, presetText);
            const auto badFolder = presetRoot().getFullPathName() + "/" + juce::String (c.name);
            juce::File (badFolder).createDirectory();
            createRaw (juce::File (badFolder), c.bytes, true);
            createRaw (juce::File (badFolder), c.bytes + "/default.zylkrin", false, presetText);
        }
    }

    juce::StringArray relativePaths (const juce::Array<juce::File>& files) const
    {
        juce::StringArray paths;
        for (const auto& file : files)
            paths.add (file.getRelativePathFrom (presetRoot()));
        return paths;
    }

    const juce::StringArray goodPresets { "Good/Fine.zylkrin", utf8 ("Good/Voil\xc3\xa0 deux.zylkrin") };
};

TEST_F (BadNamesInThePresetFolder, TheArrowsWalkListsOnlyTheGoodPresets)
{
    EXPECT_EQ (relativePaths (PresetFolderTree::allPresetFilesBelow (presetRoot(), "zylkrin")), goodPresets);
}

TEST_F (BadNamesInThePresetFolder, TheBrowsersScanListsOnlyTheGoodPresets)
{
    EXPECT_EQ (relativePaths (PresetFileFinder::findAll (presetRoot(), "zylkrin")), goodPresets);
}

TEST_F (BadNamesInThePresetFolder, TheMenuListsOnlyTheGoodPresetsAndLoadsThem)
{
    juce::PopupMenu menu;
    std::map<int, juce::String> itemPaths;
    int calls = 0, items = 0;
    PopupMenuPresets::addFilesToMenu (&menu, itemPaths, presetRoot().getFullPathName(), "zylkrin", {}, calls, items);

    juce::StringArray listed;
    for (const auto& [id, itemPath] : itemPaths)
        listed.add (juce::File (itemPath).getRelativePathFrom (presetRoot()));

    EXPECT_EQ (listed, goodPresets);
    processor->loadPreset (juce::File (itemPaths.rbegin()->second), false);
    EXPECT_EQ (processor->getProgramNameInternal(), utf8 ("Voil\xc3\xa0 deux"));
}

// The framework's own listing, which its file browser (the save dialog's fallback) uses too.
TEST_F (BadNamesInThePresetFolder, TheFrameworksListingSkipsTheBadNames)
{
    const auto found = presetRoot().findChildFiles (juce::File::findFilesAndDirectories, true, "*");

    for (const auto& file : found)
    {
        const auto bytes = file.getFullPathName().toStdString();
        EXPECT_TRUE (FileSystemName::isWellFormedUtf8 (bytes.data(), bytes.size())) << bytes;
    }

    juce::StringArray presets;
    for (const auto& file : found)
        if (file.hasFileExtension ("zylkrin"))
            presets.add (file.getRelativePathFrom (presetRoot()));

    presets.sort (false);
    EXPECT_EQ (presets, goodPresets);
}

// Only a "default" preset in a folder whose name is not UTF-8 exists: nothing is loaded, nothing breaks.
TEST_F (BadNamesInThePresetFolder, StartUpSkipsADefaultPresetItCannotName)
{
    processor = std::make_unique<ZylAudioProcessor>();

    EXPECT_EQ (processor->getProgramNameInternal(), "Default");
    EXPECT_EQ (processor->getProgramFullPath(), "");
}

TEST_F (BadNamesInThePresetFolder, StartUpFindsTheDefaultPresetBesideTheBadNames)
{
    createRaw (presetRoot().getChildFile ("Good"), "default.zylkrin", false, presetText);
    processor = std::make_unique<ZylAudioProcessor>();

    EXPECT_EQ (processor->getProgramFullPath(), path ("Good/default.zylkrin"));
    EXPECT_EQ (volume(), 0.125f);
}

// A folder whose only subfolder's name is not UTF-8 is organised already: no factory presets.
TEST (FactoryPresetsBesideABadName, AFolderWithABadNameCountsAsASubfolder)
{
    ScopedTestHome home;
    ASSERT_TRUE (home.settingsPresetFolder().createDirectory());
    createRaw (home.settingsPresetFolder(), "\xc0 la carte", true);

    ZylAudioProcessor processor;

    EXPECT_FALSE (home.settingsPresetFolder().getChildFile ("ZYL").exists());
}

// Links that lead back into the walk ("/", the home folder with a Wine prefix's link to "/") are not
// followed; links into huge trees of the system's own (/proc, /usr) are followed within the folder
// budget. Either way the start-up search finishes, and it finds the preset that lies in the tree (the
// huge trees' links sort after it: ahead of it they would spend the budget, as in the menu).
struct LinkCase
{
    const char* name;
    const char* target; // "~" for the home folder
    const char* linkName;
};

class StartUpSearchWithLinks : public PresetFolderFixture, public ::testing::WithParamInterface<LinkCase>
{};

TEST_P (StartUpSearchWithLinks, FinishesAndLoadsTheDefaultPresetOfTheTree)
{
    const juce::String target (GetParam().target);
    const auto targetFolder = target == "~" ? home.get() : juce::File (target);

    if (target == "~")
    {
        const auto dosDevices = home.get().getChildFile (".wine/dosdevices");
        ASSERT_TRUE (dosDevices.createDirectory());
        ASSERT_TRUE (juce::File ("/").createSymbolicLink (dosDevices.getChildFile ("z:"), true));
    }

    ASSERT_TRUE (targetFolder.createSymbolicLink (presetRoot().getChildFile (GetParam().linkName), true));
    makeEntry ("Mine/default.zylkrin", 0.125f);

    processor = std::make_unique<ZylAudioProcessor>();

    EXPECT_EQ (processor->getProgramFullPath(), path ("Mine/default.zylkrin"));
    EXPECT_EQ (volume(), 0.125f);
}

INSTANTIATE_TEST_SUITE_P (Links, StartUpSearchWithLinks,
                          ::testing::Values (LinkCase { "root", "/", "A link" }, LinkCase { "homeWithWine", "~", "A link" },
                                             LinkCase { "proc", "/proc", "Z link" }, LinkCase { "usr", "/usr", "Z link" }),
                          [] (const auto& linkCase) { return std::string (linkCase.param.name); });

// The start-up search reads the folders in the menu's order and stops where the menu's budget ends:
// the top folder and 1000 subfolders.
class StartUpSearchBudget : public PresetFolderFixture
{
protected:
    // Folders 0000 to 1000 below the top folder; the one at the given place holds the default preset.
    void makeFoldersWithDefaultIn (int place)
    {
        for (int i = 0; i <= 1000; ++i)
            ASSERT_TRUE (presetRoot().getChildFile (juce::String (i).paddedLeft ('0', 4)).createDirectory());

        makeEntry (juce::String (place).paddedLeft ('0', 4) + "/default.zylkrin", 0.125f);
    }
};

TEST_F (StartUpSearchBudget, TheThousandthSubfolderIsRead)
{
    makeFoldersWithDefaultIn (999);
    processor = std::make_unique<ZylAudioProcessor>();
    EXPECT_EQ (volume(), 0.125f);
}

TEST_F (StartUpSearchBudget, TheThousandAndFirstSubfolderIsNot)
{
    makeFoldersWithDefaultIn (1000);
    processor = std::make_unique<ZylAudioProcessor>();
    EXPECT_EQ (processor->getProgramFullPath(), "");
}

// The listing knows each subfolder as the folder it is, a link by the folder it leads to, without a
// path string for either.
TEST (PresetFolderListing, EachSubfolderIsKnownByTheFolderItIs)
{
    ScopedTestHome home;
    const auto folder = home.get().getChildFile ("top");
    ASSERT_TRUE (folder.getChildFile ("Plain").createDirectory());
    ASSERT_TRUE (home.get().getChildFile ("elsewhere").createDirectory());
    ASSERT_TRUE (home.get().getChildFile ("elsewhere").createSymbolicLink (folder.getChildFile ("Linked"), true));

    const auto listing = PresetFolderTree::listFolder (folder, [] (const juce::String&) { return true; });

    ASSERT_EQ (listing.subfolders.size(), 2u);
    EXPECT_EQ (listing.subfolders[0].folder.getFileName(), "Linked");
    EXPECT_TRUE (listing.subfolders[0].isLink);
    EXPECT_TRUE (listing.subfolders[0].id == PresetFolderTree::idOf (home.get().getChildFile ("elsewhere")));
    EXPECT_FALSE (listing.subfolders[1].isLink);
    EXPECT_TRUE (listing.subfolders[1].id == PresetFolderTree::idOf (folder.getChildFile ("Plain")));
    EXPECT_TRUE (listing.subfolders[1].id.has_value());
}

// 1000 nested folders with a preset each: the browser's scan lists every one.
TEST (DeepPresetTree, EveryLevelIsListed)
{
    ScopedTestHome home;
    auto folder = home.get().getChildFile ("deep");
    juce::StringArray expected;

    for (int level = 0; level < 1000; ++level)
    {
        folder = folder.getChildFile ("d");
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (folder.getChildFile ("p.zylkrin").replaceWithText (presetText));
        expected.add (folder.getChildFile ("p.zylkrin").getFullPathName());
    }

    juce::StringArray found;
    for (const auto& file : PresetFileFinder::findAll (home.get().getChildFile ("deep"), "zylkrin"))
        found.add (file.getFullPathName());

    found.sort (false);
    expected.sort (false);
    EXPECT_EQ (found, expected);
}
// A store of folders L0..Ln outside the preset folder, each holding one preset and two links, X and Y,
// to the next, reached by one link from the preset folder: 2^n paths of links lead to Ln. Every walk
// reads each real folder once and lists each preset once; the walk that fails this would read the
// deepest folders thousands of times, so the count of readings is capped at a multiple of the right one.
class ForkingLinks : public PresetFolderFixture, public ::testing::WithParamInterface<int>
{
protected:
    int depth() const { return GetParam(); }
    int realFolders() const { return depth() + 2; } // the preset folder and L0..Ln

    void SetUp() override
    {
        const auto store = home.get().getChildFile ("store");

        for (int level = 0; level <= depth(); ++level)
        {
            const auto folder = store.getChildFile ("L" + juce::String (level));
            ASSERT_TRUE (folder.createDirectory());
            ASSERT_TRUE (folder.getChildFile ("P" + juce::String (level) + ".zylkrin").replaceWithText (presetText));

            if (level > 0)
            {
                for (const auto* link : { "X", "Y" })
                    ASSERT_TRUE (folder.createSymbolicLink (store.getChildFile ("L" + juce::String (level - 1)).getChildFile (link), true));
            }
        }

        ASSERT_TRUE (store.getChildFile ("L0").createSymbolicLink (presetRoot().getChildFile ("store"), true));
    }

    // The presets' names in the order listed; each must come once, P0 to Pn.
    juce::StringArray expectedNames() const
    {
        juce::StringArray names;
        for (int level = 0; level <= depth(); ++level)
            names.add ("P" + juce::String (level));
        return names;
    }

    static juce::StringArray namesOf (const juce::Array<juce::File>& files)
    {
        juce::StringArray names;
        for (const auto& file : files)
            names.add (file.getFileNameWithoutExtension());
        return names;
    }
};

TEST_P (ForkingLinks, TheWalkReadsEachRealFolderOnce)
{
    int readings = 0;
    juce::Array<juce::File> found;
    const PresetFolderTree::WalkLimits limits { PresetFolderTree::unlimitedFolderListings,
                                                [&readings, cap = 10 * realFolders()] { return readings >= cap; } };

    PresetFolderTree::walk (presetRoot(), PresetFolderTree::extensionFilter ("zylkrin"), limits,
                            [&] (const juce::Array<juce::File>& files) {
                                ++readings;
                                found.addArray (files);
                                return true;
                            });

    EXPECT_EQ (readings, realFolders());
    EXPECT_EQ (namesOf (found), expectedNames());
}

TEST_P (ForkingLinks, TheScanTheArrowsAndTheMenuListEachPresetOnce)
{
    int askedToStop = 0;
    const auto scanned = PresetFileFinder::findAll (presetRoot(), "zylkrin",
                                                    [&askedToStop, cap = 10 * realFolders()] { return ++askedToStop > cap; });
    EXPECT_EQ (namesOf (scanned), expectedNames());

    const auto forArrows = PresetFolderTree::allPresetFilesBelow (presetRoot(), "zylkrin");
    EXPECT_EQ (namesOf (forArrows), expectedNames());

    juce::PopupMenu menu;
    std::map<int, juce::String> itemPaths;
    int callCounter = 0, itemCounter = 0;
    PopupMenuPresets::addFilesToMenu (&menu, itemPaths, presetRoot().getFullPathName(), "zylkrin", {}, callCounter,
                                      itemCounter);
    juce::StringArray menuNames;
    for (const auto& [id, itemPath] : itemPaths)
        menuNames.add (juce::File (itemPath).getFileNameWithoutExtension());

    EXPECT_EQ (callCounter, realFolders());
    EXPECT_EQ (menuNames, expectedNames());
}

INSTANTIATE_TEST_SUITE_P (Depths, ForkingLinks, ::testing::Values (1, 2, 8, 16, 18));

} // namespace
