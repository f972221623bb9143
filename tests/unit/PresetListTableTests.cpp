// SPDX-License-Identifier: GPL-3.0-or-later
// The preset list's filters, soundbank list, sorting and table geometry, on records set directly.
#include "presets/PresetDataSorter.h"
#include "presets/ZylBrowserLookAndFeel.h"
#include "tests/unit/PresetListFixture.h"

#include <functional>

namespace
{
// Fills only the fields that the filters, sorting, bank list and painting read. fileIndex records
// each record's scan position.
PresetData makeRecord (int fileIndex, const juce::String& name, const juce::String& key, const juce::String& label,
                       const juce::StringArray& tags, bool favorite = false)
{
    PresetData record;
    record.fileIndex = fileIndex;
    record.displayName = name;
    record.soundbankKey = key;
    record.soundbankLabel = label;
    record.tagList = tags;
    record.isFavorite = favorite;
    return record;
}

// Counts change broadcasts from the list. Because a JUCE change message may be delivered through
// the message loop, tests pump messages before reading the count.
class ChangeCounter : public juce::ChangeListener
{
public:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
    int changes = 0;
};

class PresetListTableTest : public PresetListFixture
{
protected:
    // Setting both arrays shows the records without a scan. searchFor later rebuilds the shown
    // list from allPresets.
    void setRecords (const juce::Array<PresetData>& records)
    {
        list->allPresets = records;
        list->shownPresets = records;
    }

    juce::StringArray shownNames() const { return namesOf (list->shownPresets); }

    // Built to exercise each filter rule: "Bank" and "bank" differ only in case; key "A B" carries
    // label "B"; "Root" has an empty key and one empty tag; "Pad" and "pad" differ in case;
    // records 0 and 3 are favourites.
    const juce::Array<PresetData> filterRecords {
        makeRecord (0, "Warm Pad", "Bank", "Bank", { "Pad" }, true),
        makeRecord (1, "Cold Lead", "A B", "B", { "Lead", "pad" }),
        makeRecord (2, "Root", "", "", { "" }),
        makeRecord (3, "bass", "bank", "bank", { "BASS" }, true),
    };
};

// Kinds of filter combine with AND, while several tags combine with OR, and every match ignores
// case. Tracing "all at once": favourites keep Warm Pad and bass; key "bank" keeps both; tag
// "Bass" keeps only bass; "AS" is contained in "bass".
TEST_F (PresetListTableTest, FiltersCombineFavouritesSoundbanksTagsAndName)
{
    struct Case
    {
        const char* title;
        bool favoritesOnly;
        juce::StringArray soundbanks, tags;
        const char* text;
        juce::StringArray expected;
    };

    const Case cases[] = {
        { "no filter", false, {}, {}, "", { "Warm Pad", "Cold Lead", "Root", "bass" } },
        { "favourites", true, {}, {}, "", { "Warm Pad", "bass" } },
        { "soundbank ignoring case", false, { "BANK" }, {}, "", { "Warm Pad", "bass" } },
        { "soundbank is the key", false, { "A B" }, {}, "", { "Cold Lead" } },
        { "soundbank is not the label", false, { "B" }, {}, "", {} },
        { "any tag ignoring case", false, {}, { "PAD" }, "", { "Warm Pad", "Cold Lead" } },
        { "any of several tags", false, {}, { "pad", "bass" }, "", { "Warm Pad", "Cold Lead", "bass" } },
        { "name contains", false, {}, {}, "a", { "Warm Pad", "Cold Lead", "bass" } },
        { "name ignoring case", false, {}, {}, "PAD", { "Warm Pad" } },
        { "all at once", true, { "bank" }, { "Bass" }, "AS", { "bass" } },
    };

    setRecords (filterRecords);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        // The filter state is set before searchFor, because searchFor applies every filter
        // together with the text.
        list->favoritesOnly = c.favoritesOnly;
        list->soundbankFilter = c.soundbanks;
        list->tagFilter = c.tags;
        list->searchFor (c.text);
        EXPECT_EQ (shownNames(), c.expected);
    }
}

