// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioFiles.h"
#include "HostTest.h"

#include <cmath>
#include <optional>
#include <stdexcept>

namespace
{
constexpr double signalSeconds = 0.25;

// The first index of a value that a host must never receive, or -1.
int firstInsaneSample (const juce::AudioBuffer<float>& audio)
{
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const int kind = std::fpclassify (audio.getSample (channel, i));

            if (kind == FP_NAN || kind == FP_INFINITE || kind == FP_SUBNORMAL)
                return i;
        }

    return -1;
}

float largestDifference (const juce::AudioBuffer<float>& a, int channelA, const juce::AudioBuffer<float>& b, int channelB, int from)
{
    float difference = 0.0f;

    for (int i = from; i < a.getNumSamples(); ++i)
        difference = std::max (difference, std::abs (a.getSample (channelA, i) - b.getSample (channelB, i)));

    return difference;
}

//==============================================================================
using RateAndBlock = std::tuple<Deliverable, int, int>;

class RenderAtRateAndBlockTest : public HostTest, public ::testing::WithParamInterface<RateAndBlock>
{};

TEST_P (RenderAtRateAndBlockTest, OutputIsWholeAndFinite)
{
    const auto& [deliverable, rate, blockSize] = GetParam();
    const auto input = AudioFiles::testSignal (2, rate, signalSeconds);

    double outputRate = 0.0;
    const auto output = render (deliverable, input, { (double) rate, {}, blockSize, {}, {} }, &outputRate);

    ASSERT_EQ (output.getNumChannels(), 2);
    ASSERT_EQ (output.getNumSamples(), input.getNumSamples());
    EXPECT_EQ (outputRate, rate);
    EXPECT_EQ (firstInsaneSample (output), -1);
    EXPECT_GT (output.getMagnitude (0, output.getNumSamples() / 2), 0.01f) << "the signal should come through";
}

INSTANTIATE_TEST_SUITE_P (Deliverables, RenderAtRateAndBlockTest,
                          ::testing::Combine (::testing::ValuesIn (Deliverable::all()),
                                              ::testing::Values (44100, 48000, 96000),
                                              ::testing::Values (1, 64, 512, 4096)),
                          [] (const auto& paramInfo) {
                              return std::get<0> (paramInfo.param).format + "_" + std::to_string (std::get<1> (paramInfo.param))
                                     + "Hz_block" + std::to_string (std::get<2> (paramInfo.param));
                          });

//==============================================================================
class RenderTest : public HostTest, public ::testing::WithParamInterface<Deliverable>
{};

TEST_P (RenderTest, RenderingTwiceGivesTheSameSamples)
{
    const auto input = AudioFiles::testSignal (2, 48000.0, signalSeconds);
    const RenderRequest request { 48000.0, {}, 256, {}, { "Jitter=0.7", "Dither Enabled=1" } };

    EXPECT_TRUE (AudioFiles::sameSamples (render (GetParam(), input, request), render (GetParam(), input, request)));
}

TEST_P (RenderTest, BlockSizeDoesNotChangeTheOutput)
{
    // The plug-in works sample by sample, so where the host cuts the blocks must not matter.
    const auto input = AudioFiles::testSignal (2, 44100.0, signalSeconds);
    const std::vector<std::string> settings { "Jitter=0.5", "Dither Enabled=1", "Sample Rate=0.3" };
    const auto reference = render (GetParam(), input, { 44100.0, {}, 512, {}, settings });

    for (const int blockSize : { 1, 37, 4096 })
        EXPECT_TRUE (AudioFiles::sameSamples (render (GetParam(), input, { 44100.0, {}, blockSize, {}, settings }), reference))
            << "block size " << blockSize;
}

TEST_P (RenderTest, RateOptionOverridesTheFileRate)
{
    const auto input = AudioFiles::testSignal (2, 44100.0, signalSeconds);

    double outputRate = 0.0;
    const auto output = render (GetParam(), input, { 44100.0, 96000.0, {}, {}, {} }, &outputRate);

    EXPECT_EQ (outputRate, 96000.0);
    EXPECT_EQ (output.getNumSamples(), input.getNumSamples());
}

