// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The info JSON: the plug-in's identity, its channels and MIDI, and its parameters as the host sees them.
class PluginInfo
{
public:
    static juce::String toJson (juce::AudioPluginInstance& instance);

    // The "parameters" list of the info JSON, with the values the parameters have now.
    static juce::var describeParameters (juce::AudioPluginInstance& instance);

private:
    static juce::var describeParameter (juce::AudioProcessorParameter& parameter);
    static juce::String parameterId (juce::AudioProcessorParameter& parameter);
};
