// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// A WAV file read whole into memory, or written whole as 32-bit float.
class WavFile
{
public:
    static WavFile read (const juce::File& file);
    static void writeFloat (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);

    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
};
