// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/ToolbarComponent.h"

#include "BinaryData.h"
#include "processor/ZylConstants.h"

namespace
{
// The icon colours for the on and off states of the momentary buttons.
const juce::Colour iconOnColour (0xff797979);
const juce::Colour iconOffColour (0xffaaaaaa);
} // namespace

ToolbarComponent::ToolbarComponent (IZylPresetPopupMenu* menu, IZylLookAndFeel& colours,
                                    IZylProcessorInterface* presetInterface, ZylPropertiesBase& settings)
    : popupMenu (menu), zylLookAndFeel (colours), processorInterface (presetInterface)
{
    presetBar = std::make_unique<PresetComponent> (popupMenu, zylLookAndFeel, processorInterface);
    addAndMakeVisible (*presetBar);

    // Not added as a child: the panel stays hidden until the browser icon shows it.
    presetBrowser = std::make_unique<ZylPresetBrowserComponent> (*this, *processorInterface, settings,
                                                                 processorInterface->getDefaultPresetDirectory(),
                                                                 presetFileNameExtension);

    // Each icon's SVG bytes are decoded with an explicit size, so they need no terminating zero.
    browserIcon = makeIcon (BinaryData::insert_drive_file24px_svg, BinaryData::insert_drive_file24px_svgSize);
    saveIcon = makeIcon (BinaryData::save24px_svg, BinaryData::save24px_svgSize);
    undoIcon = makeIcon (BinaryData::undo24px_svg, BinaryData::undo24px_svgSize);
    redoIcon = makeIcon (BinaryData::redo24px_svg, BinaryData::redo24px_svgSize);

    // The toolbar's own area lets clicks through, while its child buttons still receive them.
    setInterceptsMouseClicks (false, true);
}

ToolbarComponent::~ToolbarComponent() = default;

std::unique_ptr<ZylIconButtonComponent> ToolbarComponent::makeIcon (const char* svgData, int svgSize)
{
    auto icon = std::make_unique<ZylIconButtonComponent> (juce::String::fromUTF8 (svgData, svgSize), iconOnColour,
                                                          iconOffColour, true);
    icon->addListener (this);
    addAndMakeVisible (*icon);
    return icon;
}

void ToolbarComponent::resized()
{
    const float s = scaleFactor;
    // At scale 1 the bar is 26 high, and each arrow is a square of that height.
    const int h = (int) (26.0f * s);
    const int barWidth = 272;
    // When centred, with width 800 and xOffset 0, the bar starts at 400 - 150 = 250; otherwise it
    // sits 14 from the left.
    const int barX = centred ? (int) ((float) (getWidth() / 2) - 150.0f + (float) xOffset) : 14;

    presetBar->setBounds (barX, 6, barWidth, h);
    // The arrows are laid out inside the bar, one at each end.
    presetBar->leftArrow->setBounds (0, 0, h, h);
    presetBar->rightArrow->setBounds (barWidth - h, 0, h, h);

    const float t = 30.0f * s;
    const int e = (int) t;
    // At scale 1, t is 30, so e is 30 and u is 25; the undo and redo icons are narrower than they
    // are tall.
    const int u = (int) ((double) t / 1.2);

    browserIcon->setBounds (presetBar->getRight() + 5, 3, e, e);
    // The save icon starts one pixel higher and is three pixels taller than the browser icon.
    saveIcon->setBounds (browserIcon->getRight(), browserIcon->getY() - 1, e, (int) (3.0f + t));
    undoIcon->setBounds (saveIcon->getRight() + 7, browserIcon->getY(), u, e);
    redoIcon->setBounds (undoIcon->getRight() + 3, browserIcon->getY(), u, e);
}

// The icons are momentary: each press sends one message with the state on (mouse-down) and one with
// it off (mouse-up); only the first acts, so every press acts once.
void ToolbarComponent::buttonClicked (juce::Button* button)
{
    // The release message arrives with the state off and is ignored here.
    if (! button->getToggleState())
        return;

    if (button == browserIcon.get())
        showBrowser();
    else if (button == saveIcon.get())
        presetBrowser->savePreset();
    else if (button == undoIcon.get())
        processorInterface->undo();
    else if (button == redoIcon.get())
        processorInterface->redo();
}

void ToolbarComponent::showBrowser()
{
    // The browser is added as a child on every showing.
    addAndMakeVisible (*presetBrowser);

    // The preset folder is scanned at the first showing only; RELOAD scans it again.
    if (presetBrowser->presetListStale)
    {
        // Laid out and scanned only while presetListStale is set; clearing the flag afterwards
        // makes later showings skip both.
        presetBrowser->resized();
        presetBrowser->readAllPresets();
        presetBrowser->presetListStale = false;
    }

    // Every showing selects the current preset, also when no scan runs.
    presetBrowser->selectCurrentPreset();
    presetBrowser->setAlwaysOnTop (true);
}
