// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Finds the plug-in in a file through the plug-in formats the host knows and creates an instance
// with JUCE's own hosting code.
class PluginLoader
{
public:
    PluginLoader();

    std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& file, double sampleRate, int blockSize);

private:
    void registerFormats();
    juce::PluginDescription describe (const juce::File& file);

    juce::AudioPluginFormatManager formats;
};
