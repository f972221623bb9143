// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "HostArguments.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Resolves the KEY of --set KEY=VALUE (a parameter index or a parameter name) and applies the
// settings in the order given.
class ParameterKeys
{
public:
    static juce::AudioProcessorParameter& find (juce::AudioPluginInstance& instance, const juce::String& key);
    static void apply (juce::AudioPluginInstance& instance, const std::vector<HostArguments::Setting>& settings);

private:
    static bool isIndex (const juce::String& key);
};
