// SPDX-License-Identifier: GPL-3.0-or-later
// The preset browser panel: its scale and layout, the take-over of a scan, selections and double
// clicks, and its buttons: the favourites star, SAVE with its rename and metadata steps, and the
// save dialog.
#include "editor/ZylLookAndFeel.h"
#include "presets/MessageLineText.h"
#include "presets/ZylPresetBrowserComponent.h"
#include "presets/ZylPresetPopupMenu.h"
#include "processor/ZylConstants.h"
#include "tests/unit/EditorRendering.h"
#include "tests/unit/FileDialogDriver.h"
#include "tests/unit/MessagePump.h"
#include "tests/unit/RecordingOpener.h"
#include "tests/unit/RefusedPresetNames.h"
#include "tests/unit/ScopedTestHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>

namespace
{
// Records what the browser asks of IZylLoadPresetBrowser: each path it loads or saves, the program
// path and name it last set, and how many times it set either. A test can then prove that a
// refused save left the processor side untouched.
struct FakePresetLoader : public IZylLoadPresetBrowser
{
    // Succeeds for any path and takes the name from the file, so "/tmp/x/One/a.zylkrin" gives "a".
    // The fields are set directly rather than through the setters, so a load never raises changes.
    bool loadPreset (juce::String path) override
    {
        loaded.add (path);
        fullPath = path;
        name = juce::File (path).getFileNameWithoutExtension();
        return true;
    }

    // Only records the path and reports success, with no file written; the save dialog tests read
    // the path the dialog produced from saved.
    bool savePreset (juce::String path) override
    {
        saved.add (path);
        return true;
    }
    // These return what the browser or a test last stored. fullPath starts empty, so a browser
    // built without setting it has no current preset.
    juce::String getProgramFullPath() override { return fullPath; }
    juce::String getProgramNameInternal() override { return name; }
    // Each setter call raises changes by one, even when the value is unchanged. Comparing changes
    // before and after SAVE therefore tells whether the browser touched the program at all.
    void setProgramFullPath (juce::String path) override
    {
        fullPath = path;
        ++changes;
    }
    void setProgramNameInternal (juce::String newName) override
    {
        name = newName;
        ++changes;
    }

    juce::StringArray loaded, saved;
    // "Default" is what the name field shows after a scan that selects the current preset without
    // loading it.
    juce::String fullPath, name { "Default" };
    int changes = 0;
};

// The settings in memory; the real object's file handling has tests of its own.
struct MemoryProperties : public ZylPropertiesBase
{
    // The base is given a folder that does not exist; every read and write below goes through the
    // overrides to the map instead.
    MemoryProperties() : ZylPropertiesBase (juce::File ("/nonexistent-zylkrin-plugin-folder"), true) {}

    // Returns the default for a key never set, which is how a Browser built with no stored scale
    // reads the setting.
    juce::String getProperty (juce::String key, juce::String defaultValue) override
    {
        const auto found = values.find (key);
        return found == values.end() ? defaultValue : found->second;
    }

    // Overwrites any earlier value; the scale tests read the map back to see the text the browser
    // wrote.
    void setProperty (juce::String key, juce::String value) override { values[key] = value; }

    // A key is present only after the browser or a test has set it.
    std::map<juce::String, juce::String> values;
};

// Builds one panel over a temporary preset folder, settings in memory, the recording loader and a
// 602 by 472 parent. The members are declared so that everything the panel refers to is built
// before it and destroyed after it.
struct Browser
{
    // An empty storedScale leaves the key unset, so the panel starts from its default scale; any
    // other text is stored as it stands, whether it is a number or not.
    explicit Browser (const juce::String& storedScale = {})
    {
        // createTempFile only picks an unused name; this call makes it a folder, which the
        // destructor removes with everything below it.
        root.createDirectory();
        if (storedScale.isNotEmpty())
            properties.values[browserScaleProperty] = storedScale;

        // The parent is sized before the panel is built; the layout test expects the panel at 0,
        // 0, 602, 472.
        parent.setSize (602, 472);
        // The root is handed over with a trailing separator, and the extension constant decides
        // which files count as presets.
        browser = std::make_unique<ZylPresetBrowserComponent> (parent, loader, properties,
                                                               root.getFullPathName() + "/", presetFileNameExtension);
    }

    // The panel is destroyed first and its folder removed after, so nothing the panel still holds
    // is deleted under it.
    ~Browser()
    {
        browser.reset();
        root.deleteRecursively();
    }

    // The first folder of relativePath is the preset's soundbank, so One/a.zylkrin shows under the
    // chip "One"; missing folders are created. With attributes tags="Bass" the file holds
    // <ZYL-Krin version="3" tags="Bass"/>; with none, the element carries only the version.
    juce::File addPreset (const juce::String& relativePath, const juce::String& attributes = {})
    {
        const auto file = root.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("<ZYL-Krin version=\"3\" " + attributes + "/>");
        return file;
    }

    // The panel counts as open while it is a child of parent. Putting the parent on the desktop
    // lets the panel's messages and clicks run as they do in the editor.
    void show()
    {
        parent.addAndMakeVisible (*browser);
        parent.addToDesktop (0);
        parent.setVisible (true);
    }

    // readAllPresets scans in the background. The wait ends when the scan is done (presetsLoaded)
    // or when the panel has already taken it over (allPresets filled).
    void scan()
    {
        browser->readAllPresets();
        // On a timeout the ASSERT returns from scan only, and the test goes on with whatever the
        // panel shows.
        ASSERT_TRUE (pumpMessagesUntil ([this] { return list().presetsLoaded || ! list().allPresets.isEmpty(); }));
        // When the scan is done but not yet taken over, the timer callback is run here instead of
        // waiting for the panel's timer. The callback clears presetsLoaded, as the scan test
        // expects.
        if (list().presetsLoaded)
            browser->timerCallback();
    }

    // These give direct access to the panel's list and info members, which the tests read and
    // drive.
    ZylPresetListBox& list() { return *browser->presetListBox; }
    PresetInfoComponent& info() { return *browser->presetInfo; }

    // Searches the rows as they are shown now, so the result changes with sorting and filters.
    // Returns -1 when no shown row has that name.
    int rowOf (const juce::String& name)
    {
        for (int row = 0; row < list().shownPresets.size(); ++row)
            if (list().shownPresets[row].displayName == name)
                return row;
        return -1;
    }

    // Clears first so the given names replace the selection, and each selectRow adds to it. The
    // pause lets the selection change reach the panel, which loads a preset and fills its fields
    // from it.
    void selectRows (std::initializer_list<juce::String> names)
    {
        list().presetTable.deselectAllRows();
        for (const auto& name : names)
            list().presetTable.selectRow (rowOf (name), false, false);
        pumpMessagesFor (30);
    }

    // triggerClick posts the click as a message, so nothing happens until the pause lets it run.
    void click (juce::Button& button)
    {
        button.triggerClick();
        pumpMessagesFor (30);
    }

    // setText with notification on, so the panel reacts as it does to typing, for example by
    // showing SAVE.
    void type (juce::TextEditor& editor, const juce::String& text)
    {
        editor.setText (text, true);
        pumpMessagesFor (30);
    }

    // The chips' keys, in the order the view holds them.
    juce::StringArray chipKeys (ZylFilterView& view)
    {
        juce::StringArray keys;
        for (auto* chip : view.filterList->chips)
            keys.add (chip->filterKey);
        return keys;
    }

    // Close takes the panel off its parent without deleting it, and this check tells those two
    // states apart.
    bool isOpen() const { return browser->getParentComponent() == &parent; }

    // The panel's line about a failed SAVE is up, in front of the table, saying what saveProblem says
    // (in the rows that give its names room, the whole text as its tooltip).
    bool problemBoxShown()
    {
        // Rebuilds the rows the line should show from the full and the brief problem, using the
        // bold font at the panel's scale, then compares them with the line's text.
        auto& line = browser->saveProblemLine;
        const auto font = ZylBrowserLookAndFeel::fontAtScale (browser->scaling, juce::Font::bold);
        // The line's width minus the caption inset on each side is the room its rows may take.
        const auto room = (float) (line.getWidth() - 2 * ZylFileBrowserTextButtonComponent::captionInset);
        const auto rows = MessageLineText::rowsFor ({ browser->saveProblem, browser->saveProblemBrief }, font, room);
        // A higher child index is drawn later, so the line is in front of the table; it must also
        // lie within the table's bounds.
        return line.getParentComponent() == browser.get() && line.isVisible()
               && browser->getIndexOfChildComponent (&line) > browser->getIndexOfChildComponent (browser->presetListBox.get())
               && browser->presetListBox->getBounds().contains (line.getBounds())
               && line.buttonText == rows.joinIntoString ("\n") && line.getTooltip() == browser->saveProblem;
    }

    // getSelectedRows lists rows in ascending order, so the names follow the table's current
    // order. With Zed and Alpha selected and names sorted backwards (Zed, Mid, Alpha), the result
    // is Zed, Alpha.
    juce::StringArray selectedNames()
    {
        juce::StringArray names;
        const auto rows = list().presetTable.getSelectedRows();
        for (int index = 0; index < rows.size(); ++index)
            names.add (list().shownPresets[rows[index]].displayName);
        return names;
    }

    // getLastRowSelected can name a row that is no longer selected, or -1; the check turns both
    // into an empty name.
    juce::String lastSelectedName()
    {
        const int row = list().presetTable.getLastRowSelected();
        return list().presetTable.isRowSelected (row) ? list().shownPresets[row].displayName : juce::String();
    }

