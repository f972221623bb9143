// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/PluginProcessor.h"
#include "tests/unit/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>
#include <xmmintrin.h>

namespace
{
using Layout = juce::AudioProcessor::BusesLayout;

// Shared setup for the processor tests: a stereo processor prepared at 48 kHz with 512-sample
// blocks, plus small helpers to build blocks and controller events.
class ProcessorTest : public ::testing::Test
{
protected:
    ProcessorTest() { prepare (48000.0, 512); }

    void prepare (double rate, int blockSize)
    {
        // Both the stored rate and block size and prepareToPlay are set, the way a host does
        // before processing.
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
    }

    // The id must name a parameter of the tree state, because the returned pointer is
    // dereferenced.
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.params->treeState->getParameter (id); }

    juce::AudioBuffer<float> constantBlock (int numSamples, float value, int channels = 2)
    {
        juce::AudioBuffer<float> buffer (channels, numSamples);
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, numSamples);
        return buffer;
    }

    // The buffer is taken by value, processed in place and returned. The MIDI is copied because
    // processBlock needs a non-const buffer.
    juce::AudioBuffer<float> run (juce::AudioBuffer<float> buffer, const juce::MidiBuffer& midi = {})
    {
        juce::MidiBuffer events (midi);
        processor.processBlock (buffer, events);
        return buffer;
    }

    static juce::MidiBuffer controller (int position, int number, int value, int channel = 1)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, number, value), position);
        return midi;
    }

    juce::String mappedId (int number)
    {
        const juce::ScopedLock lock (processor.midiMapLock);
        return processor.midiMap.contains (number) ? processor.midiMap[number] : juce::String ("<none>");
    }

    ZylAudioProcessor processor;
};

} // namespace

TEST_F (ProcessorTest, ControllerChangeTakesEffectAtItsSamplePosition)
{
    parameter ("volume").setValueNotifyingHost (0.0f);
    parameter ("drywet").setValueNotifyingHost (0.0f);
    {
        const juce::ScopedLock lock (processor.midiMapLock);
        processor.midiMap.set (7, "drywet");
    }
    // The measured block then starts from a processor that has already run 4096 samples with
    // volume and dry/wet at 0.
    run (constantBlock (4096, 1.0f));

    const auto out = run (constantBlock (16, 1.0f), controller (5, 7, 127));

    // Before the event at sample 5, dry/wet is 0 and the input passes through exactly. From sample
    // 5 on, controller 7 at 127 puts dry/wet at 1 and the output drops below 1e-3.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (out.getSample (0, i), 1.0f) << "sample " << i;
    for (int i = 5; i < 16; ++i)
        EXPECT_LT (std::abs (out.getSample (0, i)), 1e-3f) << "sample " << i;
    EXPECT_EQ (processor.params->getValue ("drywet"), 1.0f);
}

TEST_F (ProcessorTest, ControllerValuesMapOntoTheUnitRange)
{
    {
        const juce::ScopedLock lock (processor.midiMapLock);
        processor.midiMap.set (20, "drive");
    }

    // Controller values divide by 127: 0 gives 0, 64 gives about 0.504, and 127 gives exactly 1.
    for (auto [value, expected] : { std::pair { 0, 0.0f }, { 64, 64.0f / 127.0f }, { 127, 1.0f } })
    {
        run (constantBlock (8, 0.0f), controller (0, 20, value));
        EXPECT_EQ (processor.params->getValue ("drive"), expected);
    }

    for (int channel = 1; channel <= 16; ++channel)
    {
        run (constantBlock (8, 0.0f), controller (0, 20, channel));
        EXPECT_EQ (processor.params->getValue ("drive"), (float) channel / 127.0f);
    }
}

TEST_F (ProcessorTest, OtherMessagesAndEventsBeyondTheBlockAreIgnored)
{
    {
        const juce::ScopedLock lock (processor.midiMapLock);
        processor.midiMap.set (60, "drive");
    }
    // Note 60 and the pitch wheel must not count as controller 60. A controller at sample 8 of an
    // 8-sample block lies past the last sample (7), so none of the three moves drive.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 9000), 1);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 60, 100), 8);

    run (constantBlock (8, 0.0f), midi);
    EXPECT_EQ (processor.params->getValue ("drive"), 0.0f);
}

