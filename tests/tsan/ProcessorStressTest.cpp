// SPDX-License-Identifier: GPL-3.0-or-later
// The processor driven from every thread a host uses, all at once, for a bounded number of rounds;
// built with ThreadSanitizer, which fails the run on any data race.
#include "processor/PluginProcessor.h"
#include "tests/unit/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr int messageThreadRounds = 150;

juce::MidiBuffer controllerChanges (juce::Random& random)
{
    juce::MidiBuffer midi;
    for (int k = 0; k < 4; ++k)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1 + random.nextInt (8), random.nextInt (128)),
                       random.nextInt (blockSize));
    return midi;
}
} // namespace

TEST (ProcessorStress, EveryThreadOfAHostAtOnce)
{
    ZylAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
    {
        const juce::ScopedLock lock (processor.midiMapLock);
        processor.midiMap.set (1, "drive");
        processor.midiMap.set (2, "volume");
    }

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 }, automationRounds { 0 }, stateRounds { 0 };

    // The host's audio thread: blocks with controller changes, mapped or learned.
    std::thread audio ([&] {
        juce::Random random (1);
        juce::AudioBuffer<float> buffer (2, blockSize);
        while (running)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (c, i, random.nextFloat() - 0.5f);
            auto midi = controllerChanges (random);
            processor.processBlock (buffer, midi);
            ++blocks;
        }
    });

    // A host thread automating every parameter.
    std::thread automation ([&] {
        juce::Random random (2);
        while (running)
        {
            for (auto* parameter : processor.getParameters())
                parameter->setValueNotifyingHost (random.nextFloat());
            ++automationRounds;
            std::this_thread::yield();
        }
    });

    // A host thread saving and restoring the host state.
    std::thread state ([&] {
        while (running)
        {
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            processor.setStateInformation (saved.getData(), (int) saved.getSize());
            ++stateRounds;
        }
    });

    // What the editor does on the message thread besides presets and undo: its learn switch, its
    // meters and preset name, and its CLEAR button. On a thread of its own here, so that the message
    // thread's other work does not happen to order these accesses for the race detector.
    std::thread editor ([&] {
        for (int round = 0; running; ++round)
        {
            processor.midiLearnEnabled = round % 2 == 0;
            const auto level = processor.engine->outputLevelLeft.load() + processor.engine->driveClipLevel.load();
            const auto name = processor.getProgramNameInternal();
            juce::ignoreUnused (level, name);

            if (round % 64 == 63)
            {
                const juce::ScopedLock lock (processor.midiMapLock);
                processor.midiMap.clear();
            }

            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    // The message thread: gestures, presets, undo and redo, and the tree state's timers.
    const auto presetFile = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("stress.zylkrin");
    auto& drive = *processor.params->treeState->getParameter ("drive");

    for (int round = 0; round < messageThreadRounds; ++round)
    {
        processor.params->undoManager.beginNewTransaction();
        drive.beginChangeGesture();
        drive.setValueNotifyingHost ((float) round / (float) messageThreadRounds);
        drive.endChangeGesture();

        processor.savePreset (presetFile.getFullPathName());
        processor.loadPreset (presetFile.getFullPathName());
        processor.undo();
        processor.redo();
        pumpMessagesFor (5);
    }

    running = false;
    for (auto* thread : { &audio, &automation, &state, &editor })
        thread->join();

    EXPECT_GT (blocks.load(), 0);
    EXPECT_GT (automationRounds.load(), 0);
    EXPECT_GT (stateRounds.load(), 0);
}