    // Every preset file below the root with its bytes.
    std::map<juce::String, juce::MemoryBlock> presetFiles() const
    {
        std::map<juce::String, juce::MemoryBlock> contents;
        // Searches recursively and only for *.zylkrin, so favorite.txt is left out. Keys are full
        // paths, so a renamed file shows as one missing key plus one new key.
        for (const auto& file : root.findChildFiles (juce::File::findFiles, true, "*.zylkrin"))
            file.loadFileAsData (contents[file.getFullPathName()]);
        return contents;
    }
    // SAVE is added to and removed from the panel rather than hidden, so being its child is what
    // "shown" means here.
    bool saveShown() const { return browser->saveButton.getParentComponent() == browser.get(); }
    // The favourites file lives in the preset root. The tests write lines such as "One  Pad", with
    // the soundbank first and the preset's name last.
    juce::File favourites() const { return root.getChildFile ("favorite.txt"); }

    // home.get() gives a folder for the tests' own files, such as the opener's record in the
    // open-folder test.
    ScopedTestHome home;
    // Each Browser gets a new unused name, so tests do not see each other's presets.
    const juce::File root { juce::File::createTempFile ("presets") };
    MemoryProperties properties;
    FakePresetLoader loader;
    juce::Component parent;
    // Declared last, so the panel is built after everything it is given and destroyed before it.
    std::unique_ptr<ZylPresetBrowserComponent> browser;
};
} // namespace

namespace
{
// The fonts of the plug-in: the editor's look and feel, the process-wide default while an editor is
// open, resolves every face to the embedded one, whose widths the layout rules are made for.
struct EditorFonts
{
    // Makes the editor's look and feel the default and empties the typeface cache, so fonts are
    // looked up again through it. The pixel-exact layout tests build this before the panel.
    EditorFonts()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        juce::Typeface::clearTypefaceCache();
    }

    // Restores JUCE's own default and empties the cache again, so later tests do not get faces
    // resolved through a look and feel that no longer exists.
    ~EditorFonts()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }

    // This member is destroyed after the destructor body has removed it as the default, so the
    // default never points at a dead object.
    ZylLookAndFeel lookAndFeel;
};

// One stored setting: the text in the settings (empty for none), the scale the panel must take
// from it, and the text the panel must write back.
struct StoredBrowserScaleCase
{
    const char* stored;
    float scale;
    const char* written;
};

class BrowserScale : public ::testing::TestWithParam<StoredBrowserScaleCase>
{
};

// Names each case by its stored text in the test output, printing "<missing>" for the case with no
// stored value.
void PrintTo (const StoredBrowserScaleCase& c, std::ostream* out) { *out << (*c.stored != 0 ? c.stored : "<missing>"); }
} // namespace

// Building the panel alone must both read and write the setting; the written text is the clamped
// or default scale, not the stored text.
TEST_P (BrowserScale, IsRestoredClampedAndWrittenBack)
{
    const Browser browser (GetParam().stored);

    EXPECT_FLOAT_EQ (browser.browser->scaling, GetParam().scale);
    EXPECT_EQ (browser.properties.values.at (browserScaleProperty), GetParam().written);
}

// From these cases: no value gives 0.75; "5", "1.5" and "1.2" clamp down to 0.77; "0.2" and "-3"
// clamp up to 0.41. "word" also gives 0.41, while "10" and "1e9" give the default 0.75 rather than
// the upper limit.
INSTANTIATE_TEST_SUITE_P (Stored, BrowserScale,
                          ::testing::Values (StoredBrowserScaleCase { "", 0.75f, "0.75" },
                                             StoredBrowserScaleCase { "5", 0.77f, "0.77" },
                                             StoredBrowserScaleCase { "1.5", 0.77f, "0.77" },
                                             StoredBrowserScaleCase { "1.2", 0.77f, "0.77" },
                                             StoredBrowserScaleCase { "0.6", 0.6f, "0.6" },
                                             StoredBrowserScaleCase { "0.2", 0.41f, "0.41" },
                                             StoredBrowserScaleCase { "-3", 0.41f, "0.41" },
                                             StoredBrowserScaleCase { "word", 0.41f, "0.41" },
                                             StoredBrowserScaleCase { "10", 0.75f, "0.75" },
                                             StoredBrowserScaleCase { "1e9", 0.75f, "0.75" }));

// The up button multiplies by 1.05, so 0.6 × 1.05⁵ = 0.765769, which is stored as that text. A
// sixth step would give 0.804, so the scale stops at maximumScale and "0.77" is stored.
TEST (BrowserScaleButtons, StepByFivePercentWithinTheLimits)
{
    Browser browser ("0.6");

    for (int press = 0; press < 5; ++press)
        browser.click (browser.browser->scaleUpButton);
    EXPECT_NEAR (browser.browser->scaling, 0.7657f, 0.0001f);
    EXPECT_EQ (browser.properties.values.at (browserScaleProperty), "0.765769");

    // One step more would pass the largest scale: the scale and the stored value stop there.
    browser.click (browser.browser->scaleUpButton);
    EXPECT_FLOAT_EQ (browser.browser->scaling, ZylPresetBrowserComponent::maximumScale);
    browser.click (browser.browser->scaleUpButton);
    EXPECT_FLOAT_EQ (browser.browser->scaling, ZylPresetBrowserComponent::maximumScale);
    EXPECT_EQ (browser.properties.values.at (browserScaleProperty), "0.77");

    // The down button multiplies by 0.95 rather than dividing by 1.05: 0.77 × 0.95 = 0.7315.
    browser.click (browser.browser->scaleDownButton);
    EXPECT_NEAR (browser.browser->scaling, 0.7315f, 0.0001f);

    // From the smallest scale, a step down gives 0.3895, which is raised back to 0.41. The list
    // follows the panel's scale, and its header is (int) (50 × 0.41) = 20 pixels high.
    browser.browser->setScaling (0.41f);
    browser.click (browser.browser->scaleDownButton);
    EXPECT_FLOAT_EQ (browser.browser->scaling, 0.41f);
    EXPECT_FLOAT_EQ (browser.list().scaling, 0.41f);
    EXPECT_EQ (browser.list().presetTable.getHeaderHeight(), 20);
}

// The layout at the default scale 0.75 with the editor's fonts, checked to the pixel.
TEST (BrowserLayout, AtScaleThreeQuartersOnTheEditorPage)
{
    const EditorFonts fonts;
    Browser browser;
    auto& panel = *browser.browser;

    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 602, 472));
    EXPECT_FLOAT_EQ (panel.margin, 15.0f);
    EXPECT_NEAR (panel.leftColumnWidth, 296.136f, 0.001f);
    // The list starts at the whole-number part of the left column's width, 296.
    EXPECT_EQ (browser.list().getBounds(), juce::Rectangle<int> (296, 0, 305, 442));
    // The scale buttons sit in the bottom row, ending at 441 + 30 = 471, one pixel short of the
    // panel's 472. The down button sits at the list's left edge.
    EXPECT_EQ (panel.scaleDownButton.getBounds(), juce::Rectangle<int> (296, 441, 30, 30));
    EXPECT_EQ (panel.scaleUpButton.getBounds(), juce::Rectangle<int> (327, 441, 30, 30));
    // The text buttons share the rest of the row by their captions' widths, up to the page's edge.
    EXPECT_EQ (panel.reloadButton.getBounds(), juce::Rectangle<int> (358, 441, 65, 30));
    // Each button starts one pixel after the one before it: 358 + 65 + 1 = 424 and 424 + 120 + 1 =
    // 545. The close button ends at 545 + 57 = 602, the page's edge.
    EXPECT_EQ (panel.openFolderButton.getBounds(), juce::Rectangle<int> (424, 441, 120, 30));
    EXPECT_EQ (panel.closeButton.getBounds(), juce::Rectangle<int> (545, 441, 57, 30));
    // SAVE is right-aligned in the left column (221 + 75 = 296), over the right end of the name
    // field.
    EXPECT_EQ (panel.saveButton.getBounds(), juce::Rectangle<int> (221, 0, 75, 37));
    EXPECT_EQ (panel.nameField.getBounds(), juce::Rectangle<int> (0, 0, 296, 35));

    // The info panel sits under the name field and ends 20 s under its description field.
    EXPECT_EQ (browser.info().getPosition(), juce::Point<int> (15, 44));
    // The info panel's bottom is its top, 44, plus the description field's bottom plus one margin
    // of 15, truncated to an int.
    EXPECT_EQ (browser.info().getBottom(),
               44 + (int) (15.0f + (float) browser.info().descriptionEditor.getBottom()));
    EXPECT_EQ (panel.searchField->getX(), 48);
    // The star stands one margin, 15 pixels, to the right of the search field, level with its top
    // edge.
    EXPECT_EQ (panel.favoritesButton->getBounds().getPosition(),
               juce::Point<int> (panel.searchField->getRight() + 15, panel.searchField->getY()));
}

// The column is 360 pixels per unit of scale at 1.0 and 1.5. At 0.75 it is 296.136 rather than
// 270, so small scales get a floor.
TEST (BrowserLayout, TheLeftColumnKeepsItsMinimum)
{
    EXPECT_NEAR (ZylPresetBrowserComponent::leftColumnWidthFor (602.0f, 0.75f), 296.136f, 0.001f);
    EXPECT_FLOAT_EQ (ZylPresetBrowserComponent::leftColumnWidthFor (602.0f, 1.0f), 360.0f);
    EXPECT_FLOAT_EQ (ZylPresetBrowserComponent::leftColumnWidthFor (602.0f, 1.5f), 540.0f);

    Browser browser ("0.77");
    // A panel at 0.77 uses the same function with its own 602-pixel width.
    EXPECT_FLOAT_EQ (browser.browser->leftColumnWidth, ZylPresetBrowserComponent::leftColumnWidthFor (602.0f, 0.77f));
}

