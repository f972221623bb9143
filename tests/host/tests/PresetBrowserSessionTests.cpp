// SPDX-License-Identifier: GPL-3.0-or-later
// The preset browser through the built plug-ins, driven with real clicks and key presses. It opens
// from the toolbar's browser icon over the whole 602 x 472 page at its default scale of 0.75, so:
// the left column is 296 wide; the table (296, 0, 305, 442) has a 37-pixel header and rows 24 high,
// row r around y 49 + 24 r, its star column from x 296 to 326 and the names from 326; the info panel
// lies at (15, 44) with one field per 25-pixel row (soundbank, tags, author, description) starting
// at x 112; the search field at (48, 165, 192, 27); the soundbank chips start at (15, 237); SAVE sits
// at (221, 0, 75, 37) and RELOAD, OPEN FOLDER... and CLOSE along the bottom at y 441, from x 358,
// 420 and 533, CLOSE ending at 584 where the window's resize corner begins.
#include "BrowserPlaces.h"
#include "EditorSessionFixtures.h"

#include <sys/stat.h>

#include <fstream>
#include <map>

namespace
{
const std::string rightArrow = "273,19";
const std::string presetBar = "150,19";
const std::string saveIcon = "336,18";

// JUCE's own save dialog (the desktop has no native one under Xvfb) is 600 x 500, centred on the
// 1280 x 1024 screen at (340, 262), with its file name field along its bottom edge. The editor
// window sits at the screen's top-left corner, so editor places are screen places.
const std::string dialogFileNameField = "600,699";

class PresetBrowserSessionTest : public PresetBarSessionTest
{
protected:
    // The user's own presets in two soundbanks; the preset folder existing keeps the factory
    // presets out. In the table's order: A (Mine, volume 0.1), B (Mine, 0.9), C (Other, 0.5).
    void makeBankedPresets()
    {
        for (const auto& [path, volume] : { std::pair { "Mine/Pads/A", "0.1" }, std::pair { "Mine/Pads/B", "0.9" },
                                            std::pair { "Other/Keys/C", "0.5" } })
        {
            const auto file = presetFolder().getChildFile (juce::String (path) + ".zylkrin");
            ASSERT_TRUE (file.getParentDirectory().createDirectory());
            ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZYL-Krin version=\"3\" "
                                               "volume=\""
                                               + juce::String (volume) + "\"><midimap/></ZYL-Krin>\n"));
        }
    }

    juce::File bankedPreset (const char* path) const { return presetFolder().getChildFile (juce::String (path) + ".zylkrin"); }

    // Pixels of text: the bar's and the table's texts are light on dark grounds.
    static int brightPixels (const juce::Image& picture)
    {
        int bright = 0;

        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                bright += picture.getPixelAt (x, y).getBrightness() > 0.55f ? 1 : 0;

        return bright;
    }

    static bool samePixels (const juce::Image& first, const juce::Image& second)
    {
        for (int y = 0; y < first.getHeight(); ++y)
            for (int x = 0; x < first.getWidth(); ++x)
                if (first.getPixelAt (x, y) != second.getPixelAt (x, y))
                    return false;

        return first.getBounds() == second.getBounds();
    }

    // Every shown row draws its star (grey, or blue for a favourite) in the star column; below the
    // last row lies the panel's dark ground.
    static int shownRows (const juce::Image& picture)
    {
        int rows = 0;

        while (rows < 16 && picture.getPixelAt (313, 49 + 24 * rows).getBrightness() > 0.2f)
            ++rows;

        return rows;
    }
};

TEST_P (PresetBrowserSessionTest, TheBrowserIconShowsTheFactoryPresets)
{
    session ({ "--snapshot", path ("page.png"), "--click", browserIcon, "--snapshot", path ("browser.png") });

    const auto page = snapshot ("page.png"), browser = snapshot ("browser.png");
    EXPECT_EQ (page.getPixelAt (7, 120).getARGB(), 0xff0078ad) << "the page's blue ground before";
    EXPECT_EQ (browser.getPixelAt (7, 120).getARGB(), 0xff202020) << "the browser's info panel over it after";
    EXPECT_EQ (shownRows (browser), 14) << "the fourteen factory presets";
}

