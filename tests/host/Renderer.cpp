// SPDX-License-Identifier: GPL-3.0-or-later
#include "Renderer.h"

#include "HeapCallCounter.h"
#include "HostError.h"

#include <cstdlib>

namespace
{
// Stored through a volatile pointer, so that the compiler cannot drop the allocation and its free.
void* volatile hostBlock = nullptr;

// Each round is one malloc and one free of 16 bytes, so a count of n adds n allocations and n
// frees inside the counted block.
void makeHostAllocations (int count)
{
    for (int i = 0; i < count; ++i)
    {
        hostBlock = std::malloc (16);
        std::free (hostBlock);
    }
}
} // namespace

Renderer::Renderer (juce::AudioPluginInstance& instanceToDrive, double rate, int block)
    : instance (instanceToDrive), sampleRate (rate), blockSize (block)
{
}

juce::AudioBuffer<float> Renderer::render (const juce::AudioBuffer<float>& input, int passes)
{
    // Buses are set once, before any prepare, so every pass runs with the input's channel count. A
    // plug-in that refuses the layout throws before any audio is processed.
    setMainBuses (instance, input.getNumChannels());

    juce::AudioBuffer<float> output;

    // With passes of 3, the same instance is prepared, run over the whole input and released three
    // times. Each pass replaces output, so only the last is returned; with passes of 0 the result
    // is an empty buffer.
    for (int pass = 0; pass < passes; ++pass)
    {
        prepare();
        output = processPass (input);
        instance.releaseResources();
    }

    return output;
}

void Renderer::processWhileSuspended (SuspendedVst2::When when)
{
    suspendedVst2 = std::make_unique<SuspendedVst2> (instance, when);
}

void Renderer::prepare()
{
    // With 256 announced and a block size of 512, the plug-in is prepared for 256 and then
    // receives 512-sample blocks. With nothing announced, both sizes are the same.
    const int announced = announcedBlockSize.value_or (blockSize);

    // In suspended mode SuspendedVst2 decides whether prepareToPlay runs at all.
    if (suspendedVst2 != nullptr)
        suspendedVst2->prepare (sampleRate, announced);
    else
        instance.prepareToPlay (sampleRate, announced);
}

void Renderer::setMainBuses (juce::AudioPluginInstance& instance, int channels)
{
    const auto set = juce::AudioChannelSet::canonicalChannelSet (channels);
    auto layout = instance.getBusesLayout();

    // Index 0 of both lists is written below, so a plug-in lacking either main bus is rejected
    // first.
    if (layout.inputBuses.isEmpty() || layout.outputBuses.isEmpty())
        throw HostError ("the plug-in has no main input and output bus");

    for (auto& bus : layout.inputBuses)
        bus = juce::AudioChannelSet::disabled();

    for (auto& bus : layout.outputBuses)
        bus = juce::AudioChannelSet::disabled();

    layout.inputBuses.getReference (0) = set;
    layout.outputBuses.getReference (0) = set;

    // The channel totals are checked as well as the result, because with every other bus disabled
    // the main buses alone must give exactly the requested count.
    if (! instance.setBusesLayout (layout)
        || instance.getTotalNumInputChannels() != channels
        || instance.getTotalNumOutputChannels() != channels)
        throw HostError (("the plug-in refuses " + set.getDescription() + " in and out").toStdString());
}

juce::AudioBuffer<float> Renderer::processPass (const juce::AudioBuffer<float>& input)
{
    const int channels = input.getNumChannels();
    const int length = input.getNumSamples();

    juce::AudioBuffer<float> output (channels, length);
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer noMidi;

    for (int start = 0; start < length; start += blockSize)
    {
        // The last block may be shorter: 1000 samples in blocks of 512 give one block of 512 and
        // one of 488.
        const int count = std::min (blockSize, length - start);
        // Because avoidReallocating is true, the block keeps its memory when it shrinks, so the
        // host's own buffer does not allocate inside the loop.
        block.setSize (channels, count, false, false, true);

        for (int channel = 0; channel < channels; ++channel)
            block.copyFrom (channel, 0, input, channel, start, count);

        processCounted (block, noMidi);
        // Clearing after each call keeps anything the plug-in wrote to the MIDI buffer out of the
        // next block.
        noMidi.clear();

        for (int channel = 0; channel < channels; ++channel)
            output.copyFrom (channel, start, block, channel, 0, count);
    }

    return output;
}

void Renderer::processCounted (juce::AudioBuffer<float>& block, juce::MidiBuffer& midi)
{
    const HeapCallCounter counter;

    if (suspendedVst2 != nullptr)
        suspendedVst2->process (block);
    else
        instance.processBlock (block, midi);

    // The host's allocations are made after the process call and before the counter is read.
    makeHostAllocations (hostAllocationsPerBlock);

    // The framework's VST3 hosting sizes its own buffers in the first block it hands over; from then on
    // every heap call is one the plug-in makes in every block.
    if (heapCalls.blocks++ > 0)
    {
        // Every block increments blocks, but only blocks after the first add their counts. blocks
        // is never reset between passes, so only the very first block of the first pass is left
        // out.
        heapCalls.allocations += counter.allocations();
        heapCalls.frees += counter.frees();
    }
}