namespace
{
// A name of eight letters, which the names and the soundbank columns show whole at every scale.
const juce::String eightLetters ("Analogue");
// The cells' text starts 20 pixels into the cell and keeps 4 pixels clear of its right edge.
constexpr int cellTextInsets = 24;

// Why the table does not fit its list, or empty when it does: every text column at least as wide as
// its title with the sort arrow needs, names and soundbanks eight letters wide, and all of it beside
// the vertical scroll bar, so that the table never scrolls sideways.
juce::String tableMisfit (ZylPresetListBox& list)
{
    auto& header = list.presetTable.getHeader();
    // The header height the list uses, (int) (50 × scale): 20 at 0.41 and 37 at 0.75.
    const int headerHeight = (int) (50.0f * list.scaling);
    // The scroll bar's thickness is counted from the start, since the columns must fit beside it.
    int total = list.presetTable.getViewport()->getScrollBarThickness();

    // Checks columns 1 to 4. The first column is exempt from the title check, and the result names
    // the first column that fails.
    for (int id = 1; id <= 4; ++id)
    {
        const int width = header.getColumnWidth (id);
        total += width;

        // headerCellWidthFor gives the width a title needs, together with its sort arrow, at that
        // header height.
        if (id > 1 && width < ZylBrowserLookAndFeel::headerCellWidthFor (header.getColumnName (id), headerHeight))
            return header.getColumnName (id) + " is cut to " + juce::String (width);

        // Columns 2 and 4 must hold "Analogue" in the cell font after the 24 pixels of insets.
        if ((id == 2 || id == 4) && (float) (width - cellTextInsets) < list.cellFont.getStringWidthFloat (eightLetters))
            return header.getColumnName (id) + " shows fewer than eight letters in " + juce::String (width);
    }

    // An empty result means the table fits; otherwise the text gives the columns' total beside the
    // list's width.
    return total <= list.getWidth() ? juce::String() : "the columns take " + juce::String (total) + " of " + juce::String (list.getWidth());
}

// One scale: the stored text and the scale the panel must take from it.
struct LayoutScaleCase
{
    const char* stored;
    float scale;
};

class BrowserLayoutAtScale : public ::testing::TestWithParam<LayoutScaleCase>
{
};

// Names the case by its stored text; the empty case prints as nothing.
void PrintTo (const LayoutScaleCase& c, std::ostream* out) { *out << c.stored; }
} // namespace

// At each allowed scale, every child must have a size and lie inside the panel, SAVE included. The
// table must stay readable, each caption must be drawn at nearly full height, and the magnifier
// must stay clear of the search field.
TEST_P (BrowserLayoutAtScale, KeepsEveryControlOnThePageAndTheTableReadable)
{
    const EditorFonts fonts;
    Browser browser (GetParam().stored);
    auto& panel = *browser.browser;
    ASSERT_FLOAT_EQ (panel.scaling, GetParam().scale);

    for (auto* child : panel.getChildren())
    {
        // The tooltip window sizes itself to the tooltip it shows, and shows none yet.
        if (child == &panel.tooltipWindow)
            continue;

        // getBoundsInParent gives each child's bounds in panel coordinates, and a failure prints
        // the child's name with them.
        const auto bounds = child->getBoundsInParent();
        EXPECT_FALSE (bounds.isEmpty()) << child->getName() << " " << bounds.toString();
        EXPECT_TRUE (panel.getLocalBounds().contains (bounds)) << child->getName() << " " << bounds.toString();
    }

    // SAVE is a child only while an edit is waiting, so it is added here to check where it would
    // appear.
    panel.addAndMakeVisible (panel.saveButton);
    EXPECT_TRUE (panel.getLocalBounds().contains (panel.saveButton.getBounds()));

    // An empty string is the passing result; otherwise gtest prints the reason.
    EXPECT_EQ (tableMisfit (browser.list()), juce::String());

    // Each caption is drawn whole, at (nearly) the full height of the browser's text.
    for (auto* button : { &panel.reloadButton, &panel.openFolderButton, &panel.closeButton })
        EXPECT_GE (button->captionFont (button->getWidth() - 2 * button->captionInset).getHeight(), 0.9f * 22.0f * panel.scaling)
            << button->buttonText;

    // The magnifier keeps clear of the search field.
    ASSERT_NE (panel.searchIcon, nullptr);
    // The drawable's own bounds, mapped through its transform, are where the magnifier is drawn in
    // the panel. Its right edge must lie more than 2 pixels left of the field, and its left edge
    // must lie inside the panel.
    const auto icon = panel.searchIcon->getDrawableBounds().transformedBy (panel.searchIcon->getTransform());
    EXPECT_LT (icon.getRight(), (float) panel.searchField->getX() - 2.0f);
    EXPECT_GT (icon.getX(), 0.0f);
}

// "1.0" is clamped to the maximum, so the maximum is checked both as a clamped value and as a
// stored one.
INSTANTIATE_TEST_SUITE_P (Scales, BrowserLayoutAtScale,
                          ::testing::Values (LayoutScaleCase { "0.41", 0.41f }, LayoutScaleCase { "", 0.75f },
                                             LayoutScaleCase { "1.0", ZylPresetBrowserComponent::maximumScale },
                                             LayoutScaleCase { "0.77", ZylPresetBrowserComponent::maximumScale }));

// Pins maximumScale: the table fits at it and fails at one step of 1.05 beyond it.
TEST (BrowserLayout, OneStepBeyondTheLargestScaleTheTableWouldNotFit)
{
    const EditorFonts fonts;

    for (const float scale : { ZylPresetBrowserComponent::maximumScale, ZylPresetBrowserComponent::maximumScale * 1.05f })
    {
        // A list on its own, over a folder that does not exist, with the width the panel would
        // give it: 602 minus the left column at that scale.
        ZylPresetListBox list ("/nonexistent-zylkrin-presets/", scale);
        list.cellFont = ZylBrowserLookAndFeel::fontAtScale (scale, juce::Font::plain);
        list.setSize ((int) (602.0f - ZylPresetBrowserComponent::leftColumnWidthFor (602.0f, scale)), 400);
        list.resized();

        // Prints the reason whenever the result differs from the expectation.
        EXPECT_EQ (tableMisfit (list).isEmpty(), scale == ZylPresetBrowserComponent::maximumScale) << scale << ": " << tableMisfit (list);
    }
}

// The two chip areas split the left column by how many rows of chips each needs, and only an area
// too tall for its share scrolls.
TEST (BrowserLayout, TheChipAreasShareTheColumnByTheRowsTheirChipsTake)
{
    // Chip counts to create, and whether each area should scroll.
    struct Case
    {
        int soundbanks, tags;
        bool soundbanksScroll, tagsScroll;
    };

    // At 0.75 the two areas share 199 pixels, 25 a row of chips, three "BankNN" chips to a row: 15
    // soundbanks scrolled in the lower half of that before, 21 need a little more than there is.
    for (const auto& c : { Case { 15, 2, false, false }, Case { 1, 15, false, false }, Case { 21, 2, true, false },
                           Case { 60, 80, true, true } })
    {
        SCOPED_TRACE (juce::String (c.soundbanks) + " soundbanks, " + juce::String (c.tags) + " tags");
        Browser browser;

        // Creates one preset per soundbank, in folders Bank00, Bank01 and so on. The first c.tags
        // of them carry "TagN" and the rest an empty tags attribute, which adds no chip.
        for (int bank = 0; bank < c.soundbanks; ++bank)
            browser.addPreset ("Bank" + juce::String (bank).paddedLeft ('0', 2) + "/p.zylkrin",
                               "tags=\"" + (bank < c.tags ? "Tag" + juce::String (bank) : juce::String()) + "\"");
        // Tags beyond the soundbank count go onto extra presets in Bank00. With 1 soundbank and 15
        // tags, Bank00/p carries Tag0 and t1 to t14 carry Tag1 to Tag14, giving 15 tag chips under
        // one soundbank.
        for (int tag = c.soundbanks; tag < c.tags; ++tag)
            browser.addPreset ("Bank00/t" + juce::String (tag) + ".zylkrin", "tags=\"Tag" + juce::String (tag) + "\"");

        browser.show();
        browser.scan();

        auto& panel = *browser.browser;
        // An area scrolls when its chip list is taller than the view that shows it.
        const auto scrolls = [] (ZylFilterView& view) { return view.filterList->getHeight() > view.getHeight(); };
        EXPECT_EQ (panel.soundbankFilterView->filterList->chips.size(), c.soundbanks);
        EXPECT_EQ (panel.tagFilterView->filterList->chips.size(), c.tags);
        EXPECT_EQ (scrolls (*panel.soundbankFilterView), c.soundbanksScroll);
        EXPECT_EQ (scrolls (*panel.tagFilterView), c.tagsScroll);

        // An area that scrolls leaves the other just what its chips need, nothing empty.
        if (c.soundbanksScroll != c.tagsScroll)
        {
            auto& other = c.soundbanksScroll ? *panel.tagFilterView : *panel.soundbankFilterView;
            // Allows one pixel, for rounding when the column is split.
            EXPECT_NEAR (other.getHeight(), other.filterList->getHeight(), 1);
        }

        // The tag caption sits over the tag area, and both areas end inside the panel.
        EXPECT_EQ (panel.tagFilterView->getY(), (int) panel.tagTop);
        // The tag area starts at least two margins below the soundbank area, less one pixel for
        // rounding.
        EXPECT_GE (panel.tagFilterView->getY(), panel.soundbankFilterView->getBottom() + (int) (2.0f * panel.margin) - 1);
        EXPECT_LE (panel.tagFilterView->getBottom(), panel.getHeight());
    }
}

