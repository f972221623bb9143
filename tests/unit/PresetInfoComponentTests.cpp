// SPDX-License-Identifier: GPL-3.0-or-later
// The preset info panel: its layout at the browser's scale, its fields and its changed flags.
#include "presets/PresetInfoComponent.h"
#include "presets/ZylFileBrowserTextButtonComponent.h"
#include "presets/ZylPresetListBox.h"
#include "tests/unit/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
// Each test gets a fresh panel wired to its own list, save button and parent component. The preset
// file is declared first, so it exists before the list and panel are built. saveShown treats SAVE
// as shown exactly when the button's parent is the browser component.
struct InfoPanel
{
    InfoPanel()
    {
        // The temporary file gets a minimal root element, so a record pointing at it names a file
        // that exists. The vanished-file test contrasts this with a sibling path that is never
        // written.
        presetFile.replaceWithText ("<ZYL-Krin version=\"3\"/>");
        browser.setSize (800, 600);
    }

    // Removes the temporary file after each test so no test sees another's preset.
    ~InfoPanel() { presetFile.deleteFile(); }

    // Appends the record and selects it as the last row. updateContent runs first so the table
    // counts the new row before selectRow picks index size() - 1. updateData then loads the
    // selected record into the fields.
    void showRecord (const PresetData& record)
    {
        list.shownPresets.add (record);
        list.presetTable.updateContent();
        list.presetTable.selectRow (list.shownPresets.size() - 1);
        panel.updateData();
    }

    // The key "A B" differs from the label "B", so the soundbank check can tell which of the two
    // the field shows. The two tags let the tags field show how they are joined.
    PresetData existingRecord() const
    {
        PresetData record;
        record.fullPath = presetFile.getFullPathName();
        record.displayName = "Pad";
        record.soundbankKey = "A B";
        record.soundbankLabel = "B";
        record.tagList = juce::StringArray ("x", "y");
        record.authorText = "Me";
        record.descriptionText = "Warm";
        return record;
    }

    // Passing true makes setText send the editor's change message as typing would. Pumping
    // messages afterwards lets any queued notification reach the panel before the test reads its
    // flags.
    void typeInto (juce::TextEditor& editor, const juce::String& text)
    {
        editor.setText (text, true);
        pumpMessagesFor (30);
    }

    bool saveShown() const { return saveButton.getParentComponent() == &browser; }

    const juce::File presetFile { juce::File::createTempFile ("zylkrin") };
    juce::Component browser;
    ZylFileBrowserTextButtonComponent saveButton;
    // The list's root is a folder the tests never create, so its shown presets hold only what
    // showRecord adds.
    ZylPresetListBox list { "/nonexistent-zylkrin-presets/", 1.0f };
    // Declared after list, saveButton and browser because the panel takes them at construction,
    // and members are built in declaration order.
    PresetInfoComponent panel { list, juce::Font (22.0f, juce::Font::bold), 1.0f, saveButton, browser };
};
} // namespace

namespace
{
struct InfoLayoutCase
{
    int width;
    float scale;
    juce::Rectangle<int> soundbankEditor, tagsCaption, authorCaption, authorEditor, descriptionEditor;
};

class InfoLayout : public ::testing::TestWithParam<InfoLayoutCase>
{
};

// Lets gtest name a failing case by its width and scale.
void PrintTo (const InfoLayoutCase& c, std::ostream* out) { *out << "width " << c.width << ", scale " << c.scale; }
} // namespace

TEST_P (InfoLayout, PlacesTheRowsInOneOrTwoColumns)
{
    const auto& layout = GetParam();
    InfoPanel info;
    info.panel.setScaling (layout.scale);

    info.panel.setSize (layout.width, 10);

    EXPECT_EQ (info.panel.soundbankCaption.getBounds().getPosition(), juce::Point<int> (0, 0));
    EXPECT_EQ (info.panel.soundbankEditor.getBounds(), layout.soundbankEditor);
    EXPECT_EQ (info.panel.tagsCaption.getBounds(), layout.tagsCaption);
    EXPECT_EQ (info.panel.authorCaption.getBounds(), layout.authorCaption);
    EXPECT_EQ (info.panel.authorEditor.getBounds(), layout.authorEditor);
    EXPECT_EQ (info.panel.descriptionEditor.getBounds(), layout.descriptionEditor);
}

