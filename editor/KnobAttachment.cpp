// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/KnobAttachment.h"

KnobAttachment::KnobAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                                juce::Slider& knob)
    : slider (knob), parameter (*state.getParameter (parameterId)), attachment (state, parameterId, knob)
{
    slider.addListener (this);
}

KnobAttachment::~KnobAttachment()
{
    slider.removeListener (this);

    if (dragging)
        parameter.endChangeGesture();
}

void KnobAttachment::sliderValueChanged (juce::Slider*) {}

// The framework's attachment begins and ends the parameter's gesture on the same two calls.
void KnobAttachment::sliderDragStarted (juce::Slider*) { dragging = true; }
void KnobAttachment::sliderDragEnded (juce::Slider*) { dragging = false; }