TEST_P (PresetBrowserSessionTest, AClickOnARowLoadsItsPreset)
{
    // The factory presets in natural order begin with Driver Soft, Extreme Lo Fi and Jitter Panic.
    const auto json = session ({ "--click", browserIcon, "--click", row (2) });

    expectValuesOf (presetFolder().getChildFile ("ZYL/Extreme/Jitter Panic.zylkrin"), json);
}

TEST_P (PresetBrowserSessionTest, TypingInTheSearchFieldNarrowsTheRows)
{
    const auto json = session ({ "--click", browserIcon, "--click", searchField, "--type", "drive", "--snapshot",
                                 path ("search.png"), "--click", row (0) });

    // Driver Soft, AM6070 Drive II, Drive Only, AM6070 Drive, Drive Medium and Drive Gentle, the
    // first of them in the table's order on top.
    EXPECT_EQ (shownRows (snapshot ("search.png")), 6);
    expectValuesOf (presetFolder().getChildFile ("ZYL/Extreme/Driver Soft.zylkrin"), json);
}

TEST_P (PresetBrowserSessionTest, ASoundbankChipFiltersTheRows)
{
    makeBankedPresets();
    const auto json = session ({ "--click", browserIcon, "--snapshot", path ("all.png"), "--click", firstSoundbankChip,
                                 "--snapshot", path ("mine.png"), "--click", row (1) });

    EXPECT_EQ (shownRows (snapshot ("all.png")), 3);
    EXPECT_EQ (shownRows (snapshot ("mine.png")), 2) << "the chips are sorted by label: Mine, then Other";
    EXPECT_NEAR (valueOf (json, volumeIndex), 0.9, 1.0e-6) << "B, the second row of Mine";
}

TEST_P (PresetBrowserSessionTest, TheStarMarksAFavouriteAndWritesTheFavouritesFile)
{
    makeBankedPresets();
    session ({ "--click", browserIcon, "--click", starOfRow (1), "--snapshot", path ("star.png") });

    const auto favourites = juce::StringArray::fromLines (presetFolder().getChildFile ("favorite.txt").loadFileAsString());
    EXPECT_EQ (favourites, juce::StringArray ("Mine Pads B"));

    const auto picture = snapshot ("star.png");
    const auto blueStar = picture.getPixelAt (313, 49 + 24);
    EXPECT_GT (blueStar.getBlue(), 200) << blueStar.toDisplayString (true);
    EXPECT_LT (blueStar.getRed(), 40) << blueStar.toDisplayString (true);
    EXPECT_EQ (picture.getPixelAt (313, 49).getRed(), picture.getPixelAt (313, 49).getBlue()) << "row A's star stays grey";
}

TEST_P (PresetBrowserSessionTest, EditingTheAuthorAndPressingSaveWritesItIntoTheFile)
{
    makeBankedPresets();
    session ({ "--click", browserIcon, "--click", row (0), "--click", authorField, "--type", "Somebody", "--click",
               saveButton });

    const auto edited = juce::parseXML (bankedPreset ("Mine/Pads/A"));
    ASSERT_NE (edited, nullptr);
    EXPECT_EQ (edited->getStringAttribute ("author"), "Somebody");
    EXPECT_NEAR (edited->getDoubleAttribute ("volume"), 0.1, 1.0e-6) << "the settings stay";

    const auto other = juce::parseXML (bankedPreset ("Mine/Pads/B"));
    ASSERT_NE (other, nullptr);
    EXPECT_FALSE (other->hasAttribute ("author"));
}

TEST_P (PresetBrowserSessionTest, CloseHidesThePanel)
{
    session ({ "--click", browserIcon, "--snapshot", path ("open.png"), "--click", closeButton, "--snapshot",
               path ("closed.png") });

    EXPECT_NE (snapshot ("open.png").getPixelAt (7, 120).getARGB(), 0xff0078ad);
    EXPECT_EQ (snapshot ("closed.png").getPixelAt (7, 120).getARGB(), 0xff0078ad) << "the page's blue ground again";
}

TEST_P (PresetBrowserSessionTest, TheSaveIconsDialogSavesANewPresetUnderATypedName)
{
    makeBankedPresets();
    const auto json = session ({ "--set", "Volume=0.25", "--click", saveIcon, "--click", dialogFileNameField, "--type",
                                 "Fresh\n" });

    // With no current preset file the dialog starts in the preset folder itself.
    const auto saved = juce::parseXML (presetFolder().getChildFile ("Fresh.zylkrin"));
    ASSERT_NE (saved, nullptr) << "no Fresh.zylkrin in " << presetFolder().getFullPathName();
    EXPECT_NEAR (saved->getDoubleAttribute ("volume"), 0.25, 1.0e-6);
    EXPECT_NEAR (valueOf (json, volumeIndex), 0.25, 1.0e-6);
}

