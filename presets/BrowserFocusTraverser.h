// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The preset browser's keyboard focus order: Tab moves through its fields as usual, but no field is
// ever picked for the user. The framework gives the focus to a container's first field whenever
// something there is asked for it without wanting it itself (the window gaining the focus, a click
// on a caption or on the panel's ground), and a caret the user did not put there sends the next keys
// into a preset's name or soundbank.
class BrowserFocusTraverser : public juce::KeyboardFocusTraverser
{
public:
    juce::Component* getDefaultComponent (juce::Component* parentComponent) override;
};
