// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The two colours that self-drawn widgets ask their look and feel for. Widgets hold it by reference
// and never own or delete it, so the destructor is protected and need not be virtual.
class IZylLookAndFeel
{
public:
    virtual juce::Colour getActualTextColour (juce::Component& component) = 0;
    virtual juce::Colour getActualBackgroundColour (juce::Component& component) = 0;

protected:
    IZylLookAndFeel() = default;
    IZylLookAndFeel (const IZylLookAndFeel&) = default;
    IZylLookAndFeel& operator= (const IZylLookAndFeel&) = default;
    ~IZylLookAndFeel() = default;
};
