// SPDX-License-Identifier: GPL-3.0-or-later
// The toolbar's browser and save icons with a real processor: the browser icon shows the panel,
// scanning the preset folder at the first showing only, and the save icon's dialog saves a preset.
#include "editor/ZylLookAndFeel.h"
#include "presets/ToolbarComponent.h"
#include "presets/ZylPresetPopupMenu.h"
#include "tests/unit/EditorRendering.h"
#include "tests/unit/FileDialogDriver.h"
#include "tests/unit/MessagePump.h"
#include "tests/unit/PresetFolderFixture.h"
#include "tests/unit/RunWithoutRoot.h"

// Builds a preset folder with two presets under Bank/Pads and a toolbar on a real processor. The
// members are declared in order, so the toolbar is built after the look-and-feel and menu it takes
// and destroyed before them.
class ToolbarBrowser : public PresetFolderFixture
{
protected:
    ToolbarBrowser()
    {
        makeTree ({ "Bank/Pads/one.zylkrin", "Bank/Pads/two.zylkrin" });
        toolbar.setSize (602, 472);
        // With flags 0 the toolbar gets an undecorated window of its own, so its children can
        // actually be showing and modal messages have a window to sit over.
        toolbar.addToDesktop (0);
        toolbar.setVisible (true);
    }

    // Sends the press and the release at the same point, then pumps the message loop briefly so
    // that any work the click posted can run.
    void press (ZylIconButtonComponent& icon)
    {
        icon.mouseDown (EditorRendering::mouseEvent (icon, { 5.0f, 5.0f }));
        icon.mouseUp (EditorRendering::mouseEvent (icon, { 5.0f, 5.0f }));
        pumpMessagesFor (30);
    }

    ZylPresetBrowserComponent& browser() { return *toolbar.presetBrowser; }
    ZylPresetListBox& list() { return *browser().presetListBox; }
    int selectedRow() { return list().presetTable.getLastRowSelected(); }
    // Reads the name of the selected row's preset, so call it only while a row is selected.
    juce::String selectedName() { return list().shownPresets[selectedRow()].displayName; }

    ZylLookAndFeel lookAndFeel;
    ZylPresetPopupMenu menu { processor.get() };
    ToolbarComponent toolbar { &menu, lookAndFeel, processor.get(), *processor->properties };
};

// The first press puts the browser over the whole toolbar and scans the folder. The second press,
// made after a third preset is written, must still show two presets, which proves that no rescan
// happened. It must also reselect the current preset.
TEST_F (ToolbarBrowser, TheBrowserIconShowsThePanelOverThePageAndScansOnlyTheFirstTime)
{
    makeCurrent (path ("Bank/Pads/two.zylkrin"));
    ASSERT_EQ (browser().getParentComponent(), nullptr);

    press (*toolbar.browserIcon);

    EXPECT_EQ (browser().getParentComponent(), &toolbar);
    EXPECT_EQ (browser().getBounds(), toolbar.getLocalBounds());
    EXPECT_TRUE (browser().isAlwaysOnTop());
    EXPECT_FALSE (browser().presetListStale);
    // The scan's result arrives asynchronously, so the test waits for the tag filter to hold
    // exactly one chip before it checks the list.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return browser().tagFilterView->filterList->chips.size() == 1; }));
    EXPECT_EQ (list().allPresets.size(), 2);
    EXPECT_EQ (selectedName(), "two");

    browser().closeButton.triggerClick();
    pumpMessagesFor (30);
    ASSERT_EQ (browser().getParentComponent(), nullptr);
    makeEntry ("Bank/Pads/three.zylkrin");
    // Clearing the selection makes the reselection after the second press observable.
    list().presetTable.deselectAllRows();

    press (*toolbar.browserIcon);
    pumpMessagesFor (300);

    EXPECT_EQ (browser().getParentComponent(), &toolbar);
    EXPECT_EQ (list().allPresets.size(), 2);
    EXPECT_EQ (selectedName(), "two");
}

TEST_F (ToolbarBrowser, TheBrowserIconSelectsNothingWhenTheCurrentPresetIsNotShown)
{
    press (*toolbar.browserIcon);
    ASSERT_TRUE (pumpMessagesUntil ([this] { return list().allPresets.size() == 2; }));

    // This path points to a file that is not in the list, so the second press finds no row to
    // select.
    makeCurrent (path ("Bank/Pads/elsewhere.zylkrin"));
    list().presetTable.deselectAllRows();
    press (*toolbar.browserIcon);

    EXPECT_EQ (list().presetTable.getNumSelectedRows(), 0);
}