// Tags that differ only in case make one chip, kept as "Bass", and "B" makes none. e.zylkrin,
// which sits directly in the root, adds no soundbank chip.
TEST (BrowserScan, TakesOverChipsOfDistinctSoundbanksAndTagsAndSelectsTheCurrentPreset)
{
    Browser browser;
    browser.addPreset ("One/a.zylkrin", "tags=\"Bass\"");
    browser.addPreset ("One/b.zylkrin", "tags=\"bass\"");
    browser.addPreset ("Two/c.zylkrin", "tags=\"B\"");
    const auto current = browser.addPreset ("Two/d.zylkrin", "tags=\"pad\"");
    browser.addPreset ("e.zylkrin");
    // The loader's path marks d as current, so the scan must select d's row.
    browser.loader.fullPath = current.getFullPathName();
    browser.show();

    browser.scan();

    EXPECT_EQ (browser.chipKeys (*browser.browser->tagFilterView), juce::StringArray ("Bass", "pad"));
    EXPECT_EQ (browser.chipKeys (*browser.browser->soundbankFilterView), juce::StringArray ("One", "Two"));
    EXPECT_EQ (browser.list().presetTable.getSelectedRows().size(), 1);
    EXPECT_EQ (browser.list().presetTable.getLastRowSelected(), browser.rowOf ("d"));
    // After the take-over, presetsLoaded is clear again.
    EXPECT_FALSE (browser.list().presetsLoaded);

    // The selection reached the panel like a click: the current preset is not loaded again.
    pumpMessagesFor (50);
    // Nothing was loaded, and the name field still shows the loader's "Default" rather than "d".
    EXPECT_TRUE (browser.loader.loaded.isEmpty());
    EXPECT_EQ (browser.browser->nameField.getText(), "Default");
}

TEST (BrowserScan, AChipNarrowsTheRowsAndReselectsTheCurrentPreset)
{
    Browser browser;
    browser.addPreset ("One/a.zylkrin");
    const auto current = browser.addPreset ("Two/b.zylkrin");
    browser.loader.fullPath = current.getFullPathName();
    browser.show();
    browser.scan();

    // Chips are in key order, so index 1 is "Two".
    auto* twoChip = browser.browser->soundbankFilterView->filterList->chips[1];
    // A chip acts on mouseUp, and an event built at a default position is enough to trigger it.
    twoChip->mouseUp (EditorRendering::mouseEvent (*twoChip, {}));
    pumpMessagesFor (50);

    // The soundbank filter now holds only "Two". That leaves b, the current preset, as the only
    // row, and it is selected again.
    EXPECT_EQ (browser.list().soundbankFilter, juce::StringArray ("Two"));
    ASSERT_EQ (browser.list().shownPresets.size(), 1);
    EXPECT_EQ (browser.list().presetTable.getLastRowSelected(), 0);
}

// A click loads a preset; a double click on the same row closes the panel without loading it a
// second time.
TEST (BrowserSelection, AClickLoadsThePresetAndADoubleClickAlsoCloses)
{
    Browser browser;
    const auto a = browser.addPreset ("One/a.zylkrin");
    browser.addPreset ("One/b.zylkrin");
    browser.show();
    browser.scan();

    browser.selectRows ({ "a" });
    EXPECT_EQ (browser.loader.loaded, juce::StringArray (a.getFullPathName()));
    EXPECT_EQ (browser.browser->nameField.getText(), "a");
    // SAVE stays hidden, because selecting a row is not an edit.
    EXPECT_FALSE (browser.saveShown());
    EXPECT_TRUE (browser.isOpen());

    // Column 2 is the names column. The double-click flag this sets must be cleared once the panel
    // has handled it.
    browser.list().cellDoubleClicked (browser.rowOf ("a"), 2, EditorRendering::mouseEvent (browser.list(), {}));
    pumpMessagesFor (30);
    EXPECT_EQ (browser.loader.loaded.size(), 1);
    EXPECT_FALSE (browser.isOpen());
    EXPECT_FALSE (browser.list().doubleClicked);
}

TEST (BrowserSelection, ADoubleClickOnAVanishedFileLeavesThePanelOpenForLaterClicks)
{
    Browser browser;
    const auto gone = browser.addPreset ("One/a.zylkrin");
    const auto b = browser.addPreset ("One/b.zylkrin");
    browser.show();
    browser.scan();
    browser.selectRows ({ "a" });
    // The file disappears after a was loaded; clearing the record keeps only later loads.
    gone.deleteFile();
    browser.loader.loaded.clear();

    browser.list().cellDoubleClicked (browser.rowOf ("a"), 2, EditorRendering::mouseEvent (browser.list(), {}));
    pumpMessagesFor (30);
    // The panel stays open when the double-clicked file is gone, and the flag is cleared so the
    // next plain selection, b, loads normally.
    EXPECT_TRUE (browser.isOpen());
    EXPECT_FALSE (browser.list().doubleClicked);

    browser.selectRows ({ "b" });
    EXPECT_EQ (browser.loader.loaded, juce::StringArray (b.getFullPathName()));
    EXPECT_TRUE (browser.isOpen());
}

TEST (BrowserButtons, StarShowsFavouritesOnlyAndReloadTurnsItOff)
{
    Browser browser;
    browser.addPreset ("One/a.zylkrin");
    const auto b = browser.addPreset ("One/b.zylkrin");
    // "One  b" marks b in soundbank One as a favourite, and b is also the current preset.
    browser.favourites().replaceWithText ("One  b");
    browser.loader.fullPath = b.getFullPathName();
    browser.show();
    browser.scan();

    // With the star on, only b remains, and it is still selected at row 0 as the current preset.
    browser.click (*browser.browser->favoritesButton);
    EXPECT_TRUE (browser.browser->favoritesOnly);
    ASSERT_EQ (browser.list().shownPresets.size(), 1);
    EXPECT_EQ (browser.list().presetTable.getLastRowSelected(), 0);

    // RELOAD turns the star off both on the button and in the panel; after the rescan, both
    // presets show again.
    browser.click (browser.browser->reloadButton);
    EXPECT_FALSE (browser.browser->favoritesButton->getToggleState());
    EXPECT_FALSE (browser.browser->favoritesOnly);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return browser.list().shownPresets.size() == 2; }));
}

// A star the favourites file cannot take is not shown, and the message line says why; a file the
// browser cannot read is told as soon as the scan is shown.
TEST (BrowserFavourites, WhatCannotBeSavedOrReadIsToldInTheLine)
{
    // Each case has a label, how the favourites file is prepared, the problem expected right after
    // the scan, and the problem expected after a star.
    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> prepare;
        juce::String atOpening, afterStar;
    };

    // The read-only file can still be read, so nothing is reported at opening and b shows starred,
    // but a star on a cannot be written. For the other case, "One  a" followed by 1 MiB of '#'
    // puts the file over 1 MB, so no star is read and none can be added.
    const Case cases[] = {
        { "read-only", [] (const juce::File& file) { ASSERT_TRUE (file.replaceWithText ("One  b") && file.setReadOnly (true)); }, {}, "Star not saved: \"favorite.txt\" is read-only." },
        { "over the limit", [] (const juce::File& file) { ASSERT_TRUE (file.replaceWithText ("One  a\r\n" + juce::String::repeatedString ("#", 1024 * 1024))); },
          "No stars shown: \"favorite.txt\" is over 1 MB.",
          "Star not saved: \"favorite.txt\" is over 1 MB." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Browser browser;
        browser.addPreset ("One/a.zylkrin");
        browser.addPreset ("One/b.zylkrin");
        c.prepare (browser.favourites());
        browser.show();
        browser.scan();
        // The pause lets a problem found at opening reach saveProblem.
        pumpMessagesFor (30);
        EXPECT_EQ (browser.browser->saveProblem, c.atOpening);

        // Builds a single click by hand (click count 1) on column 1 of a's row. Column 1 is where
        // a click asks for the star, as the expectations below show.
        const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                      &browser.list(), &browser.list(), juce::Time::getCurrentTime(), {},
                                      juce::Time::getCurrentTime(), 1, false);
        browser.list().cellClicked (browser.rowOf ("a"), 1, click);
        EXPECT_TRUE (pumpMessagesUntil ([&] { return browser.browser->saveProblem == c.afterStar; })) << browser.browser->saveProblem;
        EXPECT_TRUE (browser.problemBoxShown());
        // a stays unstarred in both cases; b is starred only when the file was read at opening.
        EXPECT_FALSE (browser.list().shownPresets[browser.rowOf ("a")].isFavorite);
        EXPECT_EQ (browser.list().shownPresets[browser.rowOf ("b")].isFavorite, c.atOpening.isEmpty());
        // Makes the file writable again so the Browser can delete its folder.
        browser.favourites().setReadOnly (false);
    }
}

