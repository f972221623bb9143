// SPDX-License-Identifier: GPL-3.0-or-later
// A NaN normalised value leaves a parameter as it was; an infinite one counts as beyond the range and
// is limited to it like any other. Neither reaches the engine or the host state.
#include "processor/PluginProcessor.h"
#include "tests/unit/ExpectedJuceAssertion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr float validValue = 0.25f;

struct BadValue
{
    const char* name;
    float value;
};

const BadValue badValues[] = {
    { "NaN", std::numeric_limits<float>::quiet_NaN() },
    { "PlusInfinity", std::numeric_limits<float>::infinity() },
    { "MinusInfinity", -std::numeric_limits<float>::infinity() },
};

const char* const parameterIds[] = {
    "volume",
    "samplerate",
    "recordingvolume",
    "mulaw",
    "mulawdeltamode",
    "bits",
    "bias",
    "reconstructionmode",
    "recosntructionfilter1",
    "recosntructionfilter2",
    "jitter",
    "hiss",
    "low",
    "drive",
    "drivein",
    "drywet",
    "enableEq",
    "stereojitter",
    "adcQuality",
    "oversamplingEnabled",
    "ditherenabled",
};

using BadValueCase = std::tuple<const char*, BadValue>;

// What the parameter holds after the bad value, coming from validValue.
float valueAfter (float bad)
{
    return std::isnan (bad) ? validValue : (bad > 0.0f ? 1.0f : 0.0f);
}

class BadParameterValueTest : public ::testing::TestWithParam<BadValueCase>
{
protected:
    void SetUp() override
    {
        // A NaN from the host meets the framework's range conversion first, which asserts; what
        // happens to it after that is ours.
        if (std::isnan (bad()))
            notANumberFromTheHost.emplace ("juce_NormalisableRange.h");
    }

    static void prepare (ZylAudioProcessor& processor)
    {
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
    }

    static juce::AudioBuffer<float> process (ZylAudioProcessor& processor, int seed)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::Random random (seed);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, random.nextFloat() - 0.5f);

        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        return buffer;
    }

    static juce::String stateText (ZylAudioProcessor& processor)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        // The XML text after the magic and the length.
        return juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8, (int) state.getSize() - 9);
    }

    juce::AudioProcessorParameter& parameterOf (ZylAudioProcessor& processor) const
    {
        return *processor.params->treeState->getParameter (std::get<0> (GetParam()));
    }

    float bad() const { return std::get<1> (GetParam()).value; }

    std::optional<ExpectedJuceAssertion> notANumberFromTheHost;
};

TEST_P (BadParameterValueTest, LeavesTheParameterAsItWasOrLimitsIt)
{
    ZylAudioProcessor processor;
    auto& parameter = parameterOf (processor);
    parameter.setValueNotifyingHost (validValue);
    parameter.setValueNotifyingHost (bad());

    EXPECT_EQ (parameter.getValue(), valueAfter (bad()));
    EXPECT_TRUE (std::isfinite (parameter.getText (parameter.getValue(), 64).getFloatValue()));
}

TEST_P (BadParameterValueTest, NeverReachesTheEngineNorTheState)
{
    // The same run with the value the parameter should hold instead of the bad one: every block
    // must come out the same, also after the parameter returns to a valid value.
    ZylAudioProcessor withBadValue, withItsOutcome;

    for (auto* processor : { &withBadValue, &withItsOutcome })
    {
        prepare (*processor);
        parameterOf (*processor).setValueNotifyingHost (validValue);
    }

    parameterOf (withBadValue).setValueNotifyingHost (bad());
    parameterOf (withItsOutcome).setValueNotifyingHost (valueAfter (bad()));

    for (int block = 0; block < 8; ++block)
    {
        if (block == 4)
            for (auto* processor : { &withBadValue, &withItsOutcome })
                parameterOf (*processor).setValueNotifyingHost (validValue);

        const auto output = process (withBadValue, block);
        const auto expected = process (withItsOutcome, block);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (output.getSample (c, i), expected.getSample (c, i)) << "block " << block << " sample " << i;
    }

    parameterOf (withBadValue).setValueNotifyingHost (bad());
    const auto state = stateText (withBadValue);
    EXPECT_FALSE (state.containsIgnoreCase ("nan")) << state;
    EXPECT_FALSE (state.containsIgnoreCase ("inf")) << state;
}

INSTANTIATE_TEST_SUITE_P (EveryParameter, BadParameterValueTest,
                          ::testing::Combine (::testing::ValuesIn (parameterIds), ::testing::ValuesIn (badValues)),
                          [] (const auto& testInfo) {
                              return std::string (std::get<0> (testInfo.param)) + std::get<1> (testInfo.param).name;
                          });
} // namespace