TEST_F (ProcessorTest, TwoEventsAtOneSampleApplyInBufferOrder)
{
    {
        const juce::ScopedLock lock (processor.midiMapLock);
        processor.midiMap.set (20, "drive");
    }
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, 10), 3);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, 90), 3);

    run (constantBlock (8, 0.0f), midi);
    // Both events sit at sample 3. The later one in the buffer wins, leaving 90/127.
    EXPECT_EQ (processor.params->getValue ("drive"), 90.0f / 127.0f);
}

TEST_F (ProcessorTest, LearningMapsControllersToTheLastChangedParameter)
{
    processor.midiLearnEnabled = true;

    // This change makes drive the last changed parameter, so the next controller that arrives is
    // mapped to it.
    parameter ("drive").setValueNotifyingHost (0.1f);
    run (constantBlock (8, 0.0f), controller (0, 7, 64));
    EXPECT_EQ (mappedId (7), "drive");
    EXPECT_EQ (processor.params->getValue ("drive"), 64.0f / 127.0f);

    // A second controller maps to the same parameter; one parameter can have several controllers.
    run (constantBlock (8, 0.0f), controller (0, 8, 32));
    EXPECT_EQ (mappedId (8), "drive");

    parameter ("volume").setValueNotifyingHost (0.3f);
    // After volume changes, controller 7 is remapped to volume. Drive keeps 32/127 from controller
    // 8, whose mapping stays.
    run (constantBlock (8, 0.0f), controller (0, 7, 127));
    EXPECT_EQ (mappedId (7), "volume");
    EXPECT_EQ (processor.params->getValue ("volume"), 1.0f);
    EXPECT_EQ (processor.params->getValue ("drive"), 32.0f / 127.0f);

    processor.midiLearnEnabled = false;
    // With learning off, the existing mapping still applies its value and is not changed.
    run (constantBlock (8, 0.0f), controller (0, 8, 0));
    EXPECT_EQ (mappedId (8), "drive");
    EXPECT_EQ (processor.params->getValue ("drive"), 0.0f);
}

// The controller map is state that no parameter shows: the host hears of each change the user makes
// to it as a change of the state (an entry learned on the audio thread once the message thread
// comes round to it), and of nothing else.
TEST_F (ProcessorTest, ChangesOfTheControllerMapAreReportedAsChangesOfTheState)
{
    // Counts only notifications flagged as non-parameter state changes, so parameter changes do
    // not add to the count.
    struct StateChangeCounter : public juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (details.nonParameterStateChanged)
                ++changes;
        }

        std::atomic<int> changes { 0 };
    } counter;

    processor.addListener (&counter);

    processor.clearControllerMap();
    // Switching learning on below adds nothing to the count either, since the wait expects exactly
    // one change.
    EXPECT_EQ (counter.changes.load(), 0) << "CLEAR of an empty map changes nothing";

    processor.setMidiLearn (true);
    parameter ("drive").setValueNotifyingHost (0.1f);
    run (constantBlock (8, 0.0f), controller (0, 7, 64));
    ASSERT_EQ (mappedId (7), "drive");
    // The entry is learned on the audio thread and reported once the message thread handles it, so
    // messages are pumped until the count arrives.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return counter.changes.load() == 1; })) << "the learned entry was not reported";

    processor.setMidiLearn (false);
    processor.clearControllerMap();
    // Clearing from the message thread reports at once: the count is 2 right after the call, with
    // no pumping.
    EXPECT_EQ (counter.changes.load(), 2) << "CLEAR of a filled map";

    // The processor is a fixture member and outlives this local counter, so the listener must be
    // removed before the counter goes.
    processor.removeListener (&counter);
}

