// SPDX-License-Identifier: GPL-3.0-or-later
// The preset menu: its items, ids, labels and ticks over a table of folder trees, the budget of folder
// listings, what a choice does, and folder trees that are broken or hostile.
#include "presets/PopupMenuPresets.h"
#include "presets/PresetFileFinder.h"
#include "presets/ZylPresetPopupMenu.h"
#include "processor/ZylConstants.h"
#include "tests/unit/PresetFolderFixture.h"
#include "tests/unit/RecordingOpener.h"
#include "tests/unit/RunWithoutRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace
{
// The menu as text: "id:label" per item, "*" after a ticked entry, "label{...}" per submenu with "!"
// before the brace when the submenu is greyed out, "|" between entries, "--" for a separator.
juce::String describe (const juce::PopupMenu& menu)
{
    // Collects one text entry per item of this menu level; submenu levels are described by the
    // recursive call below and wrapped in braces, so the nesting depth shows in the text.
    juce::StringArray entries;

    // Walks only the items at this level. For a ticked, enabled submenu "Bass" holding items 102
    // and 103, the entry becomes "Bass*{102:Deep|103:Sub}".
    for (juce::PopupMenu::MenuItemIterator i (menu); i.next();)
    {
        const auto& item = i.getItem();
        juce::String entry;

        // Separators are handled first, so their id, text and tick never reach the entry.
        if (item.isSeparator)
            entry = "--";
        else if (item.subMenu != nullptr)
            entry << item.text << (item.isTicked ? "*" : "") << (item.isEnabled ? "" : "!") << "{"
                  << describe (*item.subMenu) << "}";
        else
            entry << item.itemID << ":" << item.text << (item.isTicked ? "*" : "") << (item.isEnabled ? "" : "!");

        entries.add (entry);
    }

    return entries.joinIntoString ("|");
}

// Every built menu starts with the show-folder item (id 4) and a separator, even when no preset is
// found. The tree and broken-folder cases compare against this bare header.
const juce::String header ("4:Show Presets Folder...|--");

class PresetPopupMenu : public PresetFolderFixture
{
protected:
    // Rebuilds the menu from the folder as it is at the time of the call, so a test can change the
    // files and call it again.
    juce::String menuText() { return describe (menu.getPopupMenu()); }

    // Built from the fixture's processor; the base class is constructed before this member, so the
    // processor already exists here.
    ZylPresetPopupMenu menu { processor.get() };
};

struct TreeCase
{
    const char* name;
    // Paths below the preset folder. An entry ending in "/" lays out a folder with no files, as
    // the empty-folder cases show.
    std::vector<const char*> tree;
    const char* current;  // relative to the preset folder; empty for no current preset
    const char* expected; // after the header
};

class PresetMenuTrees : public PresetPopupMenu, public ::testing::WithParamInterface<TreeCase>
{};
} // namespace

TEST_P (PresetMenuTrees, ListsIdsLabelsAndTicks)
{
    const auto& c = GetParam();
    layOut (c.tree, c.current);

    // The "|" joiner is added only for a non-empty expectation, so an empty tree must produce
    // exactly the header.
    EXPECT_EQ (menuText(), header + (utf8 (c.expected).isEmpty() ? "" : "|" + utf8 (c.expected)));
}

