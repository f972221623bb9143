// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The info JSON: the plug-in's identity, its channels and MIDI, its parameters as the host sees them,
// and the size of the state the host would save.
class PluginInfo
{
public:
    static juce::String toJson (juce::AudioPluginInstance& instance);

    // The "parameters" list of the info JSON, with the values the parameters have now.
    static juce::var describeParameters (juce::AudioPluginInstance& instance);

private:
    static juce::var describeParameter (juce::AudioProcessorParameter& parameter);
    static juce::int64 stateSize (juce::AudioPluginInstance& instance);
    static juce::String parameterId (juce::AudioProcessorParameter& parameter);
};
