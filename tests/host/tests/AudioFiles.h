// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// The tests' side of the host's WAV files, the signals they feed it and the comparison of what comes back.
class AudioFiles
{
public:
    // A sine sweep over a little noise, each channel a different phase, ending in a stretch of
    // silence so that whatever rings on inside the plug-in decays there.
    static juce::AudioBuffer<float> testSignal (int channels, double sampleRate, double seconds);

    static void writeFloat (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);
    static juce::AudioBuffer<float> read (const juce::File& file, double* sampleRate = nullptr);

    // True when both have the same shape and every sample is the same bit for bit.
    static bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);
};
