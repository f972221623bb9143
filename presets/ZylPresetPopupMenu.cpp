// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/ZylPresetPopupMenu.h"

#include "presets/PopupMenuPresets.h"
#include "processor/PluginProcessor.h"
#include "processor/ZylConstants.h"

ZylPresetPopupMenu::ZylPresetPopupMenu (ZylAudioProcessor* processorToUse)
    : processor (processorToUse)
{
}

juce::PopupMenu ZylPresetPopupMenu::getPopupMenu()
{
    // Ids from the previous build are dropped so that a stale id can no longer load a file;
    // addFilesToMenu refills the map for this build.
    itemPaths.clear();
    // Read once per build and handed to addFilesToMenu, so the menu reflects the preset current at
    // opening, not at selection.
    currentPath = processor->programFullPath.get();

    juce::PopupMenu menu;
    menu.addItem (PopupMenuPresets::showPresetsFolderItemId, "Show Presets Folder...", true, false);
    menu.addSeparator();

    // Both counters start from zero on every build and are handed to addFilesToMenu for its walk
    // of the preset folder.
    int callCounter = 0;
    int itemCounter = 0;
    PopupMenuPresets::addFilesToMenu (&menu, itemPaths, processor->properties->getDefaultPresetDirectory(),
                                      presetFileNameExtension, currentPath, callCounter, itemCounter);
    return menu;
}

void ZylPresetPopupMenu::optionsMenuCallback (int itemId)
{
    if (itemId == PopupMenuPresets::showPresetsFolderItemId)
    {
        showPresetsFolder();
        return;
    }

    // Only ids of the last build load anything; any other id, 0 (dismissed) included, does nothing.
    const auto item = itemPaths.find (itemId);

    if (item != itemPaths.end())
        processor->loadPreset (juce::File (item->second), false);
}

void ZylPresetPopupMenu::showPresetsFolder()
{
    openFolder (juce::File (processor->properties->getDefaultPresetDirectory()));
}

void ZylPresetPopupMenu::openFolder (const juce::File& folder)
{
    // A path that does not exist or names a file leaves the desktop untouched.
    if (folder.isDirectory())
        juce::Process::openDocument (openerSafeUrl (folder), {});
}

juce::String ZylPresetPopupMenu::openerSafeUrl (const juce::File& folder)
{
    juce::String url ("file://");

    for (const auto& component : juce::StringArray::fromTokens (folder.getFullPathName(), "/", ""))
        if (component.isNotEmpty())
            url << "/" << juce::URL::addEscapeChars (component, true, false);

    return url + "/";
}