TEST (BrowserButtons, CloseRemovesThePanelButKeepsIt)
{
    Browser browser;
    browser.show();

    browser.click (browser.browser->closeButton);

    EXPECT_FALSE (browser.isOpen());
    // The unique_ptr still holds the panel, so it can be shown again.
    EXPECT_NE (browser.browser, nullptr);
}

TEST (BrowserButtons, OpenFolderHandsTheShellSafeFolderUrlToTheDesktopOpener)
{
    Browser browser;
    // The opener records into a file under the test home, and opened reads that record back.
    const RecordingOpener opener (browser.home.get().getChildFile ("opener"));
    browser.show();

    browser.click (browser.browser->openFolderButton);

    // The folder reaches the opener as the URL openerSafeUrl makes of the root, not as a raw path.
    EXPECT_EQ (opener.opened (5000), ZylPresetPopupMenu::openerSafeUrl (browser.root));
}

TEST (BrowserSave, RenamesTheSelectedPresetEverywhereAndWritesTheEditedMetadata)
{
    Browser browser;
    const auto pad = browser.addPreset ("One/Pad.zylkrin", "author=\"Old\" tags=\"x\"");
    browser.favourites().replaceWithText ("One x Pad");
    browser.show();
    browser.scan();
    browser.selectRows ({ "Pad" });

    // The typed name keeps its spaces in the field, but the file is named by the trimmed "Lead".
    browser.type (browser.browser->nameField, " Lead ");
    EXPECT_TRUE (browser.saveShown());
    // Commas, semicolons and runs of spaces all separate tags. "bass" repeats "Bass" in another
    // case and is dropped, keeping the first spelling, so the tags become "Bass Pad lead".
    browser.type (browser.info().tagsEditor, "Bass, bass;Pad  lead");
    browser.click (browser.browser->saveButton);

    const auto lead = pad.getSiblingFile ("Lead.zylkrin");
    EXPECT_FALSE (pad.exists());
    // The rewrite adds an XML declaration and CRLF line endings, and keeps author="Old".
    EXPECT_EQ (lead.loadFileAsString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
               "<ZYL-Krin version=\"3\" author=\"Old\" tags=\"Bass Pad lead\"/>\r\n");
    // The record, the shown row and the loader all move to Lead. The loader follows because the
    // selection had loaded Pad.
    EXPECT_EQ (browser.list().allPresets[0].fullPath, lead.getFullPathName());
    EXPECT_EQ (browser.list().shownPresets[0].displayName, "Lead");
    EXPECT_EQ (browser.list().shownPresets[0].tagList, juce::StringArray ("Bass", "Pad", "lead"));
    EXPECT_EQ (browser.loader.fullPath, lead.getFullPathName());
    EXPECT_EQ (browser.loader.name, "Lead");
    // The favourites line follows the rename: "One x Pad" becomes "One Bass Lead", its middle word
    // changing from the old tag "x" to the new first tag.
    EXPECT_EQ (browser.favourites().loadFileAsString(), "One Bass Lead");
    // A successful save clears the change flag and hides SAVE.
    EXPECT_FALSE (browser.info().tagsChanged);
    EXPECT_FALSE (browser.saveShown());
}

namespace
{
// Each parameter is a name the rename must refuse, with the reason in .why.
class BrowserSaveRefusedRename : public ::testing::TestWithParam<RefusedName>
{
};
} // namespace

// Checks that the rename is refused before anything changes, by comparing files, records,
// favourites and the loader with their state before SAVE.
TEST_P (BrowserSaveRefusedRename, LeavesFilesRecordsFavouritesAndProcessorAsTheyWere)
{
    Browser browser;
    const auto pad = browser.addPreset ("One/Pad.zylkrin");
    const auto bass = browser.addPreset ("One/Bass.zylkrin", "author=\"B\"");
    browser.favourites().replaceWithText ("One  Pad");
    browser.show();
    browser.scan();
    browser.selectRows ({ "Pad" });
    // Changes from the scan and the selection are already counted here, so only SAVE's own changes
    // must be zero.
    const auto changesBefore = browser.loader.changes;

    browser.type (browser.browser->nameField, juce::String::fromUTF8 (GetParam().name));
    browser.click (browser.browser->saveButton);

    EXPECT_TRUE (pad.existsAsFile()) << GetParam().why;
    // Bass's bytes are unchanged, so no refused name was written over another preset.
    EXPECT_EQ (bass.loadFileAsString(), "<ZYL-Krin version=\"3\" author=\"B\"/>");
    // There are still two preset files, so the refused name created nothing.
    EXPECT_EQ (browser.root.findChildFiles (juce::File::findFiles, true, "*.zylkrin").size(), 2);
    EXPECT_EQ (browser.list().allPresets[browser.rowOf ("Pad")].fullPath, pad.getFullPathName());
    EXPECT_EQ (browser.list().shownPresets[browser.rowOf ("Pad")].displayName, "Pad");
    EXPECT_EQ (browser.favourites().loadFileAsString(), "One  Pad");
    EXPECT_EQ (browser.loader.changes, changesBefore);
    EXPECT_EQ (browser.loader.fullPath, pad.getFullPathName());

    // Not written, and said so: the typed name and SAVE stay for another try.
    EXPECT_EQ (browser.browser->nameField.getText(), juce::String::fromUTF8 (GetParam().name));
    EXPECT_TRUE (browser.saveShown());
    EXPECT_TRUE (browser.browser->saveProblem.startsWith ("Could not rename \"Pad\"")) << browser.browser->saveProblem;
    EXPECT_TRUE (browser.problemBoxShown());
}

INSTANTIATE_TEST_SUITE_P (Names, BrowserSaveRefusedRename, ::testing::ValuesIn (refusedPresetNames()));

// With nothing selected, a typed name has no preset to rename.
TEST (BrowserSave, AChangedNameWithoutASelectedRowRenamesNothingAndLeavesTheProcessorAlone)
{
    Browser browser;
    const auto pad = browser.addPreset ("One/Pad.zylkrin");
    browser.loader.fullPath = pad.getFullPathName();
    browser.loader.name = "Pad";
    browser.show();
    browser.scan();
    // The scan selects the current preset, Pad, so the selection is cleared here.
    browser.list().presetTable.deselectAllRows();
    pumpMessagesFor (30);

    browser.type (browser.browser->nameField, "Lead");
    browser.click (browser.browser->saveButton);

    EXPECT_TRUE (pad.existsAsFile());
    // changes counts from construction, so zero means the scan, the deselection and SAVE set
    // nothing.
    EXPECT_EQ (browser.loader.changes, 0);
    EXPECT_EQ (browser.loader.fullPath, pad.getFullPathName());
    EXPECT_EQ (browser.loader.name, "Pad");
    EXPECT_EQ (browser.root.findChildFiles (juce::File::findFiles, true, "*.zylkrin").size(), 1);
}

// Checks that a field edited with three rows selected goes into each file that still exists, and
// that the missing one is named.
TEST (BrowserSave, WritesAnEditedFieldIntoEverySelectedFileAndNamesAVanishedOne)
{
    Browser browser;
    const auto a = browser.addPreset ("One/a.zylkrin", "author=\"A\" soundbank=\"S\"");
    const auto b = browser.addPreset ("One/b.zylkrin", "author=\"B\"");
    const auto c = browser.addPreset ("One/c.zylkrin", "author=\"C\"");
    browser.show();
    browser.scan();
    browser.selectRows ({ "a", "b", "c" });
    // The field keeps the typed spaces, while the files get the trimmed "Everyone".
    browser.type (browser.info().authorEditor, " Everyone ");
    // b disappears after the edit but before SAVE.
    b.deleteFile();

    browser.click (browser.browser->saveButton);

    // Other attributes, such as soundbank="S", stay as they were.
    EXPECT_EQ (a.loadFileAsString(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                     "<ZYL-Krin version=\"3\" author=\"Everyone\" soundbank=\"S\"/>\r\n");
    EXPECT_TRUE (c.loadFileAsString().contains ("author=\"Everyone\"")) << "the file after the vanished one was skipped";
    // Because one file failed, the edit stays pending: the flag, the untrimmed text and SAVE all
    // remain for another try.
    EXPECT_TRUE (browser.info().authorChanged);
    EXPECT_EQ (browser.info().authorEditor.getText(), " Everyone ");
    EXPECT_TRUE (browser.saveShown());
    EXPECT_EQ (browser.browser->saveProblem, "Could not write \"b\": it no longer exists.");

    // With b back and a new value, a second SAVE writes all three files and clears every sign of
    // the failure.
    b.replaceWithText ("<ZYL-Krin version=\"3\"/>");
    browser.type (browser.info().authorEditor, "All");
    browser.click (browser.browser->saveButton);
    for (const auto& file : { a, b, c })
        EXPECT_TRUE (file.loadFileAsString().contains ("author=\"All\"")) << file.getFileName();
    EXPECT_FALSE (browser.info().authorChanged);
    EXPECT_FALSE (browser.saveShown());
    EXPECT_EQ (browser.browser->saveProblem, juce::String());
}

// Checks that the save dialog starts from the current preset's folder, appends the extension, and
// passes the final path to the loader.
TEST (SaveDialog, ProposesTheCurrentNameInTheCurrentFolderAndAddsTheExtension)
{
    Browser browser;
    const auto current = browser.addPreset ("One/Pad.zylkrin");
    browser.loader.fullPath = current.getFullPathName();
    browser.loader.name = "Pad";

    // savePreset opens the dialog asynchronously, so the test waits for FileDialogDriver to find
    // it.
    browser.browser->savePreset();
    ASSERT_TRUE (pumpMessagesUntil ([] { return FileDialogDriver::openFileBrowser() != nullptr; }));
    auto* fileBrowser = FileDialogDriver::openFileBrowser();
    // The dialog starts in the current preset's folder.
    EXPECT_EQ (fileBrowser->getRoot(), current.getParentDirectory());
    EXPECT_TRUE (fileBrowser->isSaveMode());

    // "Foo.txt" lacks the preset extension, so ".zylkrin" is added after it, giving
    // Foo.txt.zylkrin.
    fileBrowser->setFileName ("Foo.txt");
    ASSERT_TRUE (FileDialogDriver::pressButton ("Save"));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return browser.loader.saved.size() == 1; }));

    EXPECT_EQ (browser.loader.saved[0], current.getSiblingFile ("Foo.txt.zylkrin").getFullPathName());
}

