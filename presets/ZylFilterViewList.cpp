// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/ZylFilterViewList.h"

namespace
{
constexpr float rowHeight = 32.0f;
constexpr float chipGap = 2.0f;
// Room kept free at each row's right end, so that the view's scroll bar never covers a chip.
constexpr float rightReserve = 20.0f;
} // namespace

ZylFilterViewList::ZylFilterViewList (juce::ChangeListener& listener, ZylPresetListBox& list, int width, float scale)
    : changeListener (listener),
      presetListBox (list),
      listWidth (width),
      scaling (scale)
{
}

ZylFilterViewList::~ZylFilterViewList() = default;

void ZylFilterViewList::resized()
{
    showComponents();
}

juce::StringArray ZylFilterViewList::getFilterStrings()
{
    juce::StringArray selectedKeys;

    for (auto* chip : chips)
        if (chip->isSelected)
            selectedKeys.add (chip->filterKey);

    detachChips();
    showComponents();
    return selectedKeys;
}

void ZylFilterViewList::detachChips()
{
    for (auto* chip : chips)
    {
        chip->removeChangeListener (&changeListener);
        removeChildComponent (chip);
    }
}

void ZylFilterViewList::showComponents()
{
    const float pitch = rowHeight * scaling + chipGap * scaling;
    const float gap = chipGap * scaling;
    const float reserve = rightReserve * scaling;
    float x = 0.0f;
    float y = 0.0f;

    for (auto* chip : chips)
    {
        const auto chipWidth = (float) chip->getWidth();

        // Also for the first chip: one too wide for any row sits alone below an empty first row.
        if (x + chipWidth + reserve > (float) listWidth)
        {
            x = 0.0f;
            y += pitch;
        }

        chip->setTopLeftPosition ((int) x, (int) y);
        chip->addChangeListener (&changeListener);
        addAndMakeVisible (chip);
        x += chipWidth + gap;
    }

    setBounds (getX(), getY(), listWidth, (int) (y + pitch));
}