// Ids start at 100 and run depth-first: a folder's files come before its subfolders, and each
// subfolder is numbered fully before the next. In idsRunDepthFirst, top is 100, A's files 1 and 3
// are 101 and 102, A/X/2 is 103 and B/4 is 104. The lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P (Trees, PresetMenuTrees, ::testing::Values (TreeCase { "filesInNaturalOrderThenSubfolders", { "Pad 10.zylkrin", "Pad 2.zylkrin", "Bass/Sub.zylkrin", "Bass/Deep.zylkrin" }, "", "100:Pad 2|101:Pad 10|Bass{102:Deep|103:Sub}" }, TreeCase { "currentFileAndItsFoldersTicked", { "Pad.zylkrin", "Bass/Sub.zylkrin", "Bass/Low/Sub.zylkrin", "Keys/Sub.zylkrin" }, "Bass/Low/Sub.zylkrin", "100:Pad|Bass*{101:Sub|Low*{102:Sub*}}|Keys{103:Sub}" }, TreeCase { "idsRunDepthFirst", { "A/1.zylkrin", "A/X/2.zylkrin", "A/3.zylkrin", "B/4.zylkrin", "top.zylkrin" }, "", "100:top|A{101:1|102:3|X{103:2}}|B{104:4}" }, TreeCase { "emptyFolderGreyedAndNestedEmptyShown", { "Empty/", "Outer/Inner/" }, "", "Empty!{}|Outer{Inner!{}}" }, TreeCase { "otherExtensionsSkippedExtensionCaseIgnoredFolderPointKept", { "a.txt", "b.zylkrin.bak", "zylkrin", "C.ZYLKRIN", "v1.5 set/x.zylkrin" }, "", "100:C|v1.5 set{101:x}" }, TreeCase { "nonLatinNames", { "日本語/音色 2.zylkrin", "Ωmega.zylkrin" }, "日本語/音色 2.zylkrin", "100:Ωmega|日本語*{101:音色 2*}" }, TreeCase { "emptyFolderGivesOnlyTheHeader", {}, "", "" }),
                          [] (const auto& treeCase) { return std::string (treeCase.param.name); });

// The file tick compares names ignoring case, but folder ticks compare exactly. "BASS/sub.ZYLKRIN"
// therefore ticks Sub but not Bass, while "Bass/SUB.zylkrin" ticks both.
TEST_F (PresetPopupMenu, FileTickIgnoresCaseButFolderTickRespectsIt)
{
    makeTree ({ "Bass/Sub.zylkrin" });
    makeCurrent (presetRoot().getFullPathName() + "/BASS/sub.ZYLKRIN");
    EXPECT_EQ (menuText(), header + "|Bass{100:Sub*}");

    makeCurrent (presetRoot().getFullPathName() + "/Bass/SUB.zylkrin");
    EXPECT_EQ (menuText(), header + "|Bass*{100:Sub*}");
}

TEST_F (PresetPopupMenu, EveryItemMapsToItsFileAndTheMapIsRebuiltEachTime)
{
    makeTree ({ "b.zylkrin", "a.zylkrin", "S/c.zylkrin" });
    // Only the side effect is needed: building the menu refills itemPaths and currentPath.
    menu.getPopupMenu();
    EXPECT_EQ (menu.itemPaths, (std::map<int, juce::String> { { 100, path ("a.zylkrin") },
                                                              { 101, path ("b.zylkrin") },
                                                              { 102, path ("S/c.zylkrin") } }));

    // After a.zylkrin is removed, b takes id 100 and c takes 101. This shows that the map is
    // rebuilt from scratch and not merged with the previous build.
    presetRoot().getChildFile ("a.zylkrin").deleteFile();
    makeCurrent (path ("b.zylkrin"));
    menu.getPopupMenu();
    EXPECT_EQ (menu.itemPaths, (std::map<int, juce::String> { { 100, path ("b.zylkrin") }, { 101, path ("S/c.zylkrin") } }));
    EXPECT_EQ (menu.currentPath, path ("b.zylkrin"));
}

TEST_F (PresetPopupMenu, BudgetOfFolderListingsLeavesLaterSubfoldersEmpty)
{
    // 1003 subfolders, each with one preset: the top folder and the first 1000 are listed.
    for (int i = 0; i < 1003; ++i)
        makeEntry (juce::String::formatted ("F%04d/p.zylkrin", i));

    // Each visited folder adds one to the listing counter, and a folder is listed only while the
    // counter before its visit is at most 1000. The top folder uses the first listing, so F0000 to
    // F0999 are filled and F1000 to F1002 become empty submenus.
    const auto built = menu.getPopupMenu();
    int submenus = 0, filled = 0;

    for (juce::PopupMenu::MenuItemIterator i (built); i.next();)
        if (auto* submenu = i.getItem().subMenu.get())
        {
            ++submenus;
            filled += submenu->getNumItems() > 0 ? 1 : 0;
            // A submenu is greyed out exactly when it ended up with no items.
            EXPECT_EQ (i.getItem().isEnabled, submenu->getNumItems() > 0);
        }

    EXPECT_EQ (submenus, 1003);
    EXPECT_EQ (filled, 1000);
    EXPECT_EQ (menu.itemPaths.size(), 1000u);
    // The zero-padded names sort in creation order, so the last id belongs to the last folder
    // within the budget.
    EXPECT_EQ (menu.itemPaths.rbegin()->second, path ("F0999/p.zylkrin"));
}

