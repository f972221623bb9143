// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/ZylIconButtonComponent.h"

ZylIconButtonComponent::ZylIconButtonComponent (const juce::String& svgText, juce::Colour onColourToUse,
                                                juce::Colour offColourToUse, bool isMomentary)
    : ZylButton ({}, isMomentary),
      offColour (offColourToUse),
      hoverColour (onColourToUse.brighter (hoverBrightening)),
      onColour (onColourToUse)
{
    const auto svg = juce::parseXML (svgText);
    offDrawable = makeDrawable (svg.get(), offColour);
    onDrawable = makeDrawable (svg.get(), onColour);
    hoverDrawable = makeDrawable (svg.get(), hoverColour);
    updateVisibility();

    // Takes no focus, and does not ask its parent for it either: the browser would hand it to its
    // first field, and the next keys would rename the preset.
    setMouseClickGrabsKeyboardFocus (false);
}

// Declared in reverse, so the members go in the order on, hover, off.
ZylIconButtonComponent::~ZylIconButtonComponent() = default;

std::unique_ptr<juce::Drawable> ZylIconButtonComponent::makeDrawable (const juce::XmlElement* svg, juce::Colour colour)
{
    if (svg == nullptr)
        return {};

    auto drawable = juce::Drawable::createFromSVG (*svg);

    if (drawable == nullptr)
        return {};

    addAndMakeVisible (*drawable);
    drawable->replaceColour (juce::Colours::black, colour);
    return drawable;
}

void ZylIconButtonComponent::updateVisibility()
{
    auto* shown = isHovering ? hoverDrawable.get() : (getToggleState() ? onDrawable.get() : offDrawable.get());

    for (auto* drawable : { offDrawable.get(), hoverDrawable.get(), onDrawable.get() })
        if (drawable != nullptr)
            drawable->setVisible (drawable == shown);

    repaint();
}

void ZylIconButtonComponent::mouseEnter (const juce::MouseEvent&)
{
    isHovering = true;
    updateVisibility();
}

void ZylIconButtonComponent::mouseExit (const juce::MouseEvent&)
{
    isHovering = false;
    updateVisibility();
}

void ZylIconButtonComponent::mouseDown (const juce::MouseEvent& event)
{
    isHovering = false;
    updateVisibility();
    ZylButton::mouseDown (event);
}

void ZylIconButtonComponent::mouseUp (const juce::MouseEvent& event)
{
    updateVisibility();
    ZylButton::mouseUp (event);
}

void ZylIconButtonComponent::buttonStateChanged()
{
    updateVisibility();
}

// The look follows only the hover flag and the toggle state.
void ZylIconButtonComponent::enablementChanged() {}

// The drawing is fitted, centred and proportional, into the whole button. The transform alone places
// it: a drawable's bounds follow its own drawing, so setting them as well would shift the picture.
void ZylIconButtonComponent::resized()
{
    const auto area = getLocalBounds().toFloat();

    for (auto* drawable : { offDrawable.get(), hoverDrawable.get(), onDrawable.get() })
        if (drawable != nullptr && area.getWidth() > 0.0f && area.getHeight() > 0.0f)
            drawable->setTransformToFit (area, juce::RectanglePlacement::centred);
}

// The visible drawable, a child, is the whole picture.
void ZylIconButtonComponent::paintButton (juce::Graphics&, bool, bool) {}
