// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/IZylLookAndFeel.h"
#include "presets/IZylPresetPopupMenu.h"
#include "presets/PresetComponent.h"
#include "presets/ZylIconButtonComponent.h"
#include "presets/ZylPresetBrowserComponent.h"
#include "processor/IZylProcessorInterface.h"
#include "processor/ZylPropertiesBase.h"

#include <memory>

// A transparent layer over the whole editor page that carries the preset bar and the browser, save,
// undo and redo icons along the top. It takes no clicks itself, so the page's controls under its
// empty area stay usable.
class ToolbarComponent : public juce::Component, public juce::Button::Listener
{
public:
    // None of the arguments is owned; all must outlive the toolbar.
    ToolbarComponent (IZylPresetPopupMenu* menu, IZylLookAndFeel& colours, IZylProcessorInterface* presetInterface,
                      ZylPropertiesBase& settings);
    ~ToolbarComponent() override;

    void resized() override;
    void buttonClicked (juce::Button*) override;

    // Members in the order in which the toolbar destroys them last to first.
    std::unique_ptr<ZylIconButtonComponent> browserIcon;
    std::unique_ptr<ZylIconButtonComponent> saveIcon;
    std::unique_ptr<ZylIconButtonComponent> undoIcon;
    std::unique_ptr<ZylIconButtonComponent> redoIcon;
    std::unique_ptr<PresetComponent> presetBar;
    // Hidden until the browser icon first shows it; kept while hidden.
    std::unique_ptr<ZylPresetBrowserComponent> presetBrowser;

private:
    std::unique_ptr<ZylIconButtonComponent> makeIcon (const char* svgData, int svgSize);
    void showBrowser();

    IZylPresetPopupMenu* popupMenu;
    IZylLookAndFeel& zylLookAndFeel;
    IZylProcessorInterface* processorInterface;
    float scaleFactor = 1.0f;
    bool centred = false;
    int xOffset = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolbarComponent)
};
