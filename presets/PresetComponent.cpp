// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/PresetComponent.h"

#include "filesystem/PresetFolderTree.h"
#include "processor/ZylConstants.h"

PresetComponent::PresetComponent (IZylPresetPopupMenu* menu, IZylLookAndFeel& colours,
                                  IZylProcessorInterface* presetInterface)
    : popupMenu (menu), zylLookAndFeel (colours), processorInterface (presetInterface)
{
    leftArrow = std::make_unique<ZylArrowButtonComponent> (colours, true);
    addArrow (*leftArrow);
    rightArrow = std::make_unique<ZylArrowButtonComponent> (colours, false);
    addArrow (*rightArrow);

    shownPresetName = "Default";
    startTimer (pollMilliseconds);
}

void PresetComponent::addArrow (ZylArrowButtonComponent& arrow)
{
    arrow.setToggleState (false, juce::dontSendNotification);
    arrow.addListener (this);
    addAndMakeVisible (arrow);
}

PresetComponent::~PresetComponent()
{
    stopTimer();
}

void PresetComponent::timerCallback()
{
    // One comparison per tick; the bar repaints only when the name changed.
    const auto name = processorInterface->getProgramNameInternal();

    if (name == shownPresetName)
        return;

    shownPresetName = name;
    repaint();
}

void PresetComponent::buttonClicked (juce::Button* button)
{
    if (button == rightArrow.get())
        nextPreset (1);

    if (button == leftArrow.get())
        nextPreset (-1);

    timerCallback();
}

void PresetComponent::nextPreset (int step)
{
    // A file that loads nothing (damaged, of another format, unreadable) stays unloaded, so the next
    // click would aim at it again: the click goes on past it in its direction, trying each file once.
    const auto onward = PresetFolderTree::presetsOnward (processorInterface->getDefaultPresetDirectory(),
                                                         processorInterface->getProgramFullPath(), step,
                                                         presetFileNameExtension, recursive);

    for (const auto& file : onward)
        if (processorInterface->loadPreset (file.getFullPathName()))
            return;
}

void PresetComponent::mouseDown (const juce::MouseEvent&)
{
    popupMenu->getPopupMenu().showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (this).withMinimumWidth (getWidth()),
        juce::ModalCallbackFunction::forComponent (optionsMenuStaticCallback, this));
}

void PresetComponent::optionsMenuStaticCallback (int result, PresetComponent* bar)
{
    if (bar != nullptr)
        bar->popupMenu->optionsMenuCallback (result);
}

bool PresetComponent::fitsDefaultFont (const juce::String& name)
{
    for (auto c = name.getCharPointer(); ! c.isEmpty(); ++c)
    {
        const auto codePoint = *c;

        if (! (codePoint < 0x24f || (codePoint >= 0x2000 && codePoint <= 0x20cf)))
            return false;
    }

    return true;
}

void PresetComponent::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const int a = leftArrow->getWidth();
    const float cornerRadius = 5.0f;
    const auto background = zylLookAndFeel.getActualBackgroundColour (*this);

    g.setColour (background);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, cornerRadius);

    // A name too long for the space between the arrows is cut 2 pixels short of the arrows' areas:
    // drawn unclipped, it would run on to the bar's very ends, past anything painted over the arrows.
    const juce::Rectangle<int> nameArea (a, 0, juce::jmax (0, w - 2 * a), juce::jmax (0, h));
    const juce::Graphics::ScopedSaveState keepClip (g);
    g.reduceClipRegion (nameArea.reduced (2, 0));

    const auto& part = drawnNamePart (nameArea.toFloat());
    juce::AttributedString name;
    name.setJustification (juce::Justification::centred);
    name.setWordWrap (juce::AttributedString::none); // one line, centred, running out at both ends
    name.append (part.text, drawnNameFont, zylLookAndFeel.getActualTextColour (*this));
    name.draw (g, part.area);
}

const CentredLine::Part& PresetComponent::drawnNamePart (juce::Rectangle<float> nameArea)
{
    // Measured when the name or the bar's size changes, not at every repaint.
    if (shownPresetName == drawnName && nameArea == drawnNameArea)
        return drawnPart;

    const float nameHeight = 18.0f;
    drawnNameFont = fitsDefaultFont (shownPresetName) ? juce::Font (ZylDefaultFont, nameHeight, juce::Font::bold)
                                                      : juce::Font (nameHeight, juce::Font::bold);
    drawnName = shownPresetName;
    drawnNameArea = nameArea;
    drawnPart = CentredLine::visiblePart (shownPresetName, drawnNameFont, nameArea);
    return drawnPart;
}
