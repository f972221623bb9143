// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ZylMeterComponent.h"

namespace
{
// A level above 1 runs past the track and is clipped by the component, so limiting the bar to the
// component's width changes no pixel; it keeps huge or undefined levels out of the int conversion.
int barWidth (float level, int trackWidth, int componentWidth)
{
    if (! (level > 0.0f))
        return 0;

    return (int) juce::jmin ((float) componentWidth, level * (float) trackWidth);
}
} // namespace

ZylMeterComponent::ZylMeterComponent (bool stereo) : isStereo (stereo)
{
    // The meters repaint every timer tick; being opaque spares repainting what lies behind them.
    setOpaque (true);
}

ZylMeterComponent::~ZylMeterComponent() = default;

void ZylMeterComponent::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void ZylMeterComponent::paint (juce::Graphics& g)
{
    const int trackWidth = getWidth() - 2 * meterMargin;

    const auto drawRow = [&] (int y, int rowHeight, float level) {
        g.setColour (juce::Colour (0xff353535));
        g.fillRect (meterMargin, y, trackWidth, rowHeight);
        g.setColour (juce::Colour (0xff999999));
        g.fillRect (meterMargin, y, barWidth (level, trackWidth, getWidth()), rowHeight);
    };

    g.fillAll (juce::Colour (0xff232323));

    if (isStereo)
    {
        // Two rows of (height / 2 - 1) with a two-pixel gap; an odd height leaves the last row as ground.
        const int halfHeight = getHeight() / 2;
        drawRow (0, halfHeight - 1, meterLevel);
        drawRow (halfHeight + 1, halfHeight - 1, meterSecondLevel);
    }
    else
    {
        drawRow (0, getHeight(), meterLevel);
    }
}
