// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/PopupMenuPresets.h"

void PopupMenuPresets::addFilesToMenu (juce::PopupMenu* menu, std::map<int, juce::String>& itemPaths,
                                       juce::String folderPath, juce::String extension, juce::String currentPath,
                                       int& callCounter, int& itemCounter)
{
    // A path that is not usable leaves the menu unchanged.
    if (! PresetFolderTree::isUsableFolderPath (folderPath))
        return;

    // The walk starts at the root folder, which matches what addFolderToMenu expects of walk.
    auto walk = PresetFolderTree::startWalkAt (juce::File (folderPath));
    addFolderToMenu (*menu, itemPaths, folderPath, extension, currentPath, callCounter, itemCounter, walk);
}

void PopupMenuPresets::addFolderToMenu (juce::PopupMenu& menu, std::map<int, juce::String>& itemPaths,
                                        const juce::String& folderPath, const juce::String& extension,
                                        const juce::String& currentPath, int& callCounter, int& itemCounter,
                                        PresetFolderTree::WalkPath& walk)
{
    const juce::File folder (juce::File::addTrailingSeparator (folderPath));

    // The counter rises even past the budget. With a budget of N, only the first N folders reached
    // are listed, and later ones stay empty submenus.
    if (callCounter++ >= PresetFolderTree::maxFolderListings)
        return;

    auto listing = PresetFolderTree::listFolder (folder, PresetFolderTree::extensionFilter (extension));
    addPresetItems (menu, itemPaths, listing.files, currentPath, itemCounter);
    // The subfolders are claimed before any of them is entered, so that mayEnter can refuse one
    // that is reached again deeper down.
    PresetFolderTree::claimSubfolders (listing.subfolders, walk);

    for (const auto& subfolder : listing.subfolders)
    {
        juce::PopupMenu submenu;
        const auto path = subfolder.folder.getFullPathName();

        // A folder the menu has read already (or leaves to be read where it lies), reached by another
        // path of links or as one of the folders it is inside, would list its presets again (a loop:
        // forever); it stays an empty submenu.
        if (PresetFolderTree::mayEnter (subfolder, walk))
        {
            // enter and leave bracket the recursion, so walk ends with this folder's path again
            // for the next sibling.
            PresetFolderTree::enter (walk, subfolder);
            addFolderToMenu (submenu, itemPaths, path, extension, currentPath, callCounter, itemCounter, walk);
            PresetFolderTree::leave (walk);
        }

        // The trailing separator keeps a folder named Pads from claiming a current preset under
        // Pads2.
        const bool holdsCurrent = currentPath.isNotEmpty() && currentPath.startsWith (juce::File::addTrailingSeparator (path));
        menu.addSubMenu (subfolder.folder.getFileName(), submenu, true, nullptr, holdsCurrent, 0);
    }
}

void PopupMenuPresets::addPresetItems (juce::PopupMenu& menu, std::map<int, juce::String>& itemPaths,
                                       const juce::Array<juce::File>& files, const juce::String& currentPath,
                                       int& itemCounter)
{
    for (const auto& file : files)
    {
        // itemCounter is shared across the whole build, so ids are unique in every submenu; for
        // example, a counter of 3 gives id 103.
        const int itemId = firstPresetItemId + itemCounter++;
        const auto path = file.getFullPathName();
        const bool isCurrent = currentPath.isNotEmpty() && currentPath.equalsIgnoreCase (path);

        menu.addItem (itemId, file.getFileNameWithoutExtension(), true, isCurrent);
        // The callback looks up the path of the chosen id here.
        itemPaths[itemId] = path;
    }
}