TEST_F (PresetListTableTest, SelectionFollowsItsRecordsThroughSortsAndFilters)
{
    setRecords (filterRecords);
    list->setSize (600, 400);
    list->presetTable.updateContent();
    ChangeCounter counter;
    list->addChangeListener (&counter);

    // Maps the table's selected row indexes, in row order, to the names shown in those rows.
    const auto selectedNames = [this] {
        juce::StringArray names;
        const auto rows = list->presetTable.getSelectedRows();
        for (int index = 0; index < rows.size(); ++index)
            names.add (list->shownPresets[rows[index]].displayName);
        return names;
    };

    // JUCE's selectRow (row, dontScroll, deselectOthersFirst) with false, false adds bass without
    // dropping Cold Lead, so bass becomes the last row selected.
    list->presetTable.selectRow (1);               // Cold Lead
    list->presetTable.selectRow (3, false, false); // and bass, selected last

    struct Step
    {
        const char* title;
        std::function<void()> change;
        juce::StringArray rows, selected;
    };

    // Column 2 sorts names ignoring case, which is why "bass" leads "Cold Lead" forwards. The
    // favourites step drops Cold Lead from the selection, and the "lead" tag filter hides bass,
    // emptying it. Once filters are cleared, no selection comes back.
    const Step steps[] = {
        { "name forwards", [this] { list->sortOrderChanged (2, true); }, { "bass", "Cold Lead", "Root", "Warm Pad" }, { "bass", "Cold Lead" } },
        { "name backwards", [this] { list->sortOrderChanged (2, false); }, { "Warm Pad", "Root", "Cold Lead", "bass" }, { "Cold Lead", "bass" } },
        { "search keeps the sort", [this] { list->searchFor ("a"); }, { "Warm Pad", "Cold Lead", "bass" }, { "Cold Lead", "bass" } },
        { "favourites drop one", [this] { list->favoritesOnly = true; list->searchFor ({}); }, { "Warm Pad", "bass" }, { "bass" } },
        { "soundbank chip", [this] { list->favoritesOnly = false; list->soundbankFilter = { "bank" }; list->searchFor ({}); }, { "Warm Pad", "bass" }, { "bass" } },
        { "tag chip hiding it", [this] { list->soundbankFilter.clear(); list->tagFilter = { "lead" }; list->searchFor ({}); }, { "Cold Lead" }, {} },
        { "filters off, still sorted", [this] { list->tagFilter.clear(); list->searchFor ({}); }, { "Warm Pad", "Root", "Cold Lead", "bass" }, {} },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.title);
        // The isRowSelected check guards steps where nothing is selected; lastSelected is then
        // empty and never among the expected names.
        const auto lastSelected = list->presetTable.isRowSelected (list->presetTable.getLastRowSelected())
                                      ? list->shownPresets[list->presetTable.getLastRowSelected()].displayName
                                      : juce::String();
        step.change();
        EXPECT_EQ (shownNames(), step.rows);
        EXPECT_EQ (selectedNames(), step.selected);

        // The one selected last stays last wherever it is still shown.
        if (step.selected.contains (lastSelected))
        {
            EXPECT_EQ (list->shownPresets[list->presetTable.getLastRowSelected()].displayName, lastSelected);
        }
    }

    // The browser heard of the selection that the last filter emptied.
    const int changesBefore = counter.changes;
    // After the last step row 0 is Warm Pad. Searching "Root" hides it, so its selection
    // disappears, and the listener must be told of that.
    list->presetTable.selectRow (0);
    list->searchFor ("Root");
    pumpMessagesFor (20);
    EXPECT_EQ (list->presetTable.getNumSelectedRows(), 0);
    EXPECT_GT (counter.changes, changesBefore);

    list->removeChangeListener (&counter);
}

