// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Binds a knob to its parameter through the framework's slider attachment, and ends the gesture that
// a drag began when the binding goes mid-drag, as it does when the editor closes under a held mouse
// button. The framework's attachment lets go of the knob without ending it, and a gesture that never
// ends leaves the host waiting for its end and the undo history adding every later change to one step.
class KnobAttachment : private juce::Slider::Listener
{
public:
    KnobAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, juce::Slider& knob);
    ~KnobAttachment() override;

private:
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    juce::Slider& slider;
    juce::RangedAudioParameter& parameter;
    juce::AudioProcessorValueTreeState::SliderAttachment attachment;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE (KnobAttachment)
};
