// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormatHost.h"

#include "AudioFiles.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

FormatHost::FormatHost() = default;

void FormatHost::addSettings (std::vector<std::string>& arguments, const std::vector<Setting>& settings)
{
    // std::to_string writes nan, inf and -inf as the host reads them.
    for (const auto& setting : settings)
        arguments.insert (arguments.end(), { "--set", setting.name + "=" + std::to_string (setting.value) });
}

juce::AudioBuffer<float> FormatHost::render (const char* pluginPath, const juce::AudioBuffer<float>& input, double rate,
                                             int blockSize, const std::vector<Setting>& settings)
{
    // runs is incremented before use and shared with saveState, so the first call writes in-1.wav
    // and out-1.wav and no two calls on one FormatHost reuse a file name.
    const auto name = juce::String (++runs);
    const auto in = files.file ("in-" + name + ".wav");
    const auto out = files.file ("out-" + name + ".wav");
    AudioFiles::writeFloat (in, input, rate);

    // The host's command line is render, the plug-in path, then --in, --out and --block, with any
    // --set pairs appended after them.
    std::vector<std::string> arguments { "render", pluginPath, "--in", in.getFullPathName().toStdString(),
                                         "--out", out.getFullPathName().toStdString(),
                                         "--block", std::to_string (blockSize) };
    addSettings (arguments, settings);

    const auto result = host.run (arguments);

    // The failure is recorded without ending the test, and the empty buffer returned then fails
    // the caller's comparison.
    if (result.exitStatus != 0)
    {
        ADD_FAILURE() << "render failed: " << result.err;
        return {};
    }

    return AudioFiles::read (out);
}

juce::MemoryBlock FormatHost::saveState (const char* pluginPath, const std::vector<Setting>& settings)
{
    const auto stateFile = files.file ("state-" + juce::String (++runs) + ".bin");
    std::vector<std::string> arguments { "state", pluginPath };
    addSettings (arguments, settings);
    // --save comes after the --set pairs, so the saved state includes every setting.
    arguments.insert (arguments.end(), { "--save", stateFile.getFullPathName().toStdString() });

    const auto result = host.run (arguments);
    juce::MemoryBlock state;

    // A non-zero exit or an unreadable state file records a failure; the state block returned is
    // then whatever was read, possibly empty.
    if (result.exitStatus != 0 || ! stateFile.loadFileAsData (state))
        ADD_FAILURE() << "state failed: " << result.err;

    return state;
}

juce::AudioBuffer<float> renderDirectly (const juce::AudioBuffer<float>& input, double rate, int blockSize,
                                         const std::vector<Setting>& settings)
{
    // A new processor for each call, so no state carries over from an earlier render.
    ZylAudioProcessor processor;
    // Each setting goes to every parameter whose name (up to 100 characters) matches it; a setting
    // that matches no parameter is silently ignored.
    for (const auto& s : settings)
        for (auto* p : processor.getParameters())
            if (p->getName (100) == juce::String (s.name))
                p->setValueNotifyingHost (s.value);

    // The rate and block size are set before prepareToPlay, which receives the same values.
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

    // The output starts as a copy of the input and is processed in place.
    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;

    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        // The last block may be shorter: 24000 samples give 46 blocks of 512 and a final one of
        // 448.
        const int length = std::min (blockSize, output.getNumSamples() - start);
        // The block refers to output's channel memory from start onward, so processBlock writes
        // directly into output.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, length);
        processor.processBlock (block, midi);
    }

    processor.releaseResources();
    return output;
}