// A name from a host state can hold any text: the dialog proposes a file in the preset folder named
// by the name's last part.
TEST (SaveDialog, ProposesAFileInTheFolderNamedByTheLastPartOfTheName)
{
    // loader.fullPath stays empty here, so the dialog opens in the root.
    Browser browser;

    // "../../../../elsewhere/escaped" gives "escaped.zylkrin" and "/absolute/path/" gives
    // "path.zylkrin". The trailing separator is ignored, and in each case the file lands in the
    // root.
    for (const auto& [name, proposed] : { std::pair { "../../../../elsewhere/escaped", "escaped.zylkrin" },
                                          std::pair { "/absolute/path/", "path.zylkrin" },
                                          std::pair { "Pad", "Pad.zylkrin" } })
    {
        browser.loader.name = name;
        browser.browser->savePreset();
        ASSERT_TRUE (pumpMessagesUntil ([] { return FileDialogDriver::openFileBrowser() != nullptr; }));
        EXPECT_EQ (FileDialogDriver::openFileBrowser()->getSelectedFile (0), browser.root.getChildFile (proposed)) << name;
        // Cancels, then waits for the dialog to close, so the next pass does not find the old
        // dialog.
        ASSERT_TRUE (FileDialogDriver::pressButton ("Cancel"));
        ASSERT_TRUE (pumpMessagesUntil ([] { return FileDialogDriver::openFileBrowser() == nullptr; }));
    }
}

TEST (SaveDialog, KeepsAPresetExtensionInAnyCaseAndCancelDoesNothing)
{
    Browser browser;

    // With no current preset, the dialog opens in the root.
    browser.browser->savePreset();
    ASSERT_TRUE (pumpMessagesUntil ([] { return FileDialogDriver::openFileBrowser() != nullptr; }));
    EXPECT_EQ (FileDialogDriver::openFileBrowser()->getRoot(), browser.root);
    // An upper-case extension still counts as the preset extension, so nothing is appended and the
    // name is kept as typed.
    FileDialogDriver::openFileBrowser()->setFileName ("Foo.ZYLKRIN");
    ASSERT_TRUE (FileDialogDriver::pressButton ("Save"));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return browser.loader.saved.size() == 1; }));
    EXPECT_EQ (browser.loader.saved[0], browser.root.getChildFile ("Foo.ZYLKRIN").getFullPathName());

    browser.browser->savePreset();
    ASSERT_TRUE (pumpMessagesUntil ([] { return FileDialogDriver::openFileBrowser() != nullptr; }));
    // Cancel saves nothing, so saved still holds one path.
    ASSERT_TRUE (FileDialogDriver::pressButton ("Cancel"));
    ASSERT_TRUE (pumpMessagesUntil ([] { return FileDialogDriver::openFileBrowser() == nullptr; }));
    EXPECT_EQ (browser.loader.saved.size(), 1);
}

//==============================================================================
// Three presets, scanned in the order One/Zed, Two/Alpha, Two/Mid, with Alpha selected (and so loaded)
// in the middle row; the favourites file marks Alpha alone.
namespace
{
// Three presets in two soundbanks with different authors, so a write to any one file shows in its
// author. They are shown but not scanned, so a test can set the scale or add presets before the
// scan.
struct ThreePresets : public Browser
{
    ThreePresets()
    {
        zed = addPreset ("One/Zed.zylkrin", "author=\"Z\"");
        alpha = addPreset ("Two/Alpha.zylkrin", "author=\"A\"");
        mid = addPreset ("Two/Mid.zylkrin", "author=\"M\"");
        favourites().replaceWithText ("Two  Alpha");
        show();
    }

    // The record of loads is cleared after Alpha's own load, so later checks see only loads caused
    // by what the test does next.
    void scanAndSelectAlpha()
    {
        scan();
        selectRows ({ "Alpha" });
        loader.loaded.clear();
    }

    // What the file says its author is; empty for a missing or broken file.
    static juce::String authorOf (const juce::File& file)
    {
        // Returns "<no preset>" when the file does not parse, whether missing or not XML, and an
        // empty string for an element without an author.
        const auto element = juce::parseXML (file);
        return element != nullptr ? element->getStringAttribute ("author") : juce::String ("<no preset>");
    }

    // Column 2 sorts by name; the pause lets the re-sort and the reselection run.
    void sortByName (bool forwards)
    {
        list().presetTable.getHeader().setSortColumnId (2, forwards);
        pumpMessagesFor (50);
    }

    // Index 0 is One and index 1 is Two.
    void clickSoundbankChip (int index)
    {
        auto* chip = browser->soundbankFilterView->filterList->chips[index];
        chip->mouseUp (EditorRendering::mouseEvent (*chip, {}));
        pumpMessagesFor (50);
    }

    void reload()
    {
        click (browser->reloadButton);

        // The panel's own timer may take the scan over first.
        ASSERT_TRUE (pumpMessagesUntil ([this] { return list().allPresets.size() == 3; }));
        // Takes over the scan if the panel's timer has not yet done so.
        if (list().presetsLoaded)
            browser->timerCallback();
        // Leaves time for the selection to be restored after the reload.
        pumpMessagesFor (50);
    }

    juce::File zed, alpha, mid;
};

struct ReorderCase
{
    const char* what;
    std::function<void (ThreePresets&)> reorder;
    const char* selectedAfter; // empty: the selection is cleared
    // What the author field shows afterwards. It is empty when the selection was cleared, and
    // Alpha then keeps "A".
    const char* authorFieldAfter;
};

void PrintTo (const ReorderCase& c, std::ostream* out) { *out << c.what; }

class SelectionAfterReorder : public ::testing::TestWithParam<ReorderCase>
{
};
} // namespace

// After a pending author edit on Alpha, each trigger must keep Alpha selected and its typed field.
// SAVE must then write Alpha alone and leave Zed's and Mid's bytes as they were.
TEST_P (SelectionAfterReorder, FollowsThePresetAndSaveWritesOnlyThePresetTheFieldsShow)
{
    ThreePresets browser;
    browser.scanAndSelectAlpha();
    browser.type (browser.info().authorEditor, "Typed");
    // Takes the bytes of every preset file before the reorder, to prove later that Zed and Mid
    // were not written.
    const auto before = browser.presetFiles();

    GetParam().reorder (browser);

    const juce::String selectedAfter (GetParam().selectedAfter);
    // An empty selectedAfter means no row stays selected.
    EXPECT_EQ (browser.selectedNames(), selectedAfter.isEmpty() ? juce::StringArray() : juce::StringArray (selectedAfter));
    EXPECT_EQ (browser.lastSelectedName(), selectedAfter);
    EXPECT_EQ (browser.info().authorEditor.getText(), GetParam().authorFieldAfter);
    // Reordering must not load another preset, since a load would replace the typed value.
    EXPECT_TRUE (browser.loader.loaded.isEmpty()) << "no other preset is loaded";

    browser.click (browser.browser->saveButton);

    EXPECT_EQ (browser.browser->saveProblem, juce::String());
    const auto after = browser.presetFiles();
    // The file count is the same, so no rename took place.
    ASSERT_EQ (after.size(), before.size()) << "no file is renamed";
    for (const auto& file : { browser.zed, browser.mid })
        EXPECT_TRUE (after.at (file.getFullPathName()) == before.at (file.getFullPathName())) << file.getFileName();
    // When the field was cleared, SAVE writes nothing and Alpha keeps "A".
    EXPECT_EQ (ThreePresets::authorOf (browser.alpha), juce::String (GetParam().authorFieldAfter).isEmpty() ? "A" : GetParam().authorFieldAfter);
    // The loader stays on Alpha throughout.
    EXPECT_EQ (browser.loader.fullPath, browser.alpha.getFullPathName());
    EXPECT_EQ (browser.loader.name, "Alpha");
}

// The soundbank chip at index 1 keeps Two, with Alpha and Mid. The star keeps only Alpha, the
// favourite. RELOAD rereads the files, so the field shows "A" again. A search for "Zed" hides
// Alpha and clears the selection and the fields.
INSTANTIATE_TEST_SUITE_P (
    Triggers, SelectionAfterReorder,
    ::testing::Values (ReorderCase { "name sorted forwards", [] (ThreePresets& b) { b.sortByName (true); }, "Alpha", "Typed" },
                       ReorderCase { "name sorted backwards", [] (ThreePresets& b) { b.sortByName (false); }, "Alpha", "Typed" },
                       ReorderCase { "soundbank chip", [] (ThreePresets& b) { b.clickSoundbankChip (1); }, "Alpha", "Typed" },
                       ReorderCase { "search field", [] (ThreePresets& b) { b.type (*b.browser->searchField, "a"); }, "Alpha", "Typed" },
                       ReorderCase { "favourites star", [] (ThreePresets& b) { b.click (*b.browser->favoritesButton); }, "Alpha", "Typed" },
                       ReorderCase { "sort, then star", [] (ThreePresets& b) { b.sortByName (false); b.click (*b.browser->favoritesButton); }, "Alpha", "Typed" },
                       ReorderCase { "RELOAD", [] (ThreePresets& b) { b.reload(); }, "Alpha", "A" },
                       ReorderCase { "search hiding it", [] (ThreePresets& b) { b.type (*b.browser->searchField, "Zed"); }, "", "" }));

