// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The preset menu as the editor page, the toolbar and the preset bar hold it. The page owns the menu
// through this interface and deletes it through it.
class IZylPresetPopupMenu
{
public:
    // A fresh menu of the preset folder tree, read from the disk now.
    virtual juce::PopupMenu getPopupMenu() = 0;

    // Acts on the item chosen from the menu that getPopupMenu built last; 0 means dismissed.
    virtual void optionsMenuCallback (int itemId) = 0;

    virtual ~IZylPresetPopupMenu() = default;
};
