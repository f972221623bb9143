// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/BrowserFocusTraverser.h"

juce::Component* BrowserFocusTraverser::getDefaultComponent (juce::Component*)
{
    // Only a click into a field gives it the keyboard.
    return nullptr;
}