// A preset file that appears after the first showing is listed only after RELOAD: closing the
// browser and opening it again keeps the first scan.
TEST_P (PresetBrowserSessionTest, ReloadRescansThePresetFolder)
{
    makeBankedPresets();
    session ({ "--click", browserIcon, "--click", closeButton, "--click", saveIcon, "--click", dialogFileNameField,
               "--type", "Fresh\n", "--click", browserIcon, "--snapshot", path ("before.png"), "--click", reloadButton,
               "--snapshot", path ("after.png") });

    ASSERT_TRUE (presetFolder().getChildFile ("Fresh.zylkrin").existsAsFile());
    EXPECT_EQ (shownRows (snapshot ("before.png")), 3);
    EXPECT_EQ (shownRows (snapshot ("after.png")), 4);
}

// Three presets of the user's own whose names sort otherwise than their paths: in the table's scan
// order Zed (Mine, volume 0.1), Alpha (Other, 0.9) and Beta (Other, 0.5); sorted by name Alpha, Beta,
// Zed. The preset bar's arrows walk them in scan order.
class PresetBrowserEditSessionTest : public PresetBrowserSessionTest
{
protected:
    void SetUp() override
    {
        PresetBrowserSessionTest::SetUp();

        for (const auto& [path, volume] : { std::pair { "Mine/Pads/Zed", "0.1" }, std::pair { "Other/Keys/Alpha", "0.9" },
                                            std::pair { "Other/Keys/Beta", "0.5" } })
        {
            const auto file = bankedPreset (path);
            ASSERT_TRUE (file.getParentDirectory().createDirectory());
            ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZYL-Krin version=\"3\" volume=\""
                                               + juce::String (volume) + "\"><midimap/></ZYL-Krin>\n"));
        }
    }

    juce::File zed() const { return bankedPreset ("Mine/Pads/Zed"); }

    // Every preset file with its bytes.
    std::map<juce::String, juce::MemoryBlock> presetFiles() const
    {
        std::map<juce::String, juce::MemoryBlock> contents;
        for (const auto& file : presetFolder().findChildFiles (juce::File::findFiles, true, "*.zylkrin"))
            file.loadFileAsData (contents[file.getRelativePathFrom (presetFolder())]);
        return contents;
    }

    // SAVE's left end, where nothing else of the name row is drawn.
    static juce::Colour savePixel (const juce::Image& picture) { return picture.getPixelAt (240, 4); }
};

const std::string nameHeader = "380,18";
const std::string scaleDownButton = "310,456";
const std::string scaleUpButton = "338,456";
const std::string openFolderButton = "480,456";
const std::string favouritesStar = "263,178";

TEST_P (PresetBrowserEditSessionTest, SaveAfterASortWritesOnlyThePresetTheFieldsShow)
{
    const auto before = presetFiles();

    // Zed is selected, then the sort puts Alpha into its row; the author goes into Zed alone. CLOSE
    // and the right arrow then load the preset after the processor's current one.
    const auto json = session ({ "--click", browserIcon, "--click", row (0), "--click", nameHeader, "--click",
                                 authorField, "--type", "Somebody", "--click", saveButton, "--click", closeButton,
                                 "--click", rightArrow });

    auto after = presetFiles();
    ASSERT_EQ (after.size(), before.size()) << "no preset file is renamed";
    after.erase ("Mine/Pads/Zed.zylkrin");
    auto othersBefore = before;
    othersBefore.erase ("Mine/Pads/Zed.zylkrin");
    EXPECT_TRUE (after == othersBefore) << "another preset file changed";

    const auto edited = juce::parseXML (zed());
    ASSERT_NE (edited, nullptr);
    EXPECT_EQ (edited->getStringAttribute ("author"), "Somebody");
    EXPECT_NEAR (edited->getDoubleAttribute ("volume"), 0.1, 1.0e-6);
    EXPECT_NEAR (valueOf (json, volumeIndex), 0.9, 1.0e-6) << "the arrow steps on from Zed to Alpha";
}

