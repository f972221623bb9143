// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/UndoStepGrouper.h"

#include <functional>
#include <memory>

// The plug-in's 21 host parameters inside one parameter tree state. The ids are persistent: they name
// the attributes of preset files and host states and the host's automation lanes.
class Params
{
public:
    using ValueToText = std::function<juce::String (float)>;
    using TextToValue = std::function<float (const juce::String&)>;

    explicit Params (juce::AudioProcessor& processor);

    float getValue (const juce::String& id);

    juce::HashMap<juce::String, juce::AudioProcessorParameter*> parameterMap;
    std::unique_ptr<juce::AudioProcessorValueTreeState> treeState;
    juce::UndoManager undoManager;

    // Cuts the undo history into steps; created with the state tree, gone before it.
    std::unique_ptr<UndoStepGrouper> undoSteps;

    const juce::String volumeId { "volume" };
    const juce::String samplerateId { "samplerate" };
    const juce::String recordingvolumeId { "recordingvolume" };
    const juce::String mulawId { "mulaw" };
    const juce::String mulawdeltamodeId { "mulawdeltamode" };
    const juce::String bitsId { "bits" };
    const juce::String biasId { "bias" };
    const juce::String reconstructionmodeId { "reconstructionmode" };
    const juce::String recosntructionfilter1Id { "recosntructionfilter1" };
    const juce::String recosntructionfilter2Id { "recosntructionfilter2" };
    const juce::String jitterId { "jitter" };
    const juce::String hissId { "hiss" };
    const juce::String lowId { "low" };
    const juce::String driveId { "drive" };
    const juce::String driveinId { "drivein" };
    const juce::String drywetId { "drywet" };
    const juce::String enableEqId { "enableEq" };
    const juce::String stereojitterId { "stereojitter" };
    const juce::String adcQualityId { "adcQuality" };
    const juce::String oversamplingEnabledId { "oversamplingEnabled" };
    const juce::String ditherenabledId { "ditherenabled" };

private:
    void setupParam (const juce::String& id, const juce::String& name, float maximum, float defaultValue,
                     ValueToText valueToText, TextToValue textToValue, bool isMeta);
    void createParameters();

    JUCE_DECLARE_NON_COPYABLE (Params)
};