// Two selected rows survive a sort together, and Alpha, selected last, stays the one the fields
// show.
TEST (SelectionAfterReorder, SeveralSelectedPresetsStayTogetherWithTheShownOneLast)
{
    ThreePresets browser;
    browser.scan();
    browser.selectRows ({ "Zed", "Alpha" });
    browser.type (browser.info().authorEditor, "Both");
    const auto midBefore = browser.mid.loadFileAsString();

    // Sorted backwards by name, the rows become Zed, Mid, Alpha.
    browser.sortByName (false);

    EXPECT_EQ (browser.selectedNames(), juce::StringArray ("Zed", "Alpha"));
    EXPECT_EQ (browser.lastSelectedName(), "Alpha");
    // SAVE writes the shared value into both selected files and leaves Mid unchanged byte for
    // byte.
    browser.click (browser.browser->saveButton);
    EXPECT_EQ (ThreePresets::authorOf (browser.zed), "Both");
    EXPECT_EQ (ThreePresets::authorOf (browser.alpha), "Both");
    EXPECT_EQ (browser.mid.loadFileAsString(), midBefore);
}

// After the backwards sort, Alpha's old row 1 holds Mid, so the rename must follow Alpha rather
// than the row number.
TEST (SelectionAfterReorder, ARenameAfterASortRenamesThePresetTheNameFieldShows)
{
    ThreePresets browser;
    browser.scanAndSelectAlpha();
    browser.sortByName (false);

    browser.type (browser.browser->nameField, "Omega");
    browser.click (browser.browser->saveButton);

    // Omega lives in Alpha's folder, Two.
    const auto omega = browser.alpha.getSiblingFile ("Omega.zylkrin");
    EXPECT_TRUE (omega.existsAsFile());
    EXPECT_TRUE (browser.zed.existsAsFile());
    EXPECT_TRUE (browser.mid.existsAsFile());
    EXPECT_EQ (browser.loader.fullPath, omega.getFullPathName());
    // The selection follows the rename to Omega.
    EXPECT_EQ (browser.lastSelectedName(), "Omega");
}

//==============================================================================
namespace
{
// One failed SAVE: a label, the name to type, the damage done before SAVE, the exact problem
// expected, and whether Alpha's author still gets written.
struct FailedSaveCase
{
    const char* what;
    const char* typedName; // empty: the name stays
    std::function<void (ThreePresets&)> spoil;
    // Held as a std::string so it can be built from UTF-8 pieces such as the over-limit name.
    std::string problem;
    bool authorWritten; // a refused name keeps no other field from being written
};

void PrintTo (const FailedSaveCase& c, std::ostream* out) { *out << c.what; }

class FailedSave : public ::testing::TestWithParam<FailedSaveCase>
{
};

// 86 letters of a CJK script: 258 bytes of UTF-8, over the 255 a file name may have.
const std::string cjkNameOverTheLimit = [] {
    std::string name;
    // Each pass appends one three-byte UTF-8 sequence.
    for (int letter = 0; letter < 86; ++letter)
        name += "\xe9\x8d\xb5";
    return name;
}();
} // namespace

// Alpha is selected with a typed author (and possibly a typed name), then damaged. SAVE must
// report exactly what failed, keep every typed value and SAVE itself, and change no file but
// Alpha's.
TEST_P (FailedSave, KeepsTheTypedValuesAndSaveAndSaysWhatWasNotWritten)
{
    ThreePresets browser;
    browser.scanAndSelectAlpha();
    browser.type (browser.info().authorEditor, "Typed");
    // fromUTF8 keeps multi-byte names intact; an empty typed name leaves the field at "Alpha".
    const auto typedName = juce::String::fromUTF8 (GetParam().typedName);
    if (typedName.isNotEmpty())
        browser.type (browser.browser->nameField, typedName);
    GetParam().spoil (browser);
    // Read after the damage, so a garbage or deleted file gives "<no preset>".
    const auto authorBefore = ThreePresets::authorOf (browser.alpha);
    auto expectedFiles = browser.presetFiles();
    // Alpha is left out of both snapshots because it may be written; every other file must stay
    // the same byte for byte.
    expectedFiles.erase (browser.alpha.getFullPathName());

    browser.click (browser.browser->saveButton);

    // The message must match exactly, including the order of several sentences.
    EXPECT_EQ (browser.browser->saveProblem, juce::String::fromUTF8 (GetParam().problem.c_str()));
    EXPECT_TRUE (browser.problemBoxShown());
    EXPECT_TRUE (browser.saveShown());
    EXPECT_EQ (browser.info().authorEditor.getText(), "Typed");
    EXPECT_TRUE (browser.info().authorChanged);
    EXPECT_EQ (browser.browser->nameField.getText(), typedName.isEmpty() ? "Alpha" : typedName);
    // Alpha gets the typed author only where a refused name was the sole problem; otherwise it
    // keeps what it had.
    EXPECT_EQ (ThreePresets::authorOf (browser.alpha), GetParam().authorWritten ? juce::String ("Typed") : authorBefore);
    auto files = browser.presetFiles();
    files.erase (browser.alpha.getFullPathName());
    EXPECT_TRUE (files == expectedFiles) << "another file changed";
    EXPECT_EQ (browser.loader.fullPath, browser.alpha.getFullPathName());
    // Makes the file writable again so the folder can be removed.
    browser.alpha.setReadOnly (false);
}

// A refused rename to "Mid" still writes the other fields. When Alpha is also read-only, the two
// sentences are joined by a space and nothing is written.
INSTANTIATE_TEST_SUITE_P (
    Causes, FailedSave,
    ::testing::Values (FailedSaveCase { "read-only file", "", [] (ThreePresets& b) { b.alpha.setReadOnly (true); },
                                        "Could not write \"Alpha\": it is read-only.", false },
                       FailedSaveCase { "no preset file", "", [] (ThreePresets& b) { b.alpha.replaceWithText ("garbage"); },
                                        "Could not write \"Alpha\": it is not a preset file.", false },
                       FailedSaveCase { "vanished file", "", [] (ThreePresets& b) { b.alpha.deleteFile(); },
                                        "Could not write \"Alpha\": it no longer exists.", false },
                       FailedSaveCase { "name of another preset", "Mid", [] (ThreePresets&) {},
                                        "Could not rename \"Alpha\" to \"Mid\": a file of that name exists.", true },
                       FailedSaveCase { "name of another preset, read-only file", "Mid", [] (ThreePresets& b) { b.alpha.setReadOnly (true); },
                                        "Could not rename \"Alpha\" to \"Mid\": a file of that name exists. "
                                        "Could not write \"Alpha\": it is read-only.",
                                        false },
                       FailedSaveCase { "name over the file system's limit", cjkNameOverTheLimit.c_str(), [] (ThreePresets&) {},
                                        ("Could not rename \"Alpha\" to \"" + cjkNameOverTheLimit
                                         + "\": the name is longer than the file system allows."),
                                        true }));

// Checks that a pending edit that failed once is written by a later SAVE once the file is
// writable, and that SAVE and the line then disappear.
TEST (FailedSave, SucceedsOnceTheCauseIsGoneAndThenHidesSave)
{
    ThreePresets browser;
    browser.scanAndSelectAlpha();
    browser.type (browser.info().authorEditor, "Typed");
    // The first SAVE fails on the read-only file, and SAVE stays.
    browser.alpha.setReadOnly (true);
    browser.click (browser.browser->saveButton);
    ASSERT_TRUE (browser.saveShown());

    // Once the file is writable, the same pending edit is written and every sign of the failure
    // clears.
    browser.alpha.setReadOnly (false);
    browser.click (browser.browser->saveButton);

    EXPECT_EQ (ThreePresets::authorOf (browser.alpha), "Typed");
    EXPECT_EQ (browser.browser->saveProblem, juce::String());
    EXPECT_FALSE (browser.problemBoxShown());
    EXPECT_FALSE (browser.saveShown());
    EXPECT_FALSE (browser.info().authorChanged);
}

// Trailing dots stay part of the name: the file is "Soft Pad 10 v2...." plus "zylkrin", three dots
// from the name and one before the extension.
TEST (BrowserSave, TakesAnOddButHarmlessName)
{
    ThreePresets browser;
    browser.scanAndSelectAlpha();

    browser.type (browser.browser->nameField, "Soft Pad 10 v2...");
    browser.click (browser.browser->saveButton);

    const auto renamed = browser.alpha.getSiblingFile ("Soft Pad 10 v2....zylkrin");
    EXPECT_TRUE (renamed.existsAsFile());
    EXPECT_FALSE (browser.alpha.exists());
    EXPECT_EQ (browser.loader.name, "Soft Pad 10 v2...");
    EXPECT_EQ (browser.lastSelectedName(), "Soft Pad 10 v2...");
    EXPECT_EQ (browser.browser->saveProblem, juce::String());
    EXPECT_FALSE (browser.saveShown());
}

