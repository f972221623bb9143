// SPDX-License-Identifier: GPL-3.0-or-later
// The chip areas of the preset browser: replacing the chips, the selected keys and the flow layout.
#include "presets/ZylFilterView.h"
#include "presets/ZylPresetListBox.h"
#include "tests/unit/CountingChangeListener.h"
#include "tests/unit/EditorRendering.h"
#include "tests/unit/MessagePump.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Chips with empty labels are exactly int(40 s) wide, so the expected places need no font metrics.
struct ChipArea
{
    // Keys are "k0" to "k<n-1>". The empty label list gives every chip an empty label, so each
    // chip is int(40 s) wide.
    explicit ChipArea (float scale, int numChips = 0) : view (list, listener, scale)
    {
        juce::StringArray keys;
        for (int index = 0; index < numChips; ++index)
            keys.add ("k" + juce::String (index));
        view.initializeAllComponents (keys, juce::StringArray());
    }

    // The chips are owned by the chip list inside the view; the returned array is in chip order.
    juce::OwnedArray<FilterComponent>& chips() { return view.filterList->chips; }

    // Sets the list width directly and lays out at once, then reports each chip's top left in chip
    // order.
    std::vector<juce::Point<int>> layOutAt (int width)
    {
        view.filterList->listWidth = width;
        view.filterList->showComponents();

        std::vector<juce::Point<int>> places;
        for (auto* chip : chips())
            places.push_back (chip->getPosition());
        return places;
    }

    // Members are built in declaration order, and the view's constructor takes the list box and
    // listener, so both must stay declared before it.
    CountingChangeListener listener;
    // A folder that does not exist, so the list box finds no presets.
    ZylPresetListBox list { "/nonexistent-zylkrin-presets/", 1.0f };
    ZylFilterView view;
};
} // namespace

namespace
{
struct FlowCase
{
    float scale;
    int listWidth;
    int numChips;
    std::vector<juce::Point<int>> places;
    int listHeight;
};

class ChipFlow : public ::testing::TestWithParam<FlowCase>
{
};

void PrintTo (const FlowCase& c, std::ostream* out)
{
    *out << c.numChips << " chips, width " << c.listWidth << ", scale " << c.scale;
}
} // namespace

// Scale 1, width 150: 130 is usable. Chips go at x 0, 42 and 84, and the third ends at 124. A
// fourth at 126 would end at 166, so it starts the row at y 34. That makes two rows and a height
// of 68. At width 143 only 123 is usable, so the third chip, ending at 124, already wraps.
TEST_P (ChipFlow, FillsRowsLeftToRightKeepingRoomForTheScrollBar)
{
    const auto& flow = GetParam();
    ChipArea area (flow.scale, flow.numChips);

    EXPECT_EQ (area.layOutAt (flow.listWidth), flow.places);
    // The list is as tall as its rows times the pitch, truncated. At 0.75 two rows give 51. With
    // no chips it is still one row.
    EXPECT_EQ (area.view.filterList->getBounds(), juce::Rectangle<int> (0, 0, flow.listWidth, flow.listHeight));
}

INSTANTIATE_TEST_SUITE_P (
    Widths, ChipFlow,
    ::testing::Values (
        // Scale 1: chips 40 x 32, gap 2, row pitch 34, 20 kept free at the right.
        FlowCase { 1.0f, 150, 4, { { 0, 0 }, { 42, 0 }, { 84, 0 }, { 0, 34 } }, 68 },
        FlowCase { 1.0f, 143, 3, { { 0, 0 }, { 42, 0 }, { 0, 34 } }, 68 },
        FlowCase { 1.0f, 146, 3, { { 0, 0 }, { 42, 0 }, { 84, 0 } }, 34 },
        // Too narrow for any chip: the first row stays empty and every chip has a row of its own.
        FlowCase { 1.0f, 59, 2, { { 0, 34 }, { 0, 68 } }, 102 },
        FlowCase { 1.0f, 60, 2, { { 0, 0 }, { 0, 34 } }, 68 },
        // Scale 0.75: chips 30 x 24, gap 1.5, pitch 25.5, 15 free; positions truncated.
        FlowCase { 0.75f, 100, 4, { { 0, 0 }, { 31, 0 }, { 0, 25 }, { 31, 25 } }, 51 },
        // No chips: one row pitch, truncated.
        FlowCase { 1.0f, 100, 0, {}, 34 },
        FlowCase { 0.75f, 100, 0, {}, 25 },
        FlowCase { 0.41f, 100, 0, {}, 13 }));

