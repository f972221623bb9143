// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filesystem/PresetFolderTree.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

// Builds the preset menu's tree: one folder's preset files as items, then its subfolders as submenus.
class PopupMenuPresets
{
public:
    static constexpr int showPresetsFolderItemId = 4;
    static constexpr int firstPresetItemId = 100;

    // Appends the folder's preset files and, recursively, its subfolders to the menu, numbering the
    // files from firstPresetItemId + itemCounter on and recording each item's path. callCounter counts
    // the folders listed in this build; past the budget, a subfolder is shown as an empty submenu.
    static void addFilesToMenu (juce::PopupMenu* menu, std::map<int, juce::String>& itemPaths, juce::String folderPath,
                                juce::String extension, juce::String currentPath, int& callCounter, int& itemCounter);

private:
    // walk's folders end with the folder's own real path.
    static void addFolderToMenu (juce::PopupMenu& menu, std::map<int, juce::String>& itemPaths,
                                 const juce::String& folderPath, const juce::String& extension,
                                 const juce::String& currentPath, int& callCounter, int& itemCounter,
                                 PresetFolderTree::WalkPath& walk);
    static void addPresetItems (juce::PopupMenu& menu, std::map<int, juce::String>& itemPaths,
                                const juce::Array<juce::File>& files, const juce::String& currentPath, int& itemCounter);
};