TEST_P (PresetBrowserEditSessionTest, AFailedSaveKeepsSaveAndTellsTheUser)
{
    ASSERT_TRUE (zed().setReadOnly (true));
    const auto before = presetFiles();

    session ({ "--click", browserIcon, "--click", row (0), "--snapshot", path ("selected.png"), "--click", authorField,
               "--type", "Somebody", "--snapshot", path ("typed.png"), "--click", saveButton, "--snapshot",
               path ("failed.png") });

    EXPECT_TRUE (presetFiles() == before) << "the read-only preset is left as it was";
    zed().setReadOnly (false);

    const auto selected = snapshot ("selected.png"), typed = snapshot ("typed.png"), failed = snapshot ("failed.png");
    EXPECT_NE (savePixel (typed), savePixel (selected)) << "SAVE shows after the edit";
    EXPECT_EQ (savePixel (failed), savePixel (typed)) << "and stays after the failed SAVE";

    // The message lies across the bottom of the table (296, 411, 305, 30), where it was empty before.
    for (const auto& [x, y] : { std::pair { 310, 413 }, std::pair { 590, 413 } })
    {
        // Drawn like the panel's other text buttons, whose ground SAVE shows too.
        EXPECT_EQ (failed.getPixelAt (x, y), savePixel (failed)) << "no message at " << x << "," << y;
        EXPECT_NE (failed.getPixelAt (x, y), typed.getPixelAt (x, y));
    }
}