TEST_F (PresetListTableTest, DoubleClickSetsTheFlagAndNotifies)
{
    setRecords (filterRecords);
    ChangeCounter counter;
    list->addChangeListener (&counter);

    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, list.get(), list.get(), juce::Time::getCurrentTime(), {},
                                  juce::Time::getCurrentTime(), 2, false);
    // A double click on row 0 in the name column.
    list->cellDoubleClicked (0, 2, event);
    pumpMessagesFor (20);

    EXPECT_TRUE (list->doubleClicked);
    EXPECT_EQ (counter.changes, 1);
    list->removeChangeListener (&counter);
}

// getBanks appends to the arrays it is given, so "kept" stays first. Keys shorter than two
// characters ("x" and the empty one) are dropped. Keys that match ignoring case are merged: "bank"
// wins over "BANK", and Zed keeps its first label. The rest are ordered by label: B, bank, Zed.
TEST_F (PresetListTableTest, BanksAreDistinctKeysOfTwoCharactersOrMoreSortedByLabel)
{
    list->allPresets = {
        makeRecord (0, "a", "Zed", "Zed", {}),
        makeRecord (1, "b", "x", "x", {}),
        makeRecord (2, "c", "", "", {}),
        makeRecord (3, "d", "bank", "bank", {}),
        makeRecord (4, "e", "BANK", "BANK", {}),
        makeRecord (5, "f", "A B", "B", {}),
        makeRecord (6, "g", "Zed", "Other label", {}),
    };

    juce::StringArray keys ("kept"), labels ("kept");
    list->getBanks (keys, labels);

    EXPECT_EQ (keys, juce::StringArray ({ "kept", "A B", "bank", "Zed" }));
    EXPECT_EQ (labels, juce::StringArray ({ "kept", "B", "bank", "Zed" }));
}

// Column 4 orders by key, not label. "B", with key "Z A", comes last forwards even though its
// label "A" would sort first. Column 2 places "item 2" before "Item 10", and column 3 puts the
// record without tags first.
TEST_F (PresetListTableTest, SortingByEachColumn)
{
    struct Case
    {
        int columnId;
        bool forwards;
        juce::StringArray expected;
    };

    // "Fav 1" is the only favourite; "B" has the soundbank key "Z A" with the label "A".
    setRecords ({
        makeRecord (0, "Item 10", "Bank", "Bank", { "pad", "zz" }),
        makeRecord (1, "Fav 1", "C", "C", { "Lead" }, true),
        makeRecord (2, "item 2", "B", "B", {}),
        makeRecord (3, "B", "Z A", "A", { "bass" }),
    });

    const Case cases[] = {
        { 1, true, { "Fav 1" } },
        { 1, false, { "Fav 1" } },
        { 2, true, { "B", "Fav 1", "item 2", "Item 10" } },
        { 2, false, { "Item 10", "item 2", "Fav 1", "B" } },
        { 3, true, { "item 2", "B", "Fav 1", "Item 10" } },
        { 3, false, { "Item 10", "Fav 1", "B", "item 2" } },
        { 4, true, { "item 2", "Item 10", "Fav 1", "B" } },
        { 4, false, { "B", "Fav 1", "Item 10", "item 2" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.columnId) + (c.forwards ? " forwards" : " backwards"));
        list->sortOrderChanged (c.columnId, c.forwards);
        const auto names = shownNames();
        // Only a prefix of the joined names is compared. For column 1 this checks just that the
        // favourite leads in both directions, and leaves the order of the rest free.
        EXPECT_EQ (names.joinIntoString ("|").substring (0, c.expected.joinIntoString ("|").length()),
                   c.expected.joinIntoString ("|"));
        EXPECT_EQ (names.size(), 4);
    }

    // Sorting reorders only the shown records; allPresets keeps fileIndex order.
    EXPECT_EQ (namesOf (list->allPresets), juce::StringArray ({ "Item 10", "Fav 1", "item 2", "B" }))
        << "the records keep scan order";
}

