// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/ZylButton.h"

#include <memory>

// An SVG icon as a button: the picture's opaque black drawn in the off colour, in the on colour while
// the button is on, and in the on colour made brighter while the mouse is over it. A press clears the
// hover look until the mouse leaves and comes back, so a clicked icon shows its state at once.
class ZylIconButtonComponent : public ZylButton
{
public:
    ZylIconButtonComponent (const juce::String& svgText, juce::Colour onColourToUse, juce::Colour offColourToUse,
                            bool isMomentary);
    ~ZylIconButtonComponent() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void enablementChanged() override;
    void resized() override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void buttonStateChanged() override;

    // Shows the one drawable that fits the hover flag and the toggle state.
    void updateVisibility();

    static constexpr float hoverBrightening = 0.4f;

private:
    std::unique_ptr<juce::Drawable> makeDrawable (const juce::XmlElement* svg, juce::Colour colour);

    std::unique_ptr<juce::Drawable> offDrawable;
    std::unique_ptr<juce::Drawable> hoverDrawable;
    std::unique_ptr<juce::Drawable> onDrawable;
    const juce::Colour offColour;
    const juce::Colour hoverColour;
    const juce::Colour onColour;
    bool isHovering = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZylIconButtonComponent)
};
