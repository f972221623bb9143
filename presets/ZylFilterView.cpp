// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/ZylFilterView.h"

namespace
{
// The scroll bar's thickness at scale 1; setScaling multiplies it, so at scale 0.75 the bar is 15
// pixels.
constexpr float scrollBarThickness = 20.0f;
} // namespace

ZylFilterView::ZylFilterView (ZylPresetListBox& list, juce::ChangeListener& listener, float scaling)
    : viewport (juce::String())
{
    filterList = std::make_unique<ZylFilterViewList> (listener, list, initialListWidth, scaling);
    addAndMakeVisible (*filterList);

    addAndMakeVisible (viewport);
    // The viewport does not delete the list; filterList's pointer owns it.
    viewport.setViewedComponent (filterList.get(), false);
    // Only a vertical bar, and only when the rows overflow; the chips wrap into rows, so nothing
    // scrolls sideways.
    viewport.setScrollBarsShown (true, false, false, false);

    setScaling (scaling);
}

ZylFilterView::~ZylFilterView() = default;

void ZylFilterView::resized()
{
    viewport.setBounds (getLocalBounds());
    // Every resize scrolls back to the first row.
    viewport.setViewPosition (0, 0);
    filterList->setTopLeftPosition (0, 0);

    // The chips flow into the new width when the browser lays its chip areas out.
    filterList->listWidth = getWidth();
}

void ZylFilterView::initializeAllComponents (const juce::StringArray& keys, const juce::StringArray& labels)
{
    // The chips leave the list's children and stop reporting before the array deletes them.
    filterList->detachChips();
    filterList->chips.clear();

    for (int index = 0; index < keys.size(); ++index)
        filterList->chips.add (new FilterComponent (keys[index], labels[index], filterList->scaling));

    // Called for its layout: it lays out and shows the new chips, and the keys it returns are
    // dropped.
    filterList->getFilterStrings();
}

void ZylFilterView::initializeAllComponents (const juce::StringArray& keys)
{
    initializeAllComponents (keys, keys);
}

void ZylFilterView::setScaling (float scaling)
{
    viewport.setScrollBarThickness ((int) (scrollBarThickness * scaling));
    filterList->scaling = scaling;

    for (auto* chip : filterList->chips)
        chip->setScaling (scaling);

    // The chips flow again at their new sizes.
    filterList->showComponents();
}