TEST_P (PresetBrowserEditSessionTest, ButtonsAndChipsLeaveTheNameFieldAlone)
{
    // A stand-in desktop opener, so that OPEN FOLDER... opens nothing on the machine.
    const auto opener = files.file ("bin/xdg-open");
    ASSERT_TRUE (opener.getParentDirectory().createDirectory());
    ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\nexit 0\n", false, false, "\n"));
    ASSERT_TRUE (opener.setExecutePermission (true));
    const HostProcess::Environment environment {
        { "DISPLAY", display.name() },
        { "PATH", opener.getParentDirectory().getFullPathName().toStdString() + ":"
                      + juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin").toStdString() }
    };
    const auto before = presetFiles();

    // The arrow loads Zed before the browser opens, so nothing in the browser has the focus. Each
    // click is followed by a key; SAVE would show if the key went into the name field. "+" comes
    // last, as "-" moves it a little.
    const std::vector<std::pair<const char*, std::string>> clicks {
        { "RELOAD", reloadButton },
        { "OPEN FOLDER...", openFolderButton },
        { "star", favouritesStar },
        { "star again", favouritesStar },
        { "soundbank chip", firstSoundbankChip },
        { "-", scaleDownButton },
        { "+", scaleUpButton },
    };

    std::vector<std::string> steps { "--click", rightArrow, "--click", browserIcon, "--snapshot", path ("opened.png") };
    for (size_t index = 0; index < clicks.size(); ++index)
        for (const auto& step : { std::string ("--click"), clicks[index].second, std::string ("--type"), std::string ("Q"),
                                  std::string ("--snapshot"), path (("after" + std::to_string (index) + ".png").c_str()) })
            steps.push_back (step);

    // The check can see SAVE: a key in the name field shows it.
    for (const auto& step : { "--click", nameFieldEnd.c_str(), "--type", "Q", "--snapshot" })
        steps.push_back (step);
    steps.push_back (path ("typed.png"));

    const auto result = runSession (steps, environment);
    ASSERT_EQ (result.exitStatus, 0) << result.err;
    EXPECT_TRUE (presetFiles() == before);

    const auto hidden = savePixel (snapshot ("opened.png"));
    for (size_t index = 0; index < clicks.size(); ++index)
        EXPECT_EQ (savePixel (snapshot (("after" + std::to_string (index) + ".png").c_str())), hidden)
            << "SAVE shows after a key that followed a click on " << clicks[index].first;
    EXPECT_NE (savePixel (snapshot ("typed.png")), hidden);
}

TEST_P (PresetBrowserEditSessionTest, RenameTakesANameWithDots)
{
    const auto json = session ({ "--click", browserIcon, "--click", row (0), "--click", nameFieldEnd, "--type",
                                 " v2...", "--click", saveButton, "--click", closeButton, "--click", rightArrow });

    EXPECT_FALSE (zed().exists());
    EXPECT_TRUE (bankedPreset ("Mine/Pads/Zed v2...").existsAsFile());
    EXPECT_NEAR (valueOf (json, volumeIndex), 0.9, 1.0e-6) << "the processor's current preset is the renamed file";
}

INSTANTIATE_TEST_SUITE_P (Deliverables, PresetBrowserEditSessionTest, ::testing::ValuesIn (Deliverable::all()),
                          [] (const auto& paramInfo) { return paramInfo.param.format; });

// Japanese names: Roboto lacks every character of them and would draw each as the same empty box, so
// two names of as many characters would look alike; drawn by a face of the system that has them,
// they differ. The bar and the table's first row are compared between two sessions, one per name.
TEST_P (PresetBrowserSessionTest, JapaneseNamesShowInTheBarAndTheTable)
{
    const auto presetFile = presetFolder().getChildFile ("Mine").getChildFile (juce::String::fromUTF8 ("\xe3\x83\x94\xe3\x82\xa2\xe3\x83\x8e.zylkrin"));
    const auto otherName = presetFile.getSiblingFile (juce::String::fromUTF8 ("\xe3\x82\xae\xe3\x82\xbf\xe3\x83\xbc.zylkrin"));
    const juce::Rectangle<int> nameInTheBar { 40, 8, 220, 22 }, nameInTheFirstRow { 330, 38, 120, 22 };

    const auto drawnNames = [&] (const char* pageName, const char* browserName) {
        session ({ "--click", rightArrow, "--snapshot", path (pageName), "--click", browserIcon, "--snapshot",
                   path (browserName) });
        return std::pair { snapshot (pageName).getClippedImage (nameInTheBar),
                           snapshot (browserName).getClippedImage (nameInTheFirstRow) };
    };

    ASSERT_TRUE (presetFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (presetFile.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZYL-Krin version=\"3\"><midimap/></ZYL-Krin>\n"));
    const auto piano = drawnNames ("piano-page.png", "piano-browser.png");
    ASSERT_TRUE (presetFile.moveFileTo (otherName));
    const auto guitar = drawnNames ("guitar-page.png", "guitar-browser.png");

    for (const auto& [what, first, second] : { std::tuple { "bar", piano.first, guitar.first },
                                               std::tuple { "table", piano.second, guitar.second } })
    {
        EXPECT_GT (brightPixels (first), 20) << what;
        EXPECT_GT (brightPixels (second), 20) << what;
        EXPECT_FALSE (samePixels (first, second)) << "the two names look alike in the " << what;
    }
}

// The table at the default scale: two soundbanks of eight letters each ("Bank0001", "Bank0002") are
// told apart, and sorting by SOUNDBANK keeps its title whole and puts the sort arrow beside it. The
// soundbank column runs from x 484 to 586: its title from 504 to 570, the arrow from 574 to 582.
TEST_P (PresetBrowserSessionTest, TheSoundbankColumnShowsItsTitleAndEightLettersWhole)
{
    for (const auto* path : { "Bank0001/Keys/A", "Bank0002/Keys/B" })
    {
        const auto file = presetFolder().getChildFile (juce::String (path) + ".zylkrin");
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZYL-Krin version=\"3\"><midimap/></ZYL-Krin>\n"));
    }

    session ({ "--click", browserIcon, "--snapshot", path ("unsorted.png"), "--click", "530,18", "--snapshot",
               path ("sorted.png") });

    const auto unsorted = snapshot ("unsorted.png"), sorted = snapshot ("sorted.png");
    const auto inkBetween = [] (const juce::Image& picture, int left, int right, int top, int bottom) {
        int ink = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                ink += picture.getPixelAt (x, y).getBrightness() > 0.3f ? 1 : 0;
        return ink;
    };
    const auto sameBetween = [] (const juce::Image& a, const juce::Image& b, int left, int right, int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };

    EXPECT_GT (inkBetween (unsorted, 504, 572, 0, 37), 50) << "the title";
    EXPECT_EQ (inkBetween (unsorted, 572, 586, 0, 37), 0) << "no arrow before sorting";
    EXPECT_TRUE (sameBetween (unsorted, sorted, 484, 572, 0, 37)) << "sorting leaves the title as it was";
    EXPECT_GT (inkBetween (sorted, 572, 586, 0, 37), 10) << "the sort arrow beside the title";

    // The two rows' soundbank cells differ only in their last digit; the rows' grounds differ anyway,
    // so only the text's pixels are compared.
    const auto textOfRow = [&unsorted] (int row) {
        juce::String text;
        for (int y = 37 + 24 * row; y < 61 + 24 * row; ++y)
            for (int x = 504; x < 586; ++x)
                text << (unsorted.getPixelAt (x, y).getBrightness() > 0.3f ? "#" : ".");
        return text;
    };
    EXPECT_NE (textOfRow (0), textOfRow (1)) << "Bank0001 and Bank0002 look the same";
    EXPECT_GT (inkBetween (unsorted, 560, 586, 37, 61), 10) << "the last characters are drawn";
}

