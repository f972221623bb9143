// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/IZylLookAndFeel.h"
#include "editor/ZylButton.h"

// A rounded text button in the look and feel's two colours, which swap while the button is on
// (while held, for a momentary one).
class ZylSimpleTextButtonComponent : public ZylButton
{
public:
    // The look and feel is not owned and must outlive the button.
    ZylSimpleTextButtonComponent (IZylLookAndFeel& colours, juce::String caption, bool isMomentary);
    ~ZylSimpleTextButtonComponent() override;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    const juce::String buttonText;
    IZylLookAndFeel& zylLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZylSimpleTextButtonComponent)
};
