// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "presets/IZylPresetPopupMenu.h"

#include <map>

class ZylAudioProcessor;

// The preset bar's menu: "Show Presets Folder..." and the preset folder tree, read from the disk at
// every opening, with the current preset and the folders that hold it ticked.
class ZylPresetPopupMenu : public IZylPresetPopupMenu
{
public:
    explicit ZylPresetPopupMenu (ZylAudioProcessor* processorToUse);
    ~ZylPresetPopupMenu() override = default;

    juce::PopupMenu getPopupMenu() override;
    void optionsMenuCallback (int itemId) override;

    // The folder as a file URL in which every character but letters, digits, "/" and "_-.~" is
    // percent-encoded. The framework hands the document opener's command line to a shell, and this
    // form keeps quotes, "$" and backquotes in a folder's name from being read as shell syntax.
    static juce::String openerSafeUrl (const juce::File& folder);

    // Hands an existing folder to the desktop's opener through openerSafeUrl; anything else does nothing.
    static void openFolder (const juce::File& folder);

    // Item id to the full path of that preset file, for the menu built last.
    std::map<int, juce::String> itemPaths;

    // The current preset's path when the menu was built.
    juce::String currentPath;

private:
    void showPresetsFolder();

    ZylAudioProcessor* processor;

    JUCE_DECLARE_NON_COPYABLE (ZylPresetPopupMenu)
};