TEST_F (PresetPopupMenu, CallCountersAreSharedAndTheBudgetStopsAtTheCall)
{
    makeTree ({ "x.zylkrin", "A/y.zylkrin" });
    std::map<int, juce::String> paths;
    juce::PopupMenu target;

    struct Case
    {
        int callsBefore;
        int callsAfter;
        size_t items;
    };
    // Each case traces the counter through the top folder and A. From 0, both are listed (0→1→2)
    // and give two items. From 1000, the top folder is listed (→1001) but A is not (→1002), giving
    // one item. From 1001 or 5000, the top folder itself is over the budget, its subfolders are
    // never visited, and the counter rises by one.
    for (const auto c : { Case { 0, 2, 2 }, Case { 1000, 1002, 1 }, Case { 1001, 1002, 0 }, Case { 5000, 5001, 0 } })
    {
        // The item counter starts at 7 to show that new ids are taken as 100 plus that counter,
        // hence the first id 107 checked below.
        int calls = c.callsBefore, items = 7;
        paths.clear();
        PopupMenuPresets::addFilesToMenu (&target, paths, presetRoot().getFullPathName(), "zylkrin", {}, calls, items);
        EXPECT_EQ (calls, c.callsAfter) << c.callsBefore;
        EXPECT_EQ (paths.size(), c.items) << c.callsBefore;
        EXPECT_EQ (items, 7 + (int) c.items) << c.callsBefore;
        if (! paths.empty())
        {
            EXPECT_EQ (paths.begin()->first, 107);
        }
    }

    int calls = 0, items = 0;
    // An empty folder path is rejected before any listing is counted.
    PopupMenuPresets::addFilesToMenu (&target, paths, {}, "zylkrin", {}, calls, items);
    EXPECT_EQ (calls, 0);
}

TEST_F (PresetPopupMenu, ChoosingAnItemLoadsTheFileOfTheLastBuild)
{
    makeEntry ("a.zylkrin", 0.1f);
    makeEntry ("b.zylkrin", 0.9f);
    menu.getPopupMenu();

    // Natural order puts a first, so 101 is b; the choice loads b's values and names the program
    // after the file without its extension.
    menu.optionsMenuCallback (101);
    EXPECT_EQ (processor->getProgramFullPath(), path ("b.zylkrin"));
    EXPECT_EQ (processor->getProgramNameInternal(), "b");
    EXPECT_NEAR (volume(), 0.9f, 1.0e-6f);

    menu.optionsMenuCallback (100);
    EXPECT_EQ (processor->getProgramFullPath(), path ("a.zylkrin"));
    EXPECT_NEAR (volume(), 0.1f, 1.0e-6f);
}

TEST_F (PresetPopupMenu, DismissingOrUnknownIdsChangeNothing)
{
    makeEntry ("a.zylkrin", 0.1f);
    menu.getPopupMenu();
    makeCurrent ("/somewhere/else.zylkrin");

    // These are the dismiss id 0, small ids that are not the show-folder item, ids above the
    // single mapped item, and a negative id. None is in itemPaths, so the current path set just
    // before stays as it is.
    for (const int id : { 0, 1, 3, 5, 99, 101, 4711, -1 })
    {
        menu.optionsMenuCallback (id);
        EXPECT_EQ (processor->getProgramFullPath(), "/somewhere/else.zylkrin") << id;
    }

    EXPECT_EQ (menu.itemPaths.size(), 1u);
}

TEST_F (PresetPopupMenu, ShowFolderHandsTheFolderToTheDesktopOpener)
{
    const RecordingOpener opener (home.get().getChildFile ("opener"));
    menu.optionsMenuCallback (PopupMenuPresets::showPresetsFolderItemId);
    // The URL the opener receives must be the escaped form produced by openerSafeUrl, not the raw
    // path.
    EXPECT_EQ (opener.opened (5000), ZylPresetPopupMenu::openerSafeUrl (presetRoot()));
}