// In the last case, width 60 is narrower than the 130-pixel caption, so 60 - 130 would be
// negative; the editors are held at width 0 instead.
INSTANTIATE_TEST_SUITE_P (
    Widths, InfoLayout,
    ::testing::Values (
        // Two columns: rows 32 high, 34 apart, editors W/2 - 130 wide, the right column at 204.
        InfoLayoutCase { 400, 1.0f, { 130, 0, 70, 32 }, { 0, 34, 130, 32 }, { 204, 0, 130, 32 }, { 334, 0, 70, 32 }, { 334, 34, 70, 32 } },
        // One column at 350 and below: soundbank, tags, author, description from the top.
        InfoLayoutCase { 350, 1.0f, { 130, 0, 220, 32 }, { 0, 34, 130, 32 }, { 0, 68, 130, 32 }, { 130, 68, 220, 32 }, { 130, 102, 220, 32 } },
        // Scale 0.75: rows 24, step 25, captions 97; the editors' width never goes below 0.
        InfoLayoutCase { 150, 0.75f, { 97, 0, 52, 24 }, { 0, 25, 97, 24 }, { 0, 50, 97, 24 }, { 97, 50, 52, 24 }, { 97, 75, 52, 24 } },
        InfoLayoutCase { 60, 1.0f, { 130, 0, 0, 32 }, { 0, 34, 130, 32 }, { 0, 68, 130, 32 }, { 130, 68, 0, 32 }, { 130, 102, 0, 32 } }));

// The soundbank field shows the key "A B", not the label "B". Tags x and y come out as "x y".
TEST (InfoPanel, ShowsTheSelectedRecordsSoundbankKeyAndItsTagsJoinedByBlanks)
{
    InfoPanel info;

    info.showRecord (info.existingRecord());

    EXPECT_EQ (info.panel.soundbankEditor.getText(), "A B");
    EXPECT_EQ (info.panel.tagsEditor.getText(), "x y");
    EXPECT_EQ (info.panel.authorEditor.getText(), "Me");
    EXPECT_EQ (info.panel.descriptionEditor.getText(), "Warm");
    EXPECT_TRUE (info.panel.descriptionEditor.isMultiLine());
    EXPECT_FALSE (info.panel.authorEditor.isMultiLine());
}

// Only the two edited fields raise their flags; soundbank and tags stay unmarked. A reload through
// updateData both resets the flags and restores the record's text.
TEST (InfoPanel, AnEditOfAnExistingPresetMarksItsFieldAndShowsSave)
{
    InfoPanel info;
    info.showRecord (info.existingRecord());

    info.typeInto (info.panel.authorEditor, "You");
    info.typeInto (info.panel.descriptionEditor, "Cold");

    EXPECT_TRUE (info.panel.authorChanged);
    EXPECT_TRUE (info.panel.descriptionChanged);
    EXPECT_FALSE (info.panel.soundbankChanged);
    EXPECT_FALSE (info.panel.tagsChanged);
    EXPECT_TRUE (info.saveShown());

    // Another selection discards the edits.
    info.panel.updateData();
    EXPECT_FALSE (info.panel.authorChanged || info.panel.descriptionChanged);
    EXPECT_FALSE (info.saveShown());
    EXPECT_EQ (info.panel.authorEditor.getText(), "Me");
}

// With no record shown, typing into a field neither raises its flag nor shows SAVE.
TEST (InfoPanel, EditsWithoutAPresetAreNeverMarked)
{
    InfoPanel info;

    info.typeInto (info.panel.authorEditor, "Nobody selected");
    EXPECT_FALSE (info.panel.authorChanged);
    EXPECT_FALSE (info.saveShown());
}

// Fields that show a preset whose file has gone since take edits all the same: SAVE then says that
// the file is gone, where a hidden SAVE would say nothing.
TEST (InfoPanel, EditsOfAPresetWhoseFileHasGoneShowSave)
{
    InfoPanel info;
    auto vanished = info.existingRecord();
    vanished.fullPath = info.presetFile.getSiblingFile ("gone.zylkrin").getFullPathName();
    info.showRecord (vanished);
    info.typeInto (info.panel.tagsEditor, "lost");
    EXPECT_TRUE (info.panel.tagsChanged);
    EXPECT_TRUE (info.saveShown());
}

// After clearFields the fields are empty and the soundbank flag is reset, yet the button stays in
// the browser. Hiding SAVE is left to updateData.
TEST (InfoPanel, ClearingEmptiesTheFieldsAndFlagsButLeavesSaveAlone)
{
    InfoPanel info;
    info.showRecord (info.existingRecord());
    info.typeInto (info.panel.soundbankEditor, "Other");

    info.panel.clearFields();

    EXPECT_FALSE (info.panel.soundbankChanged);
    EXPECT_EQ (info.panel.soundbankEditor.getText(), "");
    EXPECT_EQ (info.panel.authorEditor.getText(), "");
    EXPECT_TRUE (info.saveShown());
}

TEST (InfoPanel, SaveStaysAfterAClickUntilTheFieldsAreReloaded)
{
    // Only a SAVE that wrote everything reloads the fields and so hides it; a failed one keeps it.
    InfoPanel info;
    // Gives the button its SAVE label and scale before it is clicked.
    info.saveButton.setupButton ("SAVE", 1.0f, true);
    info.showRecord (info.existingRecord());
    info.typeInto (info.panel.authorEditor, "Someone else");
    ASSERT_TRUE (info.saveShown());

    // The click alone leaves SAVE in the browser; the following updateData is what hides it.
    info.saveButton.triggerClick();
    pumpMessagesFor (30);
    EXPECT_TRUE (info.saveShown());

    info.panel.updateData();
    EXPECT_FALSE (info.saveShown());
}
