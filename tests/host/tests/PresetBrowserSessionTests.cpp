// SPDX-License-Identifier: GPL-3.0-or-later
// The preset browser through the built plug-ins, driven with real clicks and key presses. It opens
// from the toolbar's browser icon over the whole 602 x 472 page at its default scale of 0.75, so:
// the left column is 296 wide; the table (296, 0, 305, 442) has a 37-pixel header and rows 24 high,
// row r around y 49 + 24 r, its star column from x 296 to 326 and the names from 326; the info panel
// lies at (15, 44) with one field per 25-pixel row (soundbank, tags, author, description) starting
// at x 112; the search field at (48, 165, 192, 27); the soundbank chips start at (15, 237); SAVE sits
// at (221, 0, 75, 37) and RELOAD, OPEN FOLDER... and CLOSE along the bottom, 81 wide from x 358, 440
// and 522 at y 441.
#include "EditorSessionFixtures.h"

namespace
{
const std::string rightArrow = "273,19";
const std::string browserIcon = "306,18";
const std::string saveIcon = "336,18";
const std::string searchField = "140,178";
const std::string firstSoundbankChip = "25,249";
const std::string authorField = "200,106";
const std::string saveButton = "258,18";
const std::string reloadButton = "398,456";
const std::string closeButton = "550,452";

// JUCE's own save dialog (the desktop has no native one under Xvfb) is 600 x 500, centred on the
// 1280 x 1024 screen at (340, 262), with its file name field along its bottom edge. The editor
// window sits at the screen's top-left corner, so editor places are screen places.
const std::string dialogFileNameField = "600,699";

std::string row (int index) { return "380," + std::to_string (49 + 24 * index); }
std::string starOfRow (int index) { return "313," + std::to_string (49 + 24 * index); }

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

    juce::Image snapshot (const char* name) const { return juce::ImageFileFormat::loadFrom (files.file (name)); }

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

INSTANTIATE_TEST_SUITE_P (Deliverables, PresetBrowserSessionTest, ::testing::ValuesIn (Deliverable::all()),
                          [] (const auto& paramInfo) { return paramInfo.param.format; });
} // namespace