TEST_F (PresetPopupMenu, ShowFolderWithTheFolderMissingDoesNothing)
{
    const RecordingOpener opener (home.get().getChildFile ("opener"));
    removePresetFolders();
    menu.optionsMenuCallback (PopupMenuPresets::showPresetsFolderItemId);
    // An empty record means the opener was never started. The next check shows the choice does not
    // recreate the folder.
    EXPECT_EQ (opener.opened (500), "");
    EXPECT_FALSE (presetRoot().exists());
}

TEST (PresetFolderOpener, UrlCarriesNoCharacterTheShellReadsInsideQuotes)
{
    struct Case
    {
        const char* folder;
        const char* url;
    };
    for (const auto& c : { Case { "/tmp/presets", "file:///tmp/presets/" },
                           Case { "/tmp/a b/$(touch x)/`y`/\"z\"\\", "file:///tmp/a%20b/%24%28touch%20x%29/%60y%60/%22z%22%5C/" },
                           Case { "/tmp/日本", "file:///tmp/%E6%97%A5%E6%9C%AC/" },
                           Case { "/", "file:///" } })
        EXPECT_EQ (ZylPresetPopupMenu::openerSafeUrl (juce::File (utf8 (c.folder))), c.url);
}

TEST_F (PresetPopupMenu, BrokenFoldersGiveOnlyTheHeader)
{
    // Missing, a file in the folder's place, and a relative path.
    removePresetFolders();
    EXPECT_EQ (menuText(), header);

    // A plain file where the folder should be is handled like a missing folder.
    presetRoot().replaceWithText ("not a folder");
    EXPECT_EQ (menuText(), header);

    std::map<int, juce::String> paths;
    juce::PopupMenu target;
    int calls = 0, items = 0;
    // A relative folder path adds nothing and uses none of the listing budget.
    PopupMenuPresets::addFilesToMenu (&target, paths, "relative/presets", "zylkrin", {}, calls, items);
    EXPECT_EQ (target.getNumItems(), 0);
    EXPECT_EQ (calls, 0);
}

TEST_F (PresetPopupMenu, UnreadableSubfolderContributesNothing)
{
    makeTree ({ "a.zylkrin", "Locked/b.zylkrin" });
    // The tree is handed to the check user and the test runs without root, so that mode 0 really
    // blocks the listing. The locked folder still shows, as an empty greyed submenu.
    giveToCheckUser (home.get());
    chmod (presetRoot().getChildFile ("Locked").getFullPathName().toRawUTF8(), 0);
    runWithoutRoot ([this] { EXPECT_EQ (menuText(), header + "|100:a|Locked!{}"); });
    // Permissions are restored afterwards so the fixture can delete the folder.
    chmod (presetRoot().getChildFile ("Locked").getFullPathName().toRawUTF8(), 0755);
}

TEST_F (PresetPopupMenu, LinkLoopsAndFoldersReadBeforeAreShownAsEmptySubmenus)
{
    makeTree ({ "a.zylkrin", "X/x.zylkrin", "Y/y.zylkrin" });
    // Four links are made: X/up leads to the preset folder, X/self to X, and X/toY and Y/toX are
    // relative links between the two siblings.
    presetRoot().createSymbolicLink (presetRoot().getChildFile ("X/up"), true);
    presetRoot().getChildFile ("X").createSymbolicLink (presetRoot().getChildFile ("X/self"), true);
    symlink ("../Y", presetRoot().getChildFile ("X/toY").getFullPathName().toRawUTF8());
    symlink ("../X", presetRoot().getChildFile ("Y/toX").getFullPathName().toRawUTF8());

    // Each folder is read once, where it lies: the links to X and Y stay empty submenus.
    EXPECT_EQ (menuText(), header + "|100:a|X{101:x|self!{}|toY!{}|up!{}}|Y{102:y|toX!{}}");
}

