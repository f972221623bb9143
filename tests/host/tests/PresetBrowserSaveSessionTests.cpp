// SPDX-License-Identifier: GPL-3.0-or-later
// The preset browser's SAVE through the built plug-ins: what it leaves the filters and what it writes
// when it cannot do all it was asked. Places are those of the browser at its default scale of 0.75
// (see PresetBrowserSessionTests.cpp): rows 24 high from y 37, the name field across the left column's
// top, the info panel's fields from x 112 (soundbank at y 56, tags 81, author 106), SAVE at
// (221, 0, 75, 37), the search field at (48, 165, 192, 27), the soundbank chips from (15, 237), the tag
// chips lower down, and the message line across the table's bottom.
#include "BrowserPlaces.h"
#include "EditorSessionFixtures.h"

namespace
{
// The chips in the order of their labels: soundbanks Mine, Other, Special; tags Keys, Pads, Rare.
const std::string specialSoundbankChip = "183,249";
const std::string rareTagChip = "170,378";

// Zed (Mine/Pads), Alpha (Other/Keys, its file says soundbank "Special" and tags "Keys Rare") and Beta
// (Other/Keys): rows 0, 1 and 2 in the scan's order.
class PresetBrowserSaveTest : public PresetBarSessionTest
{
protected:
    void SetUp() override
    {
        PresetBarSessionTest::SetUp();

        for (const auto& [path, attributes] : { std::pair { "Mine/Pads/Zed", "" },
                                                std::pair { "Other/Keys/Alpha", "soundbank=\"Special\" tags=\"Keys Rare\"" },
                                                std::pair { "Other/Keys/Beta", "" } })
            writePreset (path, attributes);
    }

    // Rows are counted by their stars, light on the panel's dark ground.
    static int shownRows (const juce::Image& picture)
    {
        int rows = 0;
        while (rows < 8 && picture.getPixelAt (313, 49 + 24 * rows).getBrightness() > 0.2f)
            ++rows;
        return rows;
    }

    // SAVE's left end, where nothing else of the name row is drawn, has the text buttons' ground
    // while SAVE shows; so has the message line's right end while it shows.
    static bool saveShown (const juce::Image& picture) { return picture.getPixelAt (240, 4).getARGB() == 0xff303030; }
    static bool messageShown (const juce::Image& picture) { return picture.getPixelAt (590, 430).getARGB() == 0xff303030; }
};

// A chip selected, then a SAVE that takes its soundbank or tag from the only preset that had it: the
// chip goes, and so does its filter. The search finds Alpha and Beta afterwards.
TEST_P (PresetBrowserSaveTest, NoFilterOutlivesItsChip)
{
    const std::vector<std::pair<const char*, std::vector<std::string>>> cases {
        { "soundbank Special", { "--click", specialSoundbankChip, "--click", row (0), "--click", soundbankFieldEnd, "--type", std::string (7, '\b') } },
        { "tag Rare", { "--click", rareTagChip, "--click", row (0), "--click", tagsFieldEnd, "--type", std::string (5, '\b') } },
    };

    for (const auto& [what, edit] : cases)
    {
        SetUp();
        std::vector<std::string> steps { "--click", browserIcon, "--snapshot", path ("opened.png") };
        steps.insert (steps.end(), edit.begin(), edit.end());
        for (const auto& step : { "--click", saveButton.c_str(), "--click", searchField.c_str(), "--type", "a", "--snapshot" })
            steps.push_back (step);
        steps.push_back (path ("searched.png"));

        const auto result = runSession (steps);
        ASSERT_EQ (result.exitStatus, 0) << what << ": " << result.err;

        ASSERT_EQ (shownRows (snapshot ("opened.png")), 3) << what;
        EXPECT_EQ (attributeOf ("Other/Keys/Alpha", "soundbank") + " " + attributeOf ("Other/Keys/Alpha", "tags"),
                   juce::String (juce::String (what).startsWith ("soundbank") ? " Keys Rare" : "Special Keys"))
            << what << ": the edit was not saved";
        EXPECT_EQ (shownRows (snapshot ("searched.png")), 2) << what << ": the table filters by a chip that has gone";
    }
}

// A new name that is refused keeps neither the other fields nor the other presets from being written:
// Beta renamed to Alpha's name, alone and among all three, and to a name holding "/". The rename is
// said, and the typed name and SAVE stay for another try.
TEST_P (PresetBrowserSaveTest, ARefusedNameStillSavesTheOtherFields)
{
    const auto names = presetNames();
    const std::vector<std::pair<const char*, std::vector<std::string>>> cases {
        { "Beta to Alpha", { "--click", row (2) } },
        { "three presets, Beta to Alpha", { "--click", row (0), "--shift-click", row (2) } },
        { "three presets, Beta to a/b", { "--click", row (0), "--shift-click", row (2) } },
    };

    for (const auto& [what, selection] : cases)
    {
        SetUp();
        const bool allThree = juce::String (what).startsWith ("three");
        std::vector<std::string> steps { "--click", browserIcon };
        steps.insert (steps.end(), selection.begin(), selection.end());
        for (const auto& step : { "--click", authorField.c_str(), "--type", "Me", "--click", nameFieldEnd.c_str(), "--type", "\b\b\b\b" })
            steps.push_back (step);
        for (const auto& step : { std::string ("--type"), std::string (juce::String (what).endsWith ("a/b") ? "a/b" : "Alpha"),
                                  std::string ("--click"), saveButton, std::string ("--snapshot"), path ("saved.png") })
            steps.push_back (step);

        const auto result = runSession (steps);
        ASSERT_EQ (result.exitStatus, 0) << what << ": " << result.err;

        EXPECT_EQ (presetNames(), names) << what << ": a preset was renamed";
        const juce::String others (allThree ? "Me" : "<none>");
        EXPECT_EQ (attributeOf ("Other/Keys/Beta", "author"), juce::String ("Me")) << what;
        EXPECT_EQ (attributeOf ("Mine/Pads/Zed", "author"), others) << what;
        EXPECT_EQ (attributeOf ("Other/Keys/Alpha", "author"), others) << what;

        const auto saved = snapshot ("saved.png");
        EXPECT_TRUE (messageShown (saved)) << what << ": the refused name is not said";
        EXPECT_TRUE (saveShown (saved)) << what << ": SAVE went with the typed name";
    }
}

INSTANTIATE_TEST_SUITE_P (Deliverables, PresetBrowserSaveTest, ::testing::ValuesIn (Deliverable::all()),
                          [] (const auto& paramInfo) { return paramInfo.param.format; });
} // namespace
