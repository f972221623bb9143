// SPDX-License-Identifier: GPL-3.0-or-later
// The three plug-in formats wrap one processor: a render through any of them must equal, sample for
// sample, the processor driven directly with the same parameter values and block size.
#include "AudioFiles.h"
#include "FormatHost.h"

#include <gtest/gtest.h>

namespace
{
// A labelled set of normalised parameter values; a parameter it does not name keeps the value a
// fresh instance gives it.
struct Configuration
{
    const char* label;
    std::vector<Setting> settings;
};

// "Defaults" sets nothing; the other two set many parameters at once, each as a normalised value,
// so 1.0f / 3.0f is a third of the way along that parameter's range.
const Configuration configurations[] = {
    { "Defaults", {} },
    { "Heaviest",
      { { "Oversampling Enabled", 1.0f }, { "Reconstruction Mode", 1.0f }, { "Reconstruction Filter 1", 1.0f }, { "Reconstruction Filter 2", 1.0f }, { "Stereo Jitter", 1.0f }, { "Jitter", 1.0f }, { "Mu Law Enabled", 1.0f }, { "Mu Law Delta Mode", 1.0f }, { "EQ On", 1.0f }, { "Drive", 1.0f }, { "ADC Quality", 0.5f }, { "Sample Rate", 0.3f } } },
    { "LinearDitherLagrange",
      { { "Oversampling Enabled", 0.0f }, { "Reconstruction Mode", 1.0f / 3.0f }, { "Bits", 0.25f }, { "Dither Enabled", 1.0f }, { "Input Drive", 0.9f }, { "Dry / Wet", 0.7f }, { "Hiss", 0.8f }, { "Sample Rate", 0.11f } } },
};

// Lets gtest print a configuration by its label in failure messages instead of as raw bytes.
void PrintTo (const Configuration& configuration, std::ostream* stream)
{
    *stream << configuration.label;
}

constexpr double rate = 48000.0;
constexpr int blockSize = 512;

class FormatEquivalenceTest : public ::testing::TestWithParam<Configuration>
{
protected:
    // Every render in a test shares the rate, the block size and the current configuration's
    // settings, so only the plug-in path varies between them.
    juce::AudioBuffer<float> renderThroughHost (const char* pluginPath, const juce::AudioBuffer<float>& input)
    {
        return host.render (pluginPath, input, rate, blockSize, GetParam().settings);
    }

    FormatHost host;
};
} // namespace

TEST_P (FormatEquivalenceTest, EveryFormatRendersExactlyWhatTheProcessorDoes)
{
    const auto input = AudioFiles::testSignal (2, rate, 0.5);
    const auto expected = renderDirectly (input, rate, blockSize, GetParam().settings);
    // Without this check, a configuration that passed the signal through unchanged would let a
    // plug-in that did nothing at all pass the equivalence test.
    ASSERT_FALSE (AudioFiles::sameSamples (expected, input)) << "the configuration must change the signal";

    // Any failure inside the loop carries the path of the format that produced it.
    for (const char* path : { ZYL_VST3_PATH, ZYL_VST2_PATH, ZYL_CLAP_PATH })
    {
        SCOPED_TRACE (path);
        EXPECT_TRUE (AudioFiles::sameSamples (renderThroughHost (path, input), expected));
    }
}

TEST_P (FormatEquivalenceTest, RenderingTwiceGivesTheSameSamples)
{
    const auto input = AudioFiles::testSignal (2, rate, 0.25);
    // Both renders go through the same FormatHost, each with its own numbered input and output
    // files, so the two results cannot share a file.
    EXPECT_TRUE (AudioFiles::sameSamples (renderThroughHost (ZYL_VST3_PATH, input), renderThroughHost (ZYL_VST3_PATH, input)));
}

INSTANTIATE_TEST_SUITE_P (Configurations, FormatEquivalenceTest, ::testing::ValuesIn (configurations),
                          [] (const auto& paramInfo) { return std::string (paramInfo.param.label); });
