// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/IZylLookAndFeel.h"
#include "presets/CentredLine.h"
#include "presets/IZylPresetPopupMenu.h"
#include "presets/ZylArrowButtonComponent.h"
#include "processor/IZylProcessorInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The preset name bar: shows the current preset's name, polled every 10 ms so that it follows every
// load, whoever made it; its arrows load the previous or next preset file of the preset folder tree;
// a press elsewhere on it opens the preset menu.
class PresetComponent : public juce::Component, public juce::Button::Listener, public juce::Timer
{
public:
    // None of the three is owned; all must outlive the bar.
    PresetComponent (IZylPresetPopupMenu* menu, IZylLookAndFeel& colours, IZylProcessorInterface* presetInterface);
    ~PresetComponent() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void timerCallback() override;
    void buttonClicked (juce::Button*) override;

    // Loads the preset file that lies step places after the current one in the natural order of the
    // whole tree, or, where that one cannot be loaded, the next one on in the step's direction that
    // can; nothing when that runs past either end or the folder holds no preset.
    void nextPreset (int step);

    // The menu's answer, handed on while the bar still exists.
    static void optionsMenuStaticCallback (int result, PresetComponent* bar);

    const juce::String& getShownPresetName() const { return shownPresetName; }

    // Whether the name can be drawn in the product's own face, which covers Latin and punctuation.
    static bool fitsDefaultFont (const juce::String& name);

    static constexpr int pollMilliseconds = 10;

    // The toolbar places them.
    std::unique_ptr<ZylArrowButtonComponent> leftArrow;
    std::unique_ptr<ZylArrowButtonComponent> rightArrow;

private:
    void addArrow (ZylArrowButtonComponent& arrow);
    // The part of the name that shows in the area between the arrows, and where it goes.
    const CentredLine::Part& drawnNamePart (juce::Rectangle<float> nameArea);

    IZylPresetPopupMenu* popupMenu;
    IZylLookAndFeel& zylLookAndFeel;
    IZylProcessorInterface* processorInterface;
    juce::String shownPresetName;
    juce::String drawnName;
    juce::Rectangle<float> drawnNameArea;
    juce::Font drawnNameFont;
    CentredLine::Part drawnPart;
    bool recursive = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetComponent)
};
