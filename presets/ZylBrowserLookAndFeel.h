// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/ZylLookAndFeelBase.h"

// The preset browser's look and feel: the common one with a darker table header, popup menu and text
// fields, and a table-header cell of its own. Everything else (no button backgrounds or field
// outlines, the menu background from this colour table, the menu font, the two colour queries) is
// the common look and feel's. The browser panel installs it on itself, so its table, scroll bars,
// fields and labels draw with it. Fonts still resolve through the editor's look and feel, the
// process-wide default.
class ZylBrowserLookAndFeel : public ZylLookAndFeelBase
{
public:
    ZylBrowserLookAndFeel();
    ~ZylBrowserLookAndFeel() override;

    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent& header, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                                int columnFlags) override;

    // The browser's text at the panel's scale, 22 pixels high at scale 1: the panel's own, its list's,
    // its fields' and its filter chips'.
    static juce::Font fontAtScale (float scaling, int styleFlags);

    // The table-header cell: the title starts where the cells' texts start and, when the column is
    // sorted, the sort arrow follows right after it. Its font is sized to the header's height.
    static juce::Font headerTitleFont (int headerHeight);

    // The least width of a header cell that shows its title whole with the sort arrow beside it.
    static int headerCellWidthFor (const juce::String& title, int headerHeight);

    static constexpr int headerTitleLeft = 20;
    static constexpr int headerRightGap = 4;

    // The ground of the fields the user edits on the panel (the preset's name and its information),
    // which darkens the section behind them.
    static juce::Colour editableFieldGround();
};