// Checks that the problem line goes away when clicked or when another preset is selected, and what
// happens to the pending edit in each case.
TEST (FailedSave, ItsLineGoesWithAClickOnItOrWithTheFieldsOfAnotherPreset)
{
    ThreePresets browser;
    browser.scanAndSelectAlpha();
    browser.type (browser.info().authorEditor, "Typed");
    browser.alpha.setReadOnly (true);

    browser.click (browser.browser->saveButton);
    ASSERT_TRUE (browser.problemBoxShown());
    // Clicking the line dismisses it, but not the edit.
    browser.click (browser.browser->saveProblemLine);
    EXPECT_FALSE (browser.problemBoxShown());
    EXPECT_TRUE (browser.saveShown()) << "the typed values still wait for SAVE";

    browser.click (browser.browser->saveButton);
    ASSERT_TRUE (browser.problemBoxShown());
    // Selecting another preset drops the pending edit: the line and SAVE go, and the fields show
    // Mid's author, "M".
    browser.selectRows ({ "Mid" });
    EXPECT_FALSE (browser.problemBoxShown());
    EXPECT_FALSE (browser.saveShown());
    EXPECT_EQ (browser.info().authorEditor.getText(), "M");
    browser.alpha.setReadOnly (false);
}

// The message line keeps the panel's text size and names its files: no extension, a second row or
// shorter words before a name is cut, and a name cut in its middle only when it alone is wider than
// the line. Alpha is renamed to the name of another preset, or a preset of a long or CJK name that
// is read-only is written, at the smallest scale, the default and the largest.
namespace
{
// One message line case: a label, the scale, an optional preset name, and the exact rows expected.
struct MessageLineCase
{
    const char* what;
    float scale;
    std::string presetName; // a read-only preset to write; empty: Alpha renamed to "Mid"
    std::string rows;       // the line's text, its rows separated by "\n"
};

void PrintTo (const MessageLineCase& c, std::ostream* out) { *out << c.what; }

class MessageLine : public ::testing::TestWithParam<MessageLineCase>
{
};

// "Long preset name" five times over, 84 characters in all.
const std::string longName = "Long preset name Long preset name Long preset name Long preset name Long preset name";
// A name in a CJK script, nineteen letters.
const std::string cjkName = "\xe6\x9f\x94\xe3\x82\x89\xe3\x81\x8b\xe3\x81\x84\xe9\x8d\xb5\xe7\x9b\xa4\xe3\x81\xae"
                            "\xe9\x9f\xb3\xe8\x89\xb2\xe3\x81\xa8\xe9\x81\xa0\xe3\x81\x84\xe5\xb1\xb1\xe3\x81\xae"
                            "\xe5\xa4\x95\xe6\x9a\xae\xe3\x82\x8c\xe3\x81\xae\xe9\x90\x98";
} // namespace

TEST_P (MessageLine, NamesItsFilesWholeWhereTheyFit)
{
    const EditorFonts fonts;
    ThreePresets browser;
    // The scale is set before the scan, so the list and the line are laid out for it.
    browser.browser->setScaling (GetParam().scale);
    const auto presetName = juce::String::fromUTF8 (GetParam().presetName.c_str());
    juce::File spoiled;

    // With an empty presetName, Alpha is renamed to "Mid", which is refused because that file
    // exists. Otherwise a new preset is added under Two, selected, edited and made read-only, so
    // the write fails.
    if (presetName.isEmpty())
    {
        browser.scanAndSelectAlpha();
        browser.type (browser.browser->nameField, "Mid");
    }
    else
    {
        spoiled = browser.addPreset ("Two/" + presetName + ".zylkrin");
        browser.scan();
        browser.selectRows ({ presetName });
        browser.type (browser.info().authorEditor, "Typed");
        ASSERT_TRUE (spoiled.setReadOnly (true));
    }

    browser.click (browser.browser->saveButton);
    // Makes the file writable again right after the click, before any ASSERT can end the test.
    spoiled.setReadOnly (false);

    auto& line = browser.browser->saveProblemLine;
    ASSERT_TRUE (browser.problemBoxShown());
    EXPECT_EQ (line.buttonText, juce::String::fromUTF8 (GetParam().rows.c_str()));

    // Each row fits, in the panel's own text size, and the line is as high as its rows.
    const auto font = ZylBrowserLookAndFeel::fontAtScale (browser.browser->scaling, juce::Font::bold);
    const auto room = line.getWidth() - 2 * ZylFileBrowserTextButtonComponent::captionInset;
    // captionFont, given the room, must keep the full font height, so the text was wrapped rather
    // than shrunk.
    EXPECT_EQ (line.captionFont (room).getHeight(), font.getHeight()) << "the text was drawn smaller";
    const auto rows = juce::StringArray::fromLines (line.buttonText);
    for (const auto& row : rows)
        EXPECT_LE (font.getStringWidthFloat (row), (float) room) << row;
    // rowStep gives the step per row in that font, and the line must be at least that many steps
    // high.
    EXPECT_GE ((float) line.getHeight(), (float) rows.size() * ZylFileBrowserTextButtonComponent::rowStep (font));
    EXPECT_EQ (line.getTooltip(), browser.browser->saveProblem);
}

INSTANTIATE_TEST_SUITE_P (
    ScalesAndNames, MessageLine,
    ::testing::Values (
        MessageLineCase { "short names at 0.41", 0.41f, "", "Could not rename \"Alpha\" to \"Mid\": a file of that name exists." },
        MessageLineCase { "short names at 0.75", 0.75f, "", "Could not rename \"Alpha\" to \"Mid\": a file of that\nname exists." },
        MessageLineCase { "short names at 0.77", 0.77f, "", "Could not rename \"Alpha\" to \"Mid\": a file of\nthat name exists." },
        MessageLineCase { "long name at 0.41", 0.41f, longName,
                          "Not written\n\"Long preset name Long preset name Long...name Long preset name Long preset name\":\nread-only." },
        MessageLineCase { "long name at 0.75", 0.75f, longName, "Not written\n\"Long preset name Lo...me Long preset name\":\nread-only." },
        MessageLineCase { "long name at 0.77", 0.77f, longName, "Not written\n\"Long preset name Lo...e Long preset name\":\nread-only." },
        MessageLineCase { "CJK name at 0.41", 0.41f, cjkName, "Could not write \"" + cjkName + "\": it is read-only." },
        MessageLineCase { "CJK name at 0.75", 0.75f, cjkName, "Could not write\n\"" + cjkName + "\": it\nis read-only." },
        MessageLineCase { "CJK name at 0.77", 0.77f, cjkName, "Could not write\n\"" + cjkName + "\":\nit is read-only." }),
    [] (const auto& paramInfo) { return juce::String (paramInfo.param.what).replaceCharacters (" .", "__").toStdString(); });

// The panel's own tooltip window shows the line's whole text.
TEST (MessageLine, ItsWholeTextShowsAsItsTooltip)
{
    // JUCE shows tooltips only through a TooltipWindow, so the panel must hold one among its
    // children.
    ThreePresets browser;
    bool tooltipWindow = false;
    for (auto* child : browser.browser->getChildren())
        tooltipWindow = tooltipWindow || dynamic_cast<juce::TooltipWindow*> (child) != nullptr;
    EXPECT_TRUE (tooltipWindow) << "nothing shows the tooltip";
}

// SAVE over several presets writes every one it can and names, with its reason, each it could not.
TEST (FailedSave, ASaveOverSeveralPresetsWritesTheOthersAndNamesEachFailure)
{
    // With three presets selected, SAVE must write the one it can and name each failure with its
    // reason.
    ThreePresets browser;
    browser.scan();
    browser.selectRows ({ "Zed", "Alpha", "Mid" });
    browser.type (browser.info().authorEditor, "Typed");
    // Zed is made read-only and Mid deleted after the edit, leaving Alpha as the only file that
    // can be written.
    ASSERT_TRUE (browser.zed.setReadOnly (true));
    ASSERT_TRUE (browser.mid.deleteFile());

    browser.click (browser.browser->saveButton);
    // Makes Zed writable again at once, so the folder can be removed.
    browser.zed.setReadOnly (false);

    EXPECT_EQ (ThreePresets::authorOf (browser.alpha), "Typed");
    EXPECT_EQ (ThreePresets::authorOf (browser.zed), "Z");
    // Failures are named in row order after a single "Could not write", each with its own reason,
    // joined by "; ".
    EXPECT_EQ (browser.browser->saveProblem,
               "Could not write \"Zed\": it is read-only; \"Mid\": it no longer exists.");
    EXPECT_TRUE (browser.saveShown());

    // Files that failed for the same reason share it.
    ASSERT_TRUE (browser.mid.replaceWithText ("<ZYL-Krin version=\"3\"/>"));
    // Mid is restored as a bare preset and both files are made read-only, so they now fail in the
    // same way.
    ASSERT_TRUE (browser.zed.setReadOnly (true));
    ASSERT_TRUE (browser.mid.setReadOnly (true));
    browser.click (browser.browser->saveButton);
    browser.zed.setReadOnly (false);
    browser.mid.setReadOnly (false);
    // Names that share a reason are listed together ("Zed", "Mid"), followed by that reason once.
    EXPECT_EQ (browser.browser->saveProblem, "Could not write \"Zed\", \"Mid\": it is read-only.");
}
