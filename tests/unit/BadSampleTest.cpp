// SPDX-License-Identifier: GPL-3.0-or-later
// NaN, infinite and absurdly large input samples: the output stays finite and meets the clean
// render again shortly after the burst.
#include "BadSamples.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Half a second of sine at this rate is 24000 samples, so the burst at 12000 lies mid-signal, far
// from both ends.
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int burstStart = 12000;

struct BadSampleCase
{
    BadSamples::Burst burst;
    bool oversampling, equaliser;
    int burstLength;
};

void PrintTo (const BadSampleCase& c, std::ostream* stream)
{
    *stream << c.burst.name << (c.oversampling ? ", oversampled" : "") << (c.equaliser ? ", EQ" : "") << ", "
            << c.burstLength << " samples";
}

// A fresh processor for each render, set up before prepareToPlay, so the clean and the burst
// render start from the same state.
juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, const BadSampleCase& c)
{
    ZylAudioProcessor processor;
    auto& tree = *processor.params->treeState;
    tree.getParameter ("oversamplingEnabled")->setValueNotifyingHost (c.oversampling ? 1.0f : 0.0f);
    tree.getParameter ("enableEq")->setValueNotifyingHost (c.equaliser ? 1.0f : 0.0f);
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;

    // 24000 samples go as 46 blocks of 512 and a last one of 448.
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        // The block refers to output's own channel memory from start, so processBlock works in
        // place on output.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, std::min (blockSize, output.getNumSamples() - start));
        processor.processBlock (block, midi);
    }

    return output;
}

class BadSampleTest : public ::testing::TestWithParam<BadSampleCase>
{};

TEST_P (BadSampleTest, OutputStaysFiniteAndMeetsTheCleanRenderAgain)
{
    const auto& c = GetParam();
    const auto clean = BadSamples::sine (2, rate, 0.5);
    const auto expected = render (clean, c);
    // The burst overwrites samples 12000 to 12000 + length - 1 in both channels.
    const auto output = render (BadSamples::withBurst (clean, burstStart, c.burstLength, c.burst.value), c);

    EXPECT_EQ (BadSamples::firstNonFinite (output), -1);

    // Without the EQ every state returns to the clean render's bit for bit.
    const int differsUntil = BadSamples::lastDifference (output, expected, c.equaliser ? BadSamples::equalisedTolerance : 0.0f);
    // The allowance is 0.01 x 48000 = 480 samples after the burst: at length 300 the last
    // difference must be at 12780 or earlier; a render that never differs gives -1 and passes.
    EXPECT_LE (differsUntil - (burstStart + c.burstLength), (int) (BadSamples::recoverySeconds * rate));
}

// Every burst with oversampling on and off, EQ on and off, and lengths 1 and 300: 5 x 2 x 2 x 2 =
// 40 cases.
std::vector<BadSampleCase> allCases()
{
    std::vector<BadSampleCase> cases;
    for (const auto& burst : BadSamples::bursts)
        for (bool oversampling : { true, false })
            for (bool equaliser : { true, false })
                for (int length : { 1, 300 })
                    cases.push_back ({ burst, oversampling, equaliser, length });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (Bursts, BadSampleTest, ::testing::ValuesIn (allCases()),
                          [] (const auto& testInfo) {
                              const auto& c = testInfo.param;
                              // Builds names such as NaNOversampledWithEqLength300.
                              return std::string (c.burst.name) + (c.oversampling ? "Oversampled" : "")
                                     + (c.equaliser ? "WithEq" : "") + "Length" + std::to_string (c.burstLength);
                          });
} // namespace
