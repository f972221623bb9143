// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Runs audio through a plug-in instance block by block, as a host would: main buses set to the
// file's channel count, prepared, processed, released. Further passes prepare the same instance
// again, so that they check what a plug-in does after being released.
class Renderer
{
public:
    Renderer (juce::AudioPluginInstance& instance, double sampleRate, int blockSize);

    // The output of the last pass.
    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, int passes);

    // What the processing thread asked of the heap inside the process calls, over all passes, after
    // the first block (where the framework's VST3 hosting sizes its own buffers): a plug-in must ask
    // nothing there.
    struct HeapCalls
    {
        int blocks = 0;
        int allocations = 0;
        int frees = 0;
    };

    const HeapCalls& heapCallsWhileProcessing() const { return heapCalls; }

    // Gives the main input and output bus this many channels and disables every other bus.
    static void setMainBuses (juce::AudioPluginInstance& instance, int channels);

private:
    juce::AudioBuffer<float> processPass (const juce::AudioBuffer<float>& input);
    void processCounted (juce::AudioBuffer<float>& block, juce::MidiBuffer& midi);

    juce::AudioPluginInstance& instance;
    double sampleRate;
    int blockSize;
    HeapCalls heapCalls;
};
