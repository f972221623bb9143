// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SuspendedVst2.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

// Runs audio through a plug-in instance block by block, as a host would: main buses set to the
// file's channel count, prepared, processed, released. Further passes prepare the same instance
// again, so that they check what a plug-in does after being released.
class Renderer
{
public:
    Renderer (juce::AudioPluginInstance& instance, double sampleRate, int blockSize);

    // As a host that breaks its promise: prepares the plug-in for blocks of this many samples and
    // then sends blocks of the block size.
    void announceBlockSize (int samples) { announcedBlockSize = samples; }

    // As a VST2 host that processes while the plug-in is suspended.
    void processWhileSuspended (SuspendedVst2::When when);

    // Heap calls of the host's own (an allocation and its free, each) inside each counted block: the
    // report must count them, which shows that the count sees what happens there.
    void makeHostAllocationsInEachBlock (int count) { hostAllocationsPerBlock = count; }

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
    void prepare();
    void processCounted (juce::AudioBuffer<float>& block, juce::MidiBuffer& midi);

    juce::AudioPluginInstance& instance;
    double sampleRate;
    int blockSize;
    std::optional<int> announcedBlockSize;
    std::unique_ptr<SuspendedVst2> suspendedVst2;
    int hostAllocationsPerBlock = 0;
    HeapCalls heapCalls;
};
