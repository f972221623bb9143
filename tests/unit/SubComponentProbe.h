// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/PluginEditor.h"
#include "editor/SubComponent.h"

#include <memory>
#include <vector>

// Reaches the editor page's children, so tests can drive them as a user would and check what they show.
struct SubComponentProbe
{
    using KnobMember = std::unique_ptr<ZylKnobComponent> SubComponent::*;
    using SwitchMember = std::unique_ptr<ZylTextButton> SubComponent::*;

    // Pairs a parameter ID with a pointer to a SubComponent member, so a test can loop over every
    // knob and reach each one through knob().
    struct Knob
    {
        const char* parameterId;
        KnobMember member;
    };

    struct Switch
    {
        const char* parameterId;
        SwitchMember member;
    };

    // The page is looked up once and held by reference, so the editor must outlive the probe.
    explicit SubComponentProbe (juce::AudioProcessorEditor& editor) : page (pageOf (editor)) {}

    // Searches only the editor's direct children and returns the first one that is a SubComponent.
    // When there is none it throws logic_error, so the test fails at once instead of using a
    // missing page.
    static SubComponent& pageOf (juce::AudioProcessorEditor& editor)
    {
        for (auto* child : editor.getChildren())
            if (auto* found = dynamic_cast<SubComponent*> (child))
                return *found;

        throw std::logic_error ("the editor has no page");
    }

    // Every knob and switch of the page with the parameter it is meant to control.
    static std::vector<Knob> knobs()
    {
        // Twelve knobs. The IDs are used exactly as written and must match the processor's
        // parameter IDs for any test that looks them up.
        return { { "volume", &SubComponent::volumeKnob },
                 { "bits", &SubComponent::bitsKnob },
                 { "bias", &SubComponent::biasKnob },
                 { "samplerate", &SubComponent::samplerateKnob },
                 { "recordingvolume", &SubComponent::recordingvolumeKnob },
                 { "jitter", &SubComponent::jitterKnob },
                 { "low", &SubComponent::lowKnob },
                 { "hiss", &SubComponent::hissKnob },
                 { "drive", &SubComponent::driveKnob },
                 { "drivein", &SubComponent::driveinKnob },
                 { "drywet", &SubComponent::drywetKnob },
                 { "adcQuality", &SubComponent::adcQualityKnob } };
    }

    static std::vector<Switch> switches()
    {
        // Eight switches, each paired with the parameter ID it is meant to toggle. The IDs are
        // spelled exactly as the parameters expect them.
        return { { "mulaw", &SubComponent::mulawButton },
                 { "mulawdeltamode", &SubComponent::deltaButton },
                 { "ditherenabled", &SubComponent::ditherButton },
                 { "recosntructionfilter1", &SubComponent::filter1Button },
                 { "recosntructionfilter2", &SubComponent::filter2Button },
                 { "enableEq", &SubComponent::eqButton },
                 { "stereojitter", &SubComponent::stereoButton },
                 { "oversamplingEnabled", &SubComponent::oversamplingButton } };
    }

    // Dereferences the page's unique_ptr through the member pointer, so the control must already
    // exist on the page.
    ZylKnobComponent& knob (KnobMember member) const { return *(page.*member); }
    ZylTextButton& switchButton (SwitchMember member) const { return *(page.*member); }
    // Named accessors for the controls that tests check one by one rather than through the knob or
    // switch tables.
    ZylKnobComponent& bitsKnob() const { return *page.bitsKnob; }
    ZylKnobComponent& biasKnob() const { return *page.biasKnob; }
    ZylKnobComponent& hissKnob() const { return *page.hissKnob; }
    ZylTextButton& deltaButton() const { return *page.deltaButton; }
    ZylTextButton& ditherButton() const { return *page.ditherButton; }
    juce::Label& bitsCaption() const { return *page.bitsCaption; }
    juce::Label& biasCaption() const { return *page.biasCaption; }
    juce::Label& versionLabel() const { return *page.versionLabel; }
    ZylComboBox& reconstructionModeBox() const { return *page.reconstructionModeBox; }
    ZylSimpleTextButtonComponent& midiLearnButton() const { return *page.midiLearnButton; }
    ZylSimpleTextButtonComponent& clearButton() const { return *page.clearButton; }
    ZylMeterComponent& inputMeter() const { return *page.inputMeter; }
    ZylMeterComponent& driveMeter() const { return *page.driveMeter; }
    ZylMeterComponent& outputMeter() const { return *page.outputMeter; }

    // Copies the pointers in page.captions into a new array, so callers can iterate or change the
    // copy without touching the page's own list.
    juce::Array<juce::Label*> captions() const
    {
        juce::Array<juce::Label*> all;
        all.addArray (page.captions);
        return all;
    }

    // Not owned: this is the page found inside the editor passed to the constructor.
    SubComponent& page;
};