TEST_F (ProcessorTest, LearningBeforeAnyChangeMapsToDrive)
{
    // No parameter has changed yet, and learning falls back to drive.
    processor.midiLearnEnabled = true;
    run (constantBlock (8, 0.0f), controller (2, 30, 127));
    EXPECT_EQ (mappedId (30), "drive");
    EXPECT_EQ (processor.params->getValue ("drive"), 1.0f);
}

TEST_F (ProcessorTest, ControllerMappedToAnUnknownIdChangesNothing)
{
    {
        const juce::ScopedLock lock (processor.midiMapLock);
        processor.midiMap.set (9, "nonexistent");
    }
    run (constantBlock (8, 0.0f), controller (0, 9, 127));
    // Every parameter must still hold its default after the controller arrives.
    for (auto* p : processor.getParameters())
        EXPECT_EQ (p->getValue(), p->getDefaultValue()) << p->getName (64);
}

struct LayoutCase
{
    int inputs, outputs;
    bool accepted;
};

class BusLayoutTest : public ::testing::TestWithParam<LayoutCase>
{};

// canonicalChannelSet gives mono for 1, stereo for 2 and a six-channel set for 6. A count of 0
// adds no bus at all.
TEST_P (BusLayoutTest, AcceptsOnlyMatchingMonoOrStereo)
{
    const auto& c = GetParam();
    ZylAudioProcessor processor;
    Layout layout;
    if (c.inputs > 0)
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (c.inputs));
    if (c.outputs > 0)
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (c.outputs));

    EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted);
}

// Only 1 in/1 out and 2 in/2 out are accepted. The name generator turns each case into a test name
// such as "2In2Out".
INSTANTIATE_TEST_SUITE_P (Layouts, BusLayoutTest, ::testing::Values (LayoutCase { 2, 2, true }, LayoutCase { 1, 1, true }, LayoutCase { 1, 2, false }, LayoutCase { 2, 1, false }, LayoutCase { 2, 0, false }, LayoutCase { 0, 2, false }, LayoutCase { 6, 6, false }),
                          [] (const auto& caseInfo) {
                              return std::to_string (caseInfo.param.inputs) + "In" + std::to_string (caseInfo.param.outputs) + "Out";
                          });

TEST_F (ProcessorTest, MonoLayoutFeedsTheEngineItsOwnLastRightOutput)
{
    ASSERT_TRUE (processor.setBusesLayout ({ { juce::AudioChannelSet::mono() }, { juce::AudioChannelSet::mono() } }));
    prepare (48000.0, 64);

    ZylAudioProcessor reference;
    reference.setRateAndBufferSizeDetails (48000.0, 64);
    reference.prepareToPlay (48000.0, 64);
    // The reference engine is driven sample by sample, never through processBlock, so its rate is
    // set on it directly.
    reference.engine->setSampleRate (48000.0f);

    juce::Random random (7);
    for (int block = 0; block < 3; ++block)
    {
        juce::AudioBuffer<float> mono (1, 64);
        for (int i = 0; i < 64; ++i)
            mono.setSample (0, i, random.nextFloat() * 2.0f - 1.0f);

        std::vector<float> expected;
        // Within a block each sample's right input is the right output the engine wrote for the
        // sample before, starting from 0 at the block's start. The mono output must equal the left
        // results bit for bit.
        float scratch = 0.0f;
        for (int i = 0; i < 64; ++i)
        {
            float left = mono.getSample (0, i);
            reference.engine->process (&left, &scratch);
            expected.push_back (left);
        }

        const auto out = run (mono);
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (out.getSample (0, i), expected[(size_t) i]) << "block " << block << " sample " << i;
    }
}

TEST_F (ProcessorTest, HostRateReachesTheEngine)
{
    run (constantBlock (8, 0.0f));
    EXPECT_EQ (processor.engine->hostSampleRate.load(), 48000.0f);
    EXPECT_EQ (processor.lastSampleRate, 48000.0f);

    prepare (44100.123456789, 8);
    run (constantBlock (8, 0.0f));
    // The engine keeps the rate as a float, so the host's double is compared after conversion.
    EXPECT_EQ (processor.engine->hostSampleRate.load(), (float) 44100.123456789);
}

