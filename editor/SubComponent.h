// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/KnobAttachment.h"
#include "editor/ZylComboBox.h"
#include "editor/ZylKnobComponent.h"
#include "editor/ZylMeterComponent.h"
#include "editor/ZylSimpleTextButtonComponent.h"
#include "editor/ZylTextButton.h"
#include "presets/IZylPresetPopupMenu.h"
#include "presets/ToolbarComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class ZylAudioProcessor;

// The editor's page, laid out in the fixed coordinates of a 602 x 472 design: the background, the
// knobs, switches and mode selector bound to their parameters, the captions, MIDI LEARN and CLEAR
// and the three level meters. A 40 ms timer feeds the meters and shows the quantiser controls that
// the mu-law switches leave in use. Over all of it lies the toolbar with the preset bar and its icons.
class SubComponent : public juce::Component, public juce::Timer, public juce::Button::Listener
{
public:
    // parent: the editor that holds the page; the page needs nothing of it.
    SubComponent (ZylAudioProcessor& processor, IZylLookAndFeel& zylLookAndFeel, juce::Component* parent);
    ~SubComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;
    void buttonClicked (juce::Button* button) override;

private:
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;

    void createBackground();
    void createVersionCaption();
    void createControls();
    void createCaptions();
    void createPresetSection (IZylLookAndFeel& zylLookAndFeel);
    void createMidiButtons (IZylLookAndFeel& zylLookAndFeel);
    void createMeters();
    void attachControls();

    template <typename Control>
    std::unique_ptr<Control> place (std::unique_ptr<Control> control, juce::Rectangle<int> bounds);
    std::unique_ptr<ZylKnobComponent> placeKnob (juce::Rectangle<int> bounds);
    std::unique_ptr<ZylKnobComponent> placeShelfKnob (juce::Rectangle<int> bounds);
    std::unique_ptr<ZylTextButton> placeSwitch (const juce::String& text, juce::Rectangle<int> bounds);
    juce::Label* addCaption (const juce::String& name, const juce::String& text, const juce::Component& control,
                             int verticalOffset);

    void attach (const juce::String& parameterId, juce::Slider& knob);
    void attach (const juce::String& parameterId, juce::Button& button);
    void attach (const juce::String& parameterId, juce::ComboBox& box);

    void showMeterLevels();
    void showQuantiserControls();
    bool isSwitchedOn (const juce::String& parameterId) const;

    // Members are destroyed in reverse order of declaration, which is the order the page comes apart
    // in: the attachments first, while their controls and parameters still exist, the background last.
    std::unique_ptr<juce::Drawable> background;
    ZylAudioProcessor& audioProcessor;
    std::unique_ptr<ToolbarComponent> toolbarComponent;
    std::unique_ptr<ZylMeterComponent> inputMeter, driveMeter, outputMeter;
    std::unique_ptr<IZylPresetPopupMenu> presetPopupMenu;
    std::unique_ptr<ZylSimpleTextButtonComponent> midiLearnButton, clearButton;

    // The texts under the controls; two of them come and go with the quantiser mode.
    juce::OwnedArray<juce::Label> captions;
    juce::Label* bitsCaption = nullptr;
    juce::Label* biasCaption = nullptr;

    std::unique_ptr<ZylKnobComponent> hissKnob, bitsKnob, biasKnob, samplerateKnob, recordingvolumeKnob, jitterKnob;
    std::unique_ptr<ZylTextButton> filter2Button;
    std::unique_ptr<ZylKnobComponent> volumeKnob;
    std::unique_ptr<ZylTextButton> deltaButton, mulawButton, ditherButton, filter1Button;
    std::unique_ptr<ZylKnobComponent> lowKnob, driveKnob, driveinKnob, drywetKnob;
    std::unique_ptr<ZylTextButton> stereoButton, eqButton;
    std::unique_ptr<ZylComboBox> reconstructionModeBox;
    std::unique_ptr<ZylKnobComponent> adcQualityKnob;
    std::unique_ptr<ZylTextButton> oversamplingButton;
    std::unique_ptr<juce::Label> versionLabel;

    // One attachment per parameter, keeping control and parameter in step both ways.
    juce::OwnedArray<KnobAttachment> knobAttachments;
    juce::OwnedArray<ButtonAttachment> buttonAttachments;
    std::unique_ptr<ComboBoxAttachment> reconstructionModeAttachment;

    friend struct SubComponentProbe;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SubComponent)
};
