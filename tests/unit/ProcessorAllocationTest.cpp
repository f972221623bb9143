// SPDX-License-Identifier: GPL-3.0-or-later
// A block allocates and frees nothing on the audio thread: also while MIDI learn maps controllers,
// with a long SysEx in the block, across a host-rate change and in the mono layout.
#include "AllocationTrap.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class ProcessorAllocationTest : public ::testing::Test
{
protected:
    ProcessorAllocationTest() { prepare (48000.0); }

    void prepare (double rate)
    {
        processor.setRateAndBufferSizeDetails (rate, 512);
        processor.prepareToPlay (rate, 512);
    }

    // Allocations plus frees while the processor runs one block of the buffer's shape.
    int allocationsAndFreesIn (int channels, const juce::MidiBuffer& midi)
    {
        juce::AudioBuffer<float> buffer (channels, 512);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, 0.5f * (float) ((i * (c + 3)) % 17) / 17.0f);
        juce::MidiBuffer events (midi);

        const AllocationTrap trap;
        processor.processBlock (buffer, events);
        return trap.allocations() + trap.frees();
    }

    static juce::MidiBuffer everyController (int value)
    {
        juce::MidiBuffer midi;
        for (int controller = 0; controller < 128; ++controller)
            midi.addEvent (juce::MidiMessage::controllerEvent (1 + controller % 16, controller, value), controller * 4);
        return midi;
    }

    ZylAudioProcessor processor;
};
} // namespace

TEST_F (ProcessorAllocationTest, LearningEveryControllerAllocatesNothing)
{
    processor.midiLearnEnabled = true;
    EXPECT_EQ (allocationsAndFreesIn (2, everyController (10)), 0);

    // Learning again over the entries just learned, after another parameter changed.
    processor.params->treeState->getParameter ("volume")->setValueNotifyingHost (0.5f);
    EXPECT_EQ (allocationsAndFreesIn (2, everyController (90)), 0);

    const juce::ScopedLock lock (processor.midiMapLock);
    EXPECT_EQ (processor.midiMap[127], "volume");
}

TEST_F (ProcessorAllocationTest, LearningOverEntriesAPresetBroughtFreesNothing)
{
    // The preset's ids are texts of their own, which outlive the preset only in the map; replacing
    // them on the audio thread must not free them there.
    {
        juce::XmlElement preset ("ZYL-Krin");
        preset.setAttribute ("version", "3");
        auto* midimap = preset.createNewChildElement ("midimap");
        for (int controller = 0; controller < 128; ++controller)
        {
            auto* map = midimap->createNewChildElement ("map");
            map->setAttribute ("param", juce::String ("vol") + "ume");
            map->setAttribute ("controllernumber", controller);
        }
        processor.loadPresetXml (&preset);
    }

    processor.midiLearnEnabled = true;
    processor.params->treeState->getParameter ("drive")->setValueNotifyingHost (0.5f);
    EXPECT_EQ (allocationsAndFreesIn (2, everyController (64)), 0);
}

TEST_F (ProcessorAllocationTest, MappedControllersAndALongSysExAllocateNothing)
{
    {
        const juce::ScopedLock lock (processor.midiMapLock);
        processor.midiMap.set (7, "drive");
    }
    std::vector<juce::uint8> payload (65536, 0x12);
    auto midi = everyController (100);
    midi.addEvent (juce::MidiMessage::createSysExMessage (payload.data(), (int) payload.size()), 3);

    EXPECT_EQ (allocationsAndFreesIn (2, midi), 0);
}

TEST_F (ProcessorAllocationTest, AHostRateChangeBetweenBlocksAllocatesNothing)
{
    EXPECT_EQ (allocationsAndFreesIn (2, {}), 0);
    processor.setRateAndBufferSizeDetails (44100.0, 512);
    EXPECT_EQ (allocationsAndFreesIn (2, {}), 0);
    EXPECT_EQ (processor.engine->hostSampleRate.load(), 44100.0f);
}

TEST_F (ProcessorAllocationTest, TheMonoLayoutAllocatesNothing)
{
    ASSERT_TRUE (processor.setBusesLayout ({ { juce::AudioChannelSet::mono() }, { juce::AudioChannelSet::mono() } }));
    prepare (48000.0);
    processor.midiLearnEnabled = true;

    EXPECT_EQ (allocationsAndFreesIn (1, everyController (33)), 0);
}