TEST_P (RenderTest, MonoRendersMonoLikeTheLeftChannelOfStereo)
{
    const auto mono = AudioFiles::testSignal (1, 44100.0, signalSeconds);
    juce::AudioBuffer<float> stereo (2, mono.getNumSamples());
    stereo.copyFrom (0, 0, mono, 0, 0, mono.getNumSamples());
    stereo.copyFrom (1, 0, mono, 0, 0, mono.getNumSamples());

    const auto monoOutput = render (GetParam(), mono, { 44100.0, {}, 100, {}, {} });
    const auto stereoOutput = render (GetParam(), stereo, { 44100.0, {}, 100, {}, {} });

    ASSERT_EQ (monoOutput.getNumChannels(), 1);
    ASSERT_EQ (stereoOutput.getNumChannels(), 2);
    EXPECT_EQ (firstInsaneSample (monoOutput), -1);
    EXPECT_EQ (largestDifference (monoOutput, 0, stereoOutput, 0, 0), 0.0f);
}

TEST_P (RenderTest, ReleasedAndPreparedAgainItProcessesAsBefore)
{
    const auto input = AudioFiles::testSignal (2, 48000.0, signalSeconds);

    const auto firstPass = render (GetParam(), input, { 48000.0, {}, 512, 1, {} });
    const auto secondPass = render (GetParam(), input, { 48000.0, {}, 512, 2, {} });

    ASSERT_EQ (secondPass.getNumSamples(), input.getNumSamples());
    EXPECT_EQ (firstInsaneSample (secondPass), -1);

    // The start may differ (a fresh instance fades in), but once settled both passes agree.
    const int settled = input.getNumSamples() / 2;
    EXPECT_LT (largestDifference (firstPass, 0, secondPass, 0, settled), 1.0e-4f);
    EXPECT_LT (largestDifference (firstPass, 1, secondPass, 1, settled), 1.0e-4f);
}

TEST_P (RenderTest, KeysByIndexAndByNameSetTheSameParameter)
{
    const auto input = AudioFiles::testSignal (2, 48000.0, signalSeconds);

    const auto byName = render (GetParam(), input, { 48000.0, {}, {}, {}, { "Volume=0.5" } });
    const auto byIndex = render (GetParam(), input, { 48000.0, {}, {}, {}, { "0=0.5" } });
    const auto untouched = render (GetParam(), input, { 48000.0, {}, {}, {}, {} });

    EXPECT_TRUE (AudioFiles::sameSamples (byName, byIndex));
    EXPECT_FALSE (AudioFiles::sameSamples (byName, untouched));
}

TEST_P (RenderTest, LaterSettingsOfAKeyWin)
{
    const auto input = AudioFiles::testSignal (2, 48000.0, signalSeconds);

    const auto overridden = render (GetParam(), input, { 48000.0, {}, {}, {}, { "Volume=0.1", "Volume=0.5" } });
    const auto direct = render (GetParam(), input, { 48000.0, {}, {}, {}, { "Volume=0.5" } });

    EXPECT_TRUE (AudioFiles::sameSamples (overridden, direct));
}

INSTANTIATE_TEST_SUITE_P (Deliverables, RenderTest, ::testing::ValuesIn (Deliverable::all()),
                          [] (const auto& paramInfo) { return paramInfo.param.format; });

// Nothing on the audio thread may ask the heap for memory: the allocator can take a lock or fault in
// pages, for an unbounded time. The host counts the heap calls that the processing thread makes inside
// the process calls, 200 blocks without MIDI and without an editor, the plug-in's own framework wrapper
// included (after the first block, where the host's VST3 hosting sizes its own buffers).
class AudioThreadHeapTest : public HostTest, public ::testing::WithParamInterface<Deliverable>
{};

TEST_P (AudioThreadHeapTest, ProcessingCallsTheHeapNever)
{
    constexpr int blocks = 200, blockSize = 512, rate = 48000;
    const auto input = AudioFiles::testSignal (2, rate, (double) (blocks * blockSize) / rate);

    render (GetParam(), input, { (double) rate, {}, blockSize, {}, {} });

    ASSERT_TRUE (lastRenderReport.isObject());
    ASSERT_TRUE ((bool) lastRenderReport["heapCallsCounted"]) << "the host could not see the plug-in's heap calls";
    EXPECT_EQ ((int) lastRenderReport["blocks"], blocks);
    EXPECT_EQ ((int) lastRenderReport["allocations"], 0);
    EXPECT_EQ ((int) lastRenderReport["frees"], 0);
}

