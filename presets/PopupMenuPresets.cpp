// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/PopupMenuPresets.h"

void PopupMenuPresets::addFilesToMenu (juce::PopupMenu* menu, std::map<int, juce::String>& itemPaths,
                                       juce::String folderPath, juce::String extension, juce::String currentPath,
                                       int& callCounter, int& itemCounter)
{
    PresetFolderTree::WalkPath walk;
    addFolderToMenu (*menu, itemPaths, folderPath, extension, currentPath, callCounter, itemCounter, walk);
}

void PopupMenuPresets::addFolderToMenu (juce::PopupMenu& menu, std::map<int, juce::String>& itemPaths,
                                        const juce::String& folderPath, const juce::String& extension,
                                        const juce::String& currentPath, int& callCounter, int& itemCounter,
                                        PresetFolderTree::WalkPath& walk)
{
    if (! PresetFolderTree::isUsableFolderPath (folderPath))
        return;

    const juce::File folder (juce::File::addTrailingSeparator (folderPath));

    if (callCounter++ >= PresetFolderTree::maxFolderListings)
        return;

    addPresetItems (menu, itemPaths, folder, extension, currentPath, itemCounter);

    walk.add (PresetFolderTree::realPathOf (folder));

    for (const auto& subfolder : PresetFolderTree::subfoldersOf (folder))
    {
        juce::PopupMenu submenu;

        // A link back into the walk would repeat the tree forever; it stays an empty submenu.
        if (! PresetFolderTree::leadsBackIntoWalk (subfolder, walk))
            addFolderToMenu (submenu, itemPaths, subfolder.getFullPathName(), extension, currentPath, callCounter,
                             itemCounter, walk);

        const bool holdsCurrent = currentPath.isNotEmpty()
                                  && currentPath.startsWith (juce::File::addTrailingSeparator (subfolder.getFullPathName()));

        menu.addSubMenu (subfolder.getFileName(), submenu, true, nullptr, holdsCurrent, 0);
    }

    walk.remove (walk.size() - 1);
}

void PopupMenuPresets::addPresetItems (juce::PopupMenu& menu, std::map<int, juce::String>& itemPaths,
                                       const juce::File& folder, const juce::String& extension,
                                       const juce::String& currentPath, int& itemCounter)
{
    for (const auto& file : PresetFolderTree::presetFilesIn (folder, extension))
    {
        const int itemId = firstPresetItemId + itemCounter++;
        const auto path = file.getFullPathName();
        const bool isCurrent = currentPath.isNotEmpty() && currentPath.equalsIgnoreCase (path);

        menu.addItem (itemId, file.getFileNameWithoutExtension(), true, isCurrent);
        itemPaths[itemId] = path;
    }
}