TEST_F (PresetPopupMenu, LinkOutOfTheTreeIsFollowed)
{
    makeTree ({ "a.zylkrin" });
    const auto elsewhere = home.get().getChildFile ("elsewhere");
    elsewhere.getChildFile ("Sub").createDirectory();
    elsewhere.getChildFile ("Sub/e.zylkrin").replaceWithText ("x");
    elsewhere.createSymbolicLink (presetRoot().getChildFile ("Linked"), true);

    EXPECT_EQ (menuText(), header + "|100:a|Linked{Sub{101:e}}");
    // The stored path goes through the link inside the preset folder, not to the link's target
    // outside it.
    EXPECT_EQ (menu.itemPaths[101], path ("Linked/Sub/e.zylkrin"));
}

// A link whose target lies in a folder named in Latin-1 ("Voil\xe0"): the folders are known without a
// path string, so the link and the folders below its target are read.
TEST_F (PresetPopupMenu, LinkIntoAForeignNamedFolderIsFollowed)
{
    makeTree ({ "a.zylkrin" });
    const auto elsewhere = home.get().getFullPathName().toStdString() + "/Voil\xe0";
    // Removed through its bytes with the link before the home folder goes: the framework's removal
    // takes names and link targets for UTF-8.
    const auto linked = presetRoot().getChildFile ("Linked").getFullPathName().toStdString();
    const auto removeElsewhere = [&linked] (const std::string* path) {
        ::unlink (linked.c_str());
        std::error_code ignored;
        std::filesystem::remove_all (*path, ignored);
    };
    // A unique_ptr with a custom deleter acts as a scope guard: the link and the Latin-1 folder
    // are removed on every exit from the test, including a failed ASSERT.
    const std::unique_ptr<const std::string, decltype (removeElsewhere)> removal (&elsewhere, removeElsewhere);
    ASSERT_EQ (::mkdir (elsewhere.c_str(), 0755), 0);
    ASSERT_EQ (::mkdir ((elsewhere + "/Sub").c_str(), 0755), 0);
    // The file is written under a plain ASCII name and then renamed through raw bytes, because the
    // non-UTF-8 folder name cannot be passed as a framework path string.
    ASSERT_TRUE (juce::File (home.get().getFullPathName() + "/x").replaceWithText ("x"));
    ASSERT_EQ (::rename ((home.get().getFullPathName() + "/x").toRawUTF8(), (elsewhere + "/Sub/e.zylkrin").c_str()), 0);
    ASSERT_EQ (::symlink (elsewhere.c_str(), presetRoot().getChildFile ("Linked").getFullPathName().toRawUTF8()), 0);

    EXPECT_EQ (menuText(), header + "|100:a|Linked{Sub{101:e}}");
}

TEST_F (PresetPopupMenu, VeryLongNamesAreListedAndLoaded)
{
    // 228 bytes, the most that still leaves room for the name of the temporary file a write goes through.
    const auto longName = juce::String::repeatedString (utf8 ("é"), 110) + ".zylkrin";
    // Fifteen folders of 200 "d"s each, each with its slash, make the preset's folder path 3015
    // bytes long.
    const auto deep = juce::String::repeatedString (juce::String::repeatedString ("d", 200) + "/", 15);
    makeEntry (deep + longName, 0.3f);

    menu.getPopupMenu();
    ASSERT_EQ (menu.itemPaths.size(), 1u);
    menu.optionsMenuCallback (100);
    EXPECT_NEAR (volume(), 0.3f, 1.0e-6f);
    // The program name is the file name up to its last dot.
    EXPECT_EQ (processor->getProgramNameInternal(), longName.upToLastOccurrenceOf (".", false, false));
}