// The count must see a heap call made where the plug-in's would be: the host makes one allocation
// and its free in every counted block, and the report holds exactly those.
TEST_P (AudioThreadHeapTest, AHeapCallInsideTheCountedSpanIsCounted)
{
    constexpr int blocks = 20, blockSize = 512, rate = 48000;
    const auto input = AudioFiles::testSignal (2, rate, (double) (blocks * blockSize) / rate);

    render (GetParam(), input, { (double) rate, {}, blockSize, {}, {} }, nullptr, { "--host-allocations", "1" });

    ASSERT_TRUE (lastRenderReport.isObject());
    ASSERT_TRUE ((bool) lastRenderReport["heapCallsCounted"]);
    ASSERT_EQ ((int) lastRenderReport["blocks"], blocks);
    EXPECT_EQ ((int) lastRenderReport["allocations"], blocks - 1);
    EXPECT_EQ ((int) lastRenderReport["frees"], blocks - 1);
}

INSTANTIATE_TEST_SUITE_P (Deliverables, AudioThreadHeapTest, ::testing::ValuesIn (Deliverable::all()),
                          [] (const auto& paramInfo) { return paramInfo.param.format; });

//==============================================================================
// Hosts that break their format's rules, as some do in offline renders and at start-up, must not make
// the plug-in write outside its buffers: a VST3 block longer than the maximum announced in
// setupProcessing is processed in pieces no longer than that maximum, so it sounds as blocks of that
// size would; a VST2 plug-in that is processed while suspended (never resumed, or suspended again
// after its first block) puts out silence.
struct RuleBreak
{
    std::string name;
    std::string format;
    std::vector<std::string> options;
    int blockSize;
    std::optional<int> silentFrom; // the first sample of the silence, if any
};

const RuleBreak ruleBreaks[] = {
    { "VST3_BlockLongerThanAnnounced", "VST3", { "--announce-block", "64" }, 4096, {} },
    { "VST2_ProcessedBeforeResume", "VST2", { "--suspended", "before-resume" }, 512, 0 },
    { "VST2_ProcessedAfterSuspend", "VST2", { "--suspended", "after-suspend" }, 512, 512 },
};

class RuleBreakingHostTest : public HostTest, public ::testing::WithParamInterface<RuleBreak>
{
protected:
    static const Deliverable& deliverable (const std::string& format)
    {
        for (const auto& candidate : Deliverable::all())
            if (candidate.format == format)
                return candidate;

        throw std::runtime_error ("no deliverable for " + format);
    }
};

TEST_P (RuleBreakingHostTest, NothingCrashesAndTheOutputIsFinite)
{
    const auto& ruleBreak = GetParam();
    const auto& plugin = deliverable (ruleBreak.format);
    const auto input = AudioFiles::testSignal (2, 48000.0, signalSeconds);

    const auto output = render (plugin, input, { 48000.0, {}, ruleBreak.blockSize, {}, {} }, nullptr, ruleBreak.options);

    ASSERT_EQ (output.getNumSamples(), input.getNumSamples()) << "the host did not finish the render";
    EXPECT_EQ (firstInsaneSample (output), -1);

    if (ruleBreak.silentFrom)
        EXPECT_EQ (output.getMagnitude (*ruleBreak.silentFrom, output.getNumSamples() - *ruleBreak.silentFrom), 0.0f);
    else
        EXPECT_TRUE (AudioFiles::sameSamples (output, render (plugin, input, { 48000.0, {}, 64, {}, {} })))
            << "processed in pieces, the block should sound as blocks of the announced size";
}

INSTANTIATE_TEST_SUITE_P (Hosts, RuleBreakingHostTest, ::testing::ValuesIn (ruleBreaks),
                          [] (const auto& paramInfo) { return paramInfo.param.name; });
} // namespace