// 48 kHz pulled down by 1.001, as in video work: a float cannot hold it, and it must still count
// as the same rate from block to block, so that where the host cuts the blocks does not matter.
TEST_F (ProcessorTest, ARateAFloatCannotHoldGivesTheSameOutputAtEveryBlockSize)
{
    // 48000 / 1.001 is about 47952.05. The assertion confirms that converting it to float changes
    // it, so the test covers a rate a float cannot hold.
    constexpr double pulledDownRate = 48000.0 / 1.001;
    ASSERT_NE ((double) (float) pulledDownRate, pulledDownRate);

    const auto renderInBlocksOf = [] (int blockSize) {
        ZylAudioProcessor fresh;
        fresh.setRateAndBufferSizeDetails (pulledDownRate, blockSize);
        fresh.prepareToPlay (pulledDownRate, blockSize);

        // 24576 samples: 384 blocks of 64 or 3 blocks of 8192.
        juce::AudioBuffer<float> audio (2, 3 * 8192);
        juce::Random random (5);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                audio.setSample (c, i, random.nextFloat() - 0.5f);

        juce::MidiBuffer midi;
        for (int start = 0; start < audio.getNumSamples(); start += blockSize)
        {
            // This buffer refers to audio's own memory, so processBlock writes its result straight
            // into audio.
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, blockSize);
            fresh.processBlock (block, midi);
        }
        return audio;
    };

    // The two renderings must match bit for bit, which memcmp checks.
    const auto small = renderInBlocksOf (64), large = renderInBlocksOf (8192);
    for (int c = 0; c < 2; ++c)
        ASSERT_EQ (std::memcmp (small.getReadPointer (c), large.getReadPointer (c), sizeof (float) * (size_t) small.getNumSamples()), 0)
            << "channel " << c;
}

TEST_F (ProcessorTest, AHostRateThatIsNoRateLeavesTheEngineAtItsLastRate)
{
    for (double rate : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN() })
    {
        // Each rate starts from a processor prepared and run at 48 kHz, so the rate it must keep
        // is known.
        prepare (48000.0, 64);
        run (constantBlock (64, 0.5f));
        prepare (rate, 64);

        for (int block = 0; block < 10; ++block)
        {
            const auto out = run (constantBlock (64, 0.5f));
            for (int i = 0; i < 64; ++i)
                ASSERT_TRUE (std::isfinite (out.getSample (0, i))) << "rate " << rate << " sample " << i;
        }
        // Zero, negative and NaN rates all leave the engine at 48 kHz, and its output stays
        // finite.
        EXPECT_EQ (processor.engine->hostSampleRate.load(), 48000.0f) << "rate " << rate;
    }
}

// The host's mixer and the other plug-ins on the audio thread compute with the control register the
// host set; processing works with denormals off inside the block only, with the same results.
TEST_F (ProcessorTest, ProcessingLeavesTheThreadsFloatingPointModeAsItFoundIt)
{
    constexpr unsigned int denormalsOff = 0x8040; // flush-to-zero and denormals-are-zero
    const unsigned int saved = _mm_getcsr();
    std::vector<juce::AudioBuffer<float>> outputs;

    // Three host modes, one of them with denormals off. Each gets a fresh processor so that the
    // outputs can be compared afterwards.
    for (unsigned int hostMode : { 0x1f80u, 0x1f80u | denormalsOff, 0x1fa1u })
    {
        ZylAudioProcessor fresh;
        fresh.setRateAndBufferSizeDetails (48000.0, 64);
        fresh.prepareToPlay (48000.0, 64);
        juce::AudioBuffer<float> audio (2, 64);
        juce::MidiBuffer midi;

        for (int block = 0; block < 50; ++block)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 64; ++i)
                    audio.setSample (c, i, 1.0e-30f * (float) (i - 32) + (block == 0 && i == 0 ? 0.9f : 0.0f));

            _mm_setcsr (hostMode);
            fresh.processBlock (audio, midi);
            const unsigned int after = _mm_getcsr();
            // The saved mode is restored before the assertion, because a failing ASSERT returns at
            // once and would otherwise leave the test's thread in the host's mode.
            _mm_setcsr (saved);
            ASSERT_EQ (after, hostMode) << "block " << block;
        }
        outputs.push_back (audio);
    }

    // Every mode's output must match the first mode's bit for bit.
    for (size_t k = 1; k < outputs.size(); ++k)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ (std::memcmp (outputs[0].getReadPointer (c), outputs[k].getReadPointer (c), sizeof (float) * 64), 0) << k;
}