TEST_F (PresetPopupMenu, FileVanishingBetweenBuildAndChoiceChangesNoValueAndWritesNothing)
{
    makeEntry ("a.zylkrin", 0.1f);
    makeEntry ("gone.zylkrin", 0.9f);
    menu.getPopupMenu();
    presetRoot().getChildFile ("gone.zylkrin").deleteFile();
    const float before = volume();
    const auto nameBefore = processor->getProgramNameInternal();

    // Id 101 was gone.zylkrin when the menu was built; the file no longer exists when it is
    // chosen.
    menu.optionsMenuCallback (101);
    EXPECT_EQ (volume(), before);
    EXPECT_EQ (processor->getProgramNameInternal(), nameBefore) << "the bar names a preset that was not loaded";
    EXPECT_FALSE (presetRoot().getChildFile ("gone.zylkrin").exists());
    // Only a.zylkrin is left, so the failed load neither recreated the file nor left any other
    // entry behind.
    EXPECT_EQ (presetRoot().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (PresetPopupMenu, OnlyRegularFilesArePresets)
{
    makeTree ({ "a.zylkrin" });
    // A named pipe with the preset extension must not be listed.
    ASSERT_EQ (mkfifo (path ("pipe.zylkrin").toRawUTF8(), 0600), 0);
    presetRoot().getChildFile ("nowhere").createSymbolicLink (presetRoot().getChildFile ("dangling.zylkrin"), true);
    presetRoot().getChildFile ("a.zylkrin").createSymbolicLink (presetRoot().getChildFile ("linked.zylkrin"), true);

    // The pipe and the dangling link are left out, while a link to a regular file is listed under
    // the link's own name.
    EXPECT_EQ (menuText(), header + "|100:a|101:linked");
}

// Sorting from the separator after the shared folder gives the order of the full paths: natural,
// letters ignoring case, ties by the exact text.
TEST (PresetFolderOrder, SortingFromTheSharedFolderKeepsTheOrderOfTheFullPaths)
{
    // The folder name itself contains a space and a number, so sorting relative to the folder must
    // still give the same order as sorting the full paths.
    const juce::File folder ("/tmp/presets 10");
    juce::Array<juce::File> files;
    for (const auto* name : { "Pad 10.zylkrin", "Pad 2.zylkrin", "pad 3.zylkrin", "Pad02.zylkrin", " Lead.zylkrin",
                              "Lead.zylkrin", "a b/x.zylkrin", "a/x.zylkrin", "a.b/x.zylkrin", "a0/x.zylkrin", "10/x.zylkrin",
                              "9/x.zylkrin", "Ω/x.zylkrin", "Z.zylkrin", "z.zylkrin", "007.zylkrin", "7.zylkrin" })
        files.add (folder.getChildFile (utf8 (name)));

    juce::StringArray expected;
    for (const auto& file : files)
        expected.add (file.getFullPathName());
    // The expected order sorts the full paths naturally ignoring case, and breaks ties by exact
    // comparison. The stable sort keeps the result independent of any further ties.
    std::stable_sort (expected.begin(), expected.end(), [] (const juce::String& a, const juce::String& b) {
        const auto natural = a.compareNatural (b, false);
        return natural != 0 ? natural < 0 : a.compare (b) < 0;
    });

    PresetFolderTree::sortNaturally (files, folder);
    juce::StringArray sorted;
    for (const auto& file : files)
        sorted.add (file.getFullPathName());

    EXPECT_EQ (sorted, expected);
}

// The menu, the arrows and the browser's scan take the same files as presets (the extension in any
// letter case) and list them in the same order: natural, letters ignoring case, ties by the exact text.
TEST_F (PresetPopupMenu, EveryWalkAgreesOnThePresetsAndTheirOrder)
{
    makeTree ({ "pad 9.zylkrin", "Pad 10.zylkrin", "a.zylkrin", "A.Zylkrin", "b.ZYLKRIN", "notes.txt", "zylkrin",
                "c.zylkrin.bak" });
    // "A.Zylkrin" precedes "a.zylkrin" because the two tie when case is ignored, and the exact
    // comparison then puts the uppercase letter first.
    const juce::StringArray expected { "A.Zylkrin", "a.zylkrin", "b.ZYLKRIN", "pad 9.zylkrin", "Pad 10.zylkrin" };

    const auto fileNames = [] (const juce::Array<juce::File>& files) {
        juce::StringArray names;
        for (const auto& file : files)
            names.add (file.getFileName());
        return names;
    };

    // Four walks (the finder, both folder-tree helpers and the menu) must agree on both the set of
    // presets and their order.
    EXPECT_EQ (fileNames (PresetFileFinder::findAll (presetRoot(), presetFileNameExtension)), expected);
    EXPECT_EQ (fileNames (PresetFolderTree::allPresetFilesBelow (presetRoot(), presetFileNameExtension)), expected);
    EXPECT_EQ (fileNames (PresetFolderTree::presetFilesIn (presetRoot(), presetFileNameExtension)), expected);
    EXPECT_EQ (menuText(), header + "|100:A|101:a|102:b|103:pad 9|104:Pad 10");
}
