// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ZylKnobComponent.h"

namespace
{
// Angles in radians, clockwise from 12 o'clock: the sweep runs from the lower left to the lower right.
constexpr float sweepStart = -2.355f;
constexpr float sweepEnd = 2.355f;
// 4.71 is the sweep from -2.355 to 2.355. A value of 0 points lower left, 1 points lower right,
// and 0.5 points straight up at angle 0.
constexpr float sweepLength = 4.71f;
// The track and the value arc are rings whose inner edge sits at 88 percent of the radius.
constexpr float innerRadiusProportion = 0.88f;
} // namespace

ZylKnobComponent::ZylKnobComponent (juce::String name)
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxAbove),
      nameLabel (std::make_unique<juce::Label> (name, name))
{
    setTextBoxIsEditable (true);
    nameLabel->setJustificationType (juce::Justification::centred);

    if (name.isNotEmpty())
        addAndMakeVisible (*nameLabel);

    // The paths and gradients are redrawn only when the knob itself changes, not when the page repaints.
    setBufferedToImage (true);
}

ZylKnobComponent::~ZylKnobComponent() = default;

void ZylKnobComponent::paint (juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    // The radius is 34 percent of the shorter side. A 100 by 120 knob gets 34, so the three discs
    // below get radii 28, 27 and 26, and the pointer tip sits at 25.
    const float radius = (float) (juce::jmin (width, height) * 0.34);
    const juce::Point<float> centre ((float) (width / 2), (float) (height / 2));
    const float value = (float) getValue();
    const float angle = value * sweepLength + sweepStart;

    juce::Path track;
    // The outer arc runs clockwise and the inner arc runs back, so the closed path is the ring
    // band of the whole sweep.
    track.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, sweepStart, sweepEnd, true);
    track.addCentredArc (centre.x, centre.y, radius * innerRadiusProportion, radius * innerRadiusProportion, 0.0f,
                         sweepEnd, sweepStart, false);
    track.closeSubPath();
    g.setColour (knobColour.withAlpha ((juce::uint8) 0x4c));
    g.fillPath (track);

    const auto arcBox = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);
    juce::Path valueArc;

    // Bipolar arcs start at the top. A value of 0.75 ends at 0.25 * 2 * 2.355, about 1.18 radians
    // to the right; a value of 0.25 ends the same distance to the left.
    if (isBipolar)
        valueArc.addPieSegment (arcBox, 0.0f, (value - 0.5f) * 2.0f * sweepEnd, innerRadiusProportion);
    else
        valueArc.addPieSegment (arcBox, sweepStart, angle, innerRadiusProportion);

    g.setColour (knobColour);
    g.fillPath (valueArc);

    const auto discBox = [centre] (int discRadius) { return juce::Rectangle<float> (2.0f * (float) discRadius, 2.0f * (float) discRadius).withCentre (centre); };

    const int outerDisc = (int) (radius - 6.0f);
    g.setColour (juce::Colour (0xff060606));
    g.fillEllipse (discBox (outerDisc));

    // Both lit discs take their light from the middle disc's top-left corner.
    const auto middleBox = discBox ((int) (radius - 7.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6f6d6d), middleBox.getTopLeft(),
                                             juce::Colour (0xff434141), middleBox.getBottomRight(), true));
    g.fillEllipse (middleBox);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffaaaaaa), middleBox.getTopLeft(),
                                             juce::Colour (0xff989898), middleBox.getBottomRight(), true));
    g.fillEllipse (discBox ((int) (radius - 8.0f)));

    g.setColour (knobColour);
    // The dot sits 1.5 pixels inside the outer radius at the value's angle, so with a radius of 34
    // it lies at 32.5, within the value arc's band.
    g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f)
                       .withCentre (centre.getPointOnCircumference (radius - 1.5f, angle)));

    const auto pointerTip = centre.getPointOnCircumference ((float) (int) (radius - 9.0f), angle);
    g.setColour (juce::Colour (0xff0c0c0c));
    // The pointer runs from 30 percent of the way out to its tip, leaving the centre of the disc
    // clear.
    g.drawLine ({ centre + (pointerTip - centre) * 0.3f, pointerTip }, 3.0f);
}

void ZylKnobComponent::resized()
{
    juce::Slider::resized();
    // The framework lays out the value box first; the caption then takes the bottom 23 pixels
    // across the full width.
    nameLabel->setBounds (0, getHeight() - 23, getWidth(), 23);
}