TEST_F (ProcessorTest, HostSeesOneProgramNamedDefault)
{
    EXPECT_EQ (processor.getNumPrograms(), 1);
    // Any index, even ones out of range, gives the same name.
    for (int index : { -1, 0, 1, 100 })
        EXPECT_EQ (processor.getProgramName (index), "default");
    processor.changeProgramName (0, "other");
    processor.setCurrentProgram (3);
    // The host's program change and rename are both ignored. The internal name differs from the
    // host's only in its capital letter.
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "default");
    EXPECT_EQ (processor.getProgramNameInternal(), "Default");
}

TEST_F (ProcessorTest, IdentityAndMidiCapabilities)
{
    EXPECT_EQ (processor.getName(), "ZYL KRIN plugin");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.hasEditor());
}

struct HostRun
{
    double rate;
    int blockSize;
};

class HostStyleRunTest : public ::testing::TestWithParam<HostRun>
{};

// What a strict validator does: prepare, process noise with automation, release, prepare again.
TEST_P (HostStyleRunTest, OutputStaysFiniteAndNormal)
{
    const auto& c = GetParam();
    ZylAudioProcessor processor;
    juce::Random random (1);

    for (int pass = 0; pass < 2; ++pass)
    {
        processor.setRateAndBufferSizeDetails (c.rate, c.blockSize);
        processor.prepareToPlay (c.rate, c.blockSize);

        // About 0.1 s of audio plus one block: at 48 kHz with 512 samples, 4800 / 512 = 9, plus 1
        // makes 10 blocks. At block size 1 it is 4411 blocks for 44.1 kHz.
        for (int block = 0; block < (int) (0.1 * c.rate) / c.blockSize + 1; ++block)
        {
            // Each parameter has a 1 in 8 chance per block of a new random value. The seeded
            // Random makes every run repeat the same automation.
            for (auto* p : processor.getParameters())
                if (random.nextInt (8) == 0)
                    p->setValueNotifyingHost (random.nextFloat());

            juce::AudioBuffer<float> buffer (2, c.blockSize);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < c.blockSize; ++i)
                    buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < c.blockSize; ++i)
                {
                    const float v = buffer.getSample (ch, i);
                    ASSERT_TRUE (std::isfinite (v));
                    ASSERT_NE (std::fpclassify (v), FP_SUBNORMAL);
                }
        }
        // Released after the pass, so the second pass prepares a processor that was already
        // released.
        processor.releaseResources();
    }
}

INSTANTIATE_TEST_SUITE_P (RatesAndBlocks, HostStyleRunTest, ::testing::Values (HostRun { 44100.0, 1 }, HostRun { 44100.0, 64 }, HostRun { 44100.0, 512 }, HostRun { 44100.0, 4096 }, HostRun { 48000.0, 1 }, HostRun { 48000.0, 64 }, HostRun { 48000.0, 512 }, HostRun { 48000.0, 4096 }, HostRun { 96000.0, 1 }, HostRun { 96000.0, 64 }, HostRun { 96000.0, 512 }, HostRun { 96000.0, 4096 }, HostRun { 8000.0, 64 }, HostRun { 11025.0, 512 }, HostRun { 12000.0, 512 }, HostRun { 15750.0, 64 }),
                          [] (const auto& caseInfo) {
                              // The rate is rounded to an integer and joined with the block size,
                              // as in "44100HzBy64", giving names without a decimal point.
                              return std::to_string (juce::roundToInt (caseInfo.param.rate)) + "HzBy" + std::to_string (caseInfo.param.blockSize);
                          });