// With no current preset the dialog opens at the preset root. Saving "Fresh" writes Fresh.zylkrin,
// makes it the current program by path and by name, and closes the dialog.
TEST_F (ToolbarBrowser, TheSaveIconsDialogSavesANewPresetUnderTheTypedName)
{
    press (*toolbar.saveIcon);
    ASSERT_TRUE (pumpMessagesUntil ([] { return FileDialogDriver::openFileBrowser() != nullptr; }));
    EXPECT_EQ (FileDialogDriver::openFileBrowser()->getRoot(), presetRoot());

    FileDialogDriver::openFileBrowser()->setFileName ("Fresh");
    ASSERT_TRUE (FileDialogDriver::pressButton ("Save"));
    ASSERT_TRUE (pumpMessagesUntil ([this] { return presetRoot().getChildFile ("Fresh.zylkrin").existsAsFile(); }));

    EXPECT_EQ (processor->getProgramFullPath(), path ("Fresh.zylkrin"));
    EXPECT_EQ (processor->getProgramNameInternal(), "Fresh");
    EXPECT_EQ (FileDialogDriver::openFileBrowser(), nullptr);
}

// With a current preset the dialog opens in that preset's folder. Cancel must leave both the
// number of files and the current path exactly as they were.
TEST_F (ToolbarBrowser, CancellingTheSaveDialogDoesNothing)
{
    makeCurrent (path ("Bank/Pads/one.zylkrin"));
    const auto filesBefore = presetRoot().findChildFiles (juce::File::findFiles, true).size();

    press (*toolbar.saveIcon);
    ASSERT_TRUE (pumpMessagesUntil ([] { return FileDialogDriver::openFileBrowser() != nullptr; }));
    EXPECT_EQ (FileDialogDriver::openFileBrowser()->getRoot(), presetRoot().getChildFile ("Bank/Pads"));
    ASSERT_TRUE (FileDialogDriver::pressButton ("Cancel"));
    ASSERT_TRUE (pumpMessagesUntil ([] { return FileDialogDriver::openFileBrowser() == nullptr; }));

    EXPECT_EQ (presetRoot().findChildFiles (juce::File::findFiles, true).size(), filesBefore);
    EXPECT_EQ (processor->getProgramFullPath(), path ("Bank/Pads/one.zylkrin"));
}

// A save that cannot write its file (here into a folder that may not be written to; a full disk
// fails the same way) keeps the current preset's name and path and tells the user in a message
// over the editor, which OK dismisses.
TEST_F (ToolbarBrowser, ASaveThatCannotWriteKeepsTheCurrentPresetAndTellsTheUser)
{
    // Makes one.zylkrin current, so the test can check afterwards that the failed save did not
    // replace it.
    ASSERT_TRUE (processor->loadPreset (path ("Bank/Pads/one.zylkrin")));
    const auto locked = presetRoot().getChildFile ("Locked");
    ASSERT_TRUE (locked.createDirectory());
    ASSERT_TRUE (locked.setReadOnly (true));

    // A process running as root may write into a read-only folder, so the save runs without root
    // privileges for the permission to take effect.
    runWithoutRoot ([this, &locked] { browser().saveAs (locked.getChildFile ("Fresh").getFullPathName()); });
    // Restored straight away, so the folder can be written and removed again after the test.
    locked.setReadOnly (false);

    EXPECT_FALSE (locked.getChildFile ("Fresh.zylkrin").exists());
    EXPECT_EQ (processor->getProgramFullPath(), path ("Bank/Pads/one.zylkrin"));
    EXPECT_EQ (processor->getProgramNameInternal(), "one");

    // saveFailure holds the alert that the failed save raised. It must be the modal component,
    // showing, named, and carrying the warning icon.
    auto* message = browser().saveFailure.get();
    ASSERT_NE (message, nullptr);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), message);
    EXPECT_TRUE (message->isShowing());
    EXPECT_EQ (message->getName(), "Preset not saved");
    EXPECT_EQ (message->getAlertType(), juce::MessageBoxIconType::WarningIcon);

    message->triggerButtonClick ("OK");
    // Dismissal clears saveFailure asynchronously, so the test waits for it before checking that
    // nothing is modal any more.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return browser().saveFailure == nullptr; }));
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}