TEST_F (PresetListTableTest, NamesDifferingOnlyInCaseCompareEqual)
{
    // Column 2 sorting forwards; a result of 0 means the sorter treats these two names as equal.
    PresetDataSorter sorter (2, true);
    EXPECT_EQ (sorter.compareElements (makeRecord (0, "Name", "", "", {}), makeRecord (1, "nAME", "", "", {})), 0);
}

// Sizes scale and then round down. At 0.41, the row is 32 × 0.41 = 13.12 → 13, the header is 50 ×
// 0.41 = 20.5 → 20, the scroll bar is 8, and the star column's maximum is 70 × 0.41 = 28.7 → 28.
TEST_F (PresetListTableTest, ScaleSetsRowHeaderScrollBarAndColumns)
{
    struct Column
    {
        int id, width, minimum, maximum;
    };

    struct Case
    {
        float scale;
        int rowHeight, headerHeight, scrollBar;
        std::vector<Column> columns;
    };

    const Case cases[] = {
        { 1.0f, 32, 50, 20, { { 1, 40, 40, 70 }, { 2, 400, 0, 1000 }, { 3, 120, 0, 500 }, { 4, 200, 0, 800 } } },
        { 0.75f, 24, 37, 15, { { 1, 30, 30, 52 }, { 2, 300, 0, 750 }, { 3, 90, 0, 375 }, { 4, 150, 0, 600 } } },
        { 0.41f, 13, 20, 8, { { 1, 16, 16, 28 }, { 2, 164, 0, 410 }, { 3, 49, 0, 205 }, { 4, 82, 0, 328 } } },
    };

    // A text column's minimum is the width its title needs with the sort arrow beside it (0 above).
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        list->scaling = c.scale;
        list->scaleTable();

        auto& header = list->presetTable.getHeader();
        EXPECT_EQ (list->presetTable.getRowHeight(), c.rowHeight);
        EXPECT_EQ (list->presetTable.getHeaderHeight(), c.headerHeight);
        EXPECT_EQ (list->presetTable.getViewport()->getScrollBarThickness(), c.scrollBar);
        ASSERT_EQ (header.getNumColumns (true), 4);
        EXPECT_EQ (header.getColumnName (1), " ");
        EXPECT_EQ (header.getColumnName (2), "NAME");
        EXPECT_EQ (header.getColumnName (3), "TAGS");
        EXPECT_EQ (header.getColumnName (4), "SOUNDBANK");

        for (const auto& column : c.columns)
        {
            EXPECT_EQ (header.getColumnWidth (column.id), column.width) << "column " << column.id;
            // Asking for width 0 clamps the column to its minimum, and asking for 100000 clamps it
            // to its maximum. This checks both limits without reading them directly.
            header.setColumnWidth (column.id, 0);
            // Only the star column has a fixed minimum. A text column's minimum is computed from
            // its title at the case's header height.
            const int minimum = column.minimum > 0 ? column.minimum : ZylBrowserLookAndFeel::headerCellWidthFor (header.getColumnName (column.id), c.headerHeight);
            EXPECT_EQ (header.getColumnWidth (column.id), minimum) << "column " << column.id;
            header.setColumnWidth (column.id, 100000);
            EXPECT_EQ (header.getColumnWidth (column.id), column.maximum) << "column " << column.id;
        }
    }
}