// A stored browser scale beyond the largest the page allows opens at that largest scale and is
// stored as it; "+" stays there, and RELOAD and CLOSE stay where a click reaches them. At 0.77 the
// row of buttons lies at y 440, 30 high: "+" from x 327, RELOAD from 358 and CLOSE from 532 to 584;
// the soundbank chips start at (15, 239).
TEST_P (PresetBrowserSessionTest, TheLargestScaleKeepsEveryButtonOnThePage)
{
    makeBankedPresets();
    ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                                 "  <VALUE name=\"BrowserScale\" val=\"1.5\"/>\n</PROPERTIES>\n"));

    session ({ "--click", browserIcon, "--click", "342,455", "--click", "342,455", "--click", "25,250", "--snapshot",
               path ("narrowed.png"), "--click", "388,455", "--snapshot", path ("reloaded.png"), "--click", "558,455",
               "--snapshot", path ("closed.png") });

    const auto settings = juce::parseXML (settingsFile());
    ASSERT_NE (settings, nullptr);
    juce::String stored;
    for (auto* value : settings->getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name") == "BrowserScale")
            stored = value->getStringAttribute ("val");
    EXPECT_EQ (stored, "0.77");

    // Rows are 24 high from y 38 at this scale; a row's star is grey or blue.
    const auto rows = [] (const juce::Image& picture) {
        int count = 0;
        while (count < 16 && picture.getPixelAt (313, 50 + 24 * count).getBrightness() > 0.2f)
            ++count;
        return count;
    };

    EXPECT_EQ (rows (snapshot ("narrowed.png")), 2) << "the chip Mine narrowed the rows";
    EXPECT_EQ (rows (snapshot ("reloaded.png")), 3) << "RELOAD read the folder again, its chips unselected";
    EXPECT_EQ (snapshot ("closed.png").getPixelAt (7, 120).getARGB(), 0xff0078ad) << "CLOSE showed the page again";
}

// The window's resize corner (18 x 18 at the window's bottom-right) lies beside CLOSE, not over it.
TEST_P (PresetBrowserSessionTest, TheWindowsResizeCornerLeavesCloseFree)
{
    session ({ "--click", browserIcon, "--snapshot", path ("open.png"), "--click", "578,466", "--snapshot",
               path ("closed.png") });

    const auto open = snapshot ("open.png");
    const auto fill = open.getPixelAt (540, 445);
    EXPECT_EQ (open.getPixelAt (582, 445), fill) << "CLOSE reaches to the corner";
    EXPECT_EQ (open.getPixelAt (590, 445).getARGB(), 0xff181818u) << "the panel's ground beside the corner";
    EXPECT_EQ (snapshot ("closed.png").getPixelAt (7, 120).getARGB(), 0xff0078ad) << "a click at CLOSE's end closed";
}

// The corner keeps its 18 x 18 window pixels at every size, so at half size it covers twice as much of
// the page: CLOSE then ends 36 page pixels short of the edge, also when the window was resized while
// the browser was hidden. At 301 x 236 the corner begins at (283, 218) and the row of buttons lies
// from y 220.
TEST_P (PresetBrowserSessionTest, TheResizeCornerLeavesCloseFreeAtAnotherWindowSize)
{
    session ({ "--click", browserIcon, "--click", closeButton, "--resize", "301x236", "--click", "153,9", "--snapshot",
               path ("half.png") });

    const auto half = snapshot ("half.png");
    EXPECT_EQ (half.getPixelAt (278, 222), half.getPixelAt (270, 222)) << "CLOSE reaches to the corner";
    EXPECT_EQ (half.getPixelAt (286, 221).getARGB(), 0xff181818u) << "the panel's ground inside the corner's box";
}