// Labels pair with keys by index. "Bank B" has none, so it gets an empty label, but selecting it
// still yields its key.
TEST (ChipArea, KeysWithoutLabelsGiveEmptyLabelsButWorkingKeys)
{
    ChipArea area (1.0f);

    area.view.initializeAllComponents ({ "Bank A", "Bank B" }, { "A" });

    ASSERT_EQ (area.chips().size(), 2);
    EXPECT_EQ (area.chips()[0]->filterLabel, "A");
    EXPECT_EQ (area.chips()[1]->filterLabel, "");
    area.chips()[1]->isSelected = true;
    EXPECT_EQ (area.view.filterList->getFilterStrings(), juce::StringArray ("Bank B"));
}

TEST (ChipArea, TagChipsUseTheirKeysAsLabels)
{
    ChipArea area (1.0f);

    // Without a label list, each key doubles as its chip's label.
    area.view.initializeAllComponents ({ "pad", "lead" });

    ASSERT_EQ (area.chips().size(), 2);
    EXPECT_EQ (area.chips()[1]->filterKey, "lead");
    EXPECT_EQ (area.chips()[1]->filterLabel, "lead");
}

TEST (ChipArea, SelectedKeysComeInChipOrderAndReplacingDropsTheSelection)
{
    ChipArea area (1.0f, 4);
    area.chips()[3]->isSelected = true;
    area.chips()[1]->isSelected = true;

    // Chips 3 and 1 are selected in that order, yet the keys come back in chip order.
    EXPECT_EQ (area.view.filterList->getFilterStrings(), juce::StringArray ("k1", "k3"));

    // Replacing with the same keys makes fresh, unselected chips. The list's children are just the
    // new chips, and replacing with no keys leaves none.
    area.view.initializeAllComponents ({ "k1", "k3" });
    EXPECT_TRUE (area.view.filterList->getFilterStrings().isEmpty());
    EXPECT_EQ (area.view.filterList->getNumChildComponents(), 2);

    area.view.initializeAllComponents ({});
    EXPECT_EQ (area.view.filterList->getNumChildComponents(), 0);
}

TEST (ChipArea, ChipsReportClicksToTheBrowserOnce)
{
    ChipArea area (1.0f, 2);
    // A second layout must not register the listener twice.
    area.view.filterList->getFilterStrings();
    area.view.filterList->showComponents();

    area.chips()[0]->mouseUp (EditorRendering::mouseEvent (*area.chips()[0], {}));
    pumpMessagesFor (50);

    // One message for one click shows the view is registered on the chip only once.
    EXPECT_EQ (area.listener.messages, 1);
    EXPECT_EQ (area.view.filterList->getFilterStrings(), juce::StringArray ("k0"));
}

TEST (ChipArea, ResizingKeepsTheOldFlowUntilTheKeysAreAskedFor)
{
    ChipArea area (1.0f, 3);
    area.view.setSize (150, 100);
    area.view.filterList->getFilterStrings();
    ASSERT_EQ (area.chips()[2]->getPosition(), juce::Point<int> (84, 0));

    // Resizing updates the list width but does not move the chips.
    area.view.setSize (100, 100);
    EXPECT_EQ (area.view.filterList->listWidth, 100);
    EXPECT_EQ (area.chips()[2]->getPosition(), juce::Point<int> (84, 0));

    // This layout uses width 100, so 80 is usable. Chip 1 would end at 82, so each chip takes a
    // row of its own and chip 2 lands at y 68.
    area.view.filterList->getFilterStrings();
    EXPECT_EQ (area.chips()[2]->getPosition(), juce::Point<int> (0, 68));
}

TEST (ChipArea, ScrollsVerticallyOnlyWithAScrollBarOfTheScaledThickness)
{
    // Forty chips at 0.75 in width 100 leave 85 usable, two chips a row. That is 20 rows of pitch
    // 25.5, 510 high, far over the view's 60.
    ChipArea area (0.75f, 40);
    area.view.setSize (100, 60);
    area.view.filterList->getFilterStrings();

    // The scroll bar is 20 s thick, so 15 at 0.75 and 20 at 1.
    EXPECT_EQ (area.view.viewport.getScrollBarThickness(), 15);
    EXPECT_TRUE (area.view.viewport.getVerticalScrollBar().isVisible());
    EXPECT_FALSE (area.view.viewport.getHorizontalScrollBar().isVisible());
    EXPECT_GT (area.view.filterList->getHeight(), area.view.getHeight());

    area.view.setScaling (1.0f);
    EXPECT_EQ (area.view.viewport.getScrollBarThickness(), 20);
    EXPECT_EQ (area.chips()[0]->getBounds(), juce::Rectangle<int> (0, 0, 40, 32));
}
