// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// Keeps audio running through a plug-in instance as a host's audio thread does while its editor is
// open: stereo blocks of a quiet sine, one block per block duration, on a thread of its own, from
// construction to destruction.
class LiveAudio : private juce::Thread
{
public:
    LiveAudio (juce::AudioPluginInstance& instance, double sampleRate, int blockSize);
    ~LiveAudio() override;

    // How many blocks have gone through the plug-in so far.
    int blocksProcessed() const { return blocks.load(); }

private:
    void run() override;
    void fillWithSine (juce::AudioBuffer<float>& block);

    juce::AudioPluginInstance& instance;
    const double sampleRate;
    const int blockSize;
    double phase = 0.0;
    std::atomic<int> blocks { 0 };
};