// Names that are not UTF-8, as an archive from an older system unpacks them (Latin-1 "Voil\xe0 deux",
// "\xc0 la carte", a broken four-byte sequence), as preset files and as folders holding presets. The
// arrows, the menu, the browser's scan and the save dialog's file list pass them by; the presets with
// proper names stay listed and loadable.
TEST_P (PresetBrowserSessionTest, NamesThatAreNotUtf8AreSkippedEverywhere)
{
    makeBankedPresets();
    const auto preset = bankedPreset ("Mine/Pads/A").loadFileAsString().toStdString();

    for (const std::string bad : { "Voil\xe0 deux", "\xc0 la carte", "\xf0\x28\x8c\x28" })
    {
        for (const auto& folder : { presetFolder(), presetFolder().getChildFile ("Mine/Pads") })
        {
            const auto path = folder.getFullPathName().toStdString() + "/" + bad;
            std::ofstream (path + ".zylkrin") << preset;
            ASSERT_EQ (::mkdir (path.c_str(), 0755), 0) << path;
            std::ofstream (path + "/Inside.zylkrin") << preset;
        }
    }

    const auto json = session ({ "--click", rightArrow, "--click", browserIcon, "--snapshot", path ("browser.png"),
                                 "--click", closeButton, "--click", saveIcon, "--click", dialogFileNameField, "--type",
                                 "Fresh\n", "--click", presetBar, "--wait", "300" });

    ASSERT_TRUE (parameterList (json).isArray()) << "the session failed";
    EXPECT_EQ (shownRows (snapshot ("browser.png")), 3) << "A, B and C";
    EXPECT_NEAR (valueOf (json, volumeIndex), 0.1, 1.0e-6) << "the right arrow loaded A, the tree's first preset";
    EXPECT_TRUE (bankedPreset ("Mine/Pads/Fresh").existsAsFile()) << "saved beside A, the current preset";
}

// A store of folders L0..L12 outside the preset folder, each holding one preset Pn (volume 0.05 + 0.05 n)
// and two links, X and Y, to the next, reached by one link from the preset folder: 4096 paths of links
// lead to L12. Each walk reads each real folder once, so the arrows step through P0..P12 once and
// stay on P12, and the browser's table lists 13 rows. A walk that read a folder once per path would
// list thousands of presets, and the arrows would reach P9 again with the 25th click.
TEST_P (PresetBrowserSessionTest, FoldersThatManyLinksReachAreListedOnce)
{
    constexpr int depth = 12;
    const auto store = home.getFolder().getChildFile ("store");

    for (int level = 0; level <= depth; ++level)
    {
        const auto folder = store.getChildFile ("L" + juce::String (level));
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (folder.getChildFile ("P" + juce::String (level) + ".zylkrin")
                         .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZYL-Krin version=\"3\" volume=\""
                                           + juce::String (0.05 + 0.05 * level) + "\"><midimap/></ZYL-Krin>\n"));

        if (level > 0)
        {
            for (const auto* link : { "X", "Y" })
                ASSERT_TRUE (folder.createSymbolicLink (store.getChildFile ("L" + juce::String (level - 1)).getChildFile (link), true));
        }
    }

    ASSERT_TRUE (presetFolder().createDirectory());
    ASSERT_TRUE (store.getChildFile ("L0").createSymbolicLink (presetFolder().getChildFile ("store"), true));

    std::vector<std::string> steps;
    for (int click = 0; click < 25; ++click)
        steps.insert (steps.end(), { "--click", rightArrow });
    steps.insert (steps.end(), { "--click", browserIcon, "--snapshot", path ("browser.png") });

    const auto json = session (steps);

    ASSERT_TRUE (parameterList (json).isArray()) << "the session failed";
    EXPECT_NEAR (valueOf (json, volumeIndex), 0.05 + 0.05 * depth, 1.0e-6) << "the arrows stay on the last preset, P12";
    EXPECT_EQ (shownRows (snapshot ("browser.png")), depth + 1) << "P0 to P12, each once";
}

INSTANTIATE_TEST_SUITE_P (Deliverables, PresetBrowserSessionTest, ::testing::ValuesIn (Deliverable::all()),
                          [] (const auto& paramInfo) { return paramInfo.param.format; });
} // namespace