// The text columns share the room beside the star and the 20-pixel scroll bar as 400 : 120 : 200,
// each within its limits, so that at a usual width the table needs no sideways scrolling and fills
// the list; the names keep the widest share. Too narrow a list gives every column its minimum.
TEST_F (PresetListTableTest, LayoutSharesTheWidthWithinTheColumnLimits)
{
    struct Case
    {
        int width;
        int columns[4];
    };

    const auto minimum = [this] (int id) {
        return ZylBrowserLookAndFeel::headerCellWidthFor (list->presetTable.getHeader().getColumnName (id), 50);
    };

    // At 800 wide, 740 pixels remain after the 40-pixel star column and the 20-pixel scroll bar.
    // Splitting 740 as 400 : 120 : 200 gives 411, 123 and 206, which sum to exactly 740.
    const Case cases[] = {
        { 800, { 40, 411, 123, 206 } },
        { 1200, { 40, 633, 190, 317 } },
        { 3000, { 40, 1000, 500, 800 } },
        { 100, { 40, minimum (2), minimum (3), minimum (4) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        list->setSize (c.width, 300);
        list->resized();
        EXPECT_EQ (list->presetTable.getBounds(), juce::Rectangle<int> (0, 0, c.width, 300));

        for (int id = 1; id <= 4; ++id)
            EXPECT_EQ (list->presetTable.getHeader().getColumnWidth (id), c.columns[id - 1]) << "column " << id;
    }
}

TEST_F (PresetListTableTest, RowsAndCellsDrawInTheirColours)
{
    setRecords ({ makeRecord (0, "Name", "Bank", "Bank", { "a", "b" }, true), makeRecord (1, "Other", "", "", {}) });

    const auto pixelOfRow = [this] (int row, bool selected) {
        juce::Image image (juce::Image::ARGB, 10, 10, true);
        juce::Graphics g (image);
        list->paintRowBackground (g, row, 10, 10, selected);
        return image.getPixelAt (5, 5).getARGB();
    };

    EXPECT_EQ (pixelOfRow (0, false), 0xff1f1f1fu);
    EXPECT_EQ (pixelOfRow (1, false), 0xff1a1a1au);
    EXPECT_EQ (pixelOfRow (1, true), 0xff3b3f40u);

    // The favourite's star is drawn in its blue, the other row's in grey at 0.8 opacity.
    const auto starPixel = [this] (int row) {
        juce::Image image (juce::Image::ARGB, 40, 32, true);
        juce::Graphics g (image);
        list->paintCell (g, row, 1, 40, 32, false);
        return image.getPixelAt (5 + 18, 16);
    };

    // Allows one step per channel for rounding in the blended star pixel.
    const auto expectColour = [] (juce::Colour actual, juce::Colour expected) {
        EXPECT_NEAR (actual.getRed(), expected.getRed(), 1);
        EXPECT_NEAR (actual.getGreen(), expected.getGreen(), 1);
        EXPECT_NEAR (actual.getBlue(), expected.getBlue(), 1);
        EXPECT_NEAR (actual.getAlpha(), expected.getAlpha(), 1);
    };

    expectColour (starPixel (0), juce::Colour (0xff0ba9e3));
    expectColour (starPixel (1), juce::Colour (0xff565656).withAlpha (0.8f));
}
// The name and soundbank label are too long for a 100-pixel cell, while the tags "x y" fit.
TEST_F (PresetListTableTest, ATextTooLongForItsCellEndsInAnEllipsisInsideTheCell)
{
    setRecords ({ makeRecord (0, "AM6070 Drive II with a long name", "Bank", "A long soundbank label", { "x", "y" }) });

    for (const int columnId : { 2, 3, 4 })
    {
        SCOPED_TRACE (columnId);
        constexpr int cellWidth = 100, cellHeight = 32;

        // Drawn unclipped into an image twice the cell's width: nothing may land beyond the cell.
        juce::Image image (juce::Image::ARGB, 2 * cellWidth, cellHeight, true);
        {
            juce::Graphics g (image);
            list->paintCell (g, 0, columnId, cellWidth, cellHeight, false);
        }

        // -1 means no pixel in the image has any alpha.
        int rightmostInk = -1;
        for (int y = 0; y < cellHeight; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    rightmostInk = juce::jmax (rightmostInk, x);

        // The tags cell draws whole and ends well before 60, so no ellipsis bound applies to it.
        if (columnId == 3)
        {
            EXPECT_LT (rightmostInk, 60) << "short tags are drawn whole";
            continue;
        }

        // Ink must stop before the cell's right edge, yet reach within 20 pixels of it, as an
        // ellipsis ending near the edge would.
        EXPECT_LT (rightmostInk, cellWidth - 2);
        EXPECT_GT (rightmostInk, cellWidth - 20) << "the ellipsis ends near the cell's right edge";
    }
}
} // namespace
