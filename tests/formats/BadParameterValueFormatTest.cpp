// SPDX-License-Identifier: GPL-3.0-or-later
// A host that sends NaN or an infinity for every parameter, through every deliverable: NaN leaves the
// parameters as they were, an infinity counts as beyond the range and is limited to it, and neither
// shows in the output or the host state.
#include "AudioFiles.h"
#include "FormatHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int numParameters = 21;

struct BadValue
{
    const char* name;
    float value;
    // The normalised value every parameter should hold afterwards, or NaN for "as it was".
    float outcome;
};

void PrintTo (const BadValue& bad, std::ostream* stream)
{
    *stream << bad.name;
}

const BadValue badValues[] = {
    { "NaN", std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN() },
    { "PlusInfinity", std::numeric_limits<float>::infinity(), 1.0f },
    { "MinusInfinity", -std::numeric_limits<float>::infinity(), 0.0f },
};

// Every parameter, by its index, at the value.
std::vector<Setting> everyParameterAt (float value)
{
    std::vector<Setting> settings;
    for (int i = 0; i < numParameters; ++i)
        settings.push_back ({ std::to_string (i), value });
    return settings;
}

// The settings that leave every parameter where the bad value should have left it.
std::vector<Setting> outcomeOf (const BadValue& bad)
{
    return std::isnan (bad.outcome) ? std::vector<Setting> {} : everyParameterAt (bad.outcome);
}

bool isFinite (const juce::AudioBuffer<float>& audio)
{
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (! std::isfinite (audio.getSample (c, i)))
                return false;
    return true;
}

struct Format
{
    const char* label;
    const char* path;
};

void PrintTo (const Format& format, std::ostream* stream)
{
    *stream << format.label;
}

const Format formats[] = { { "Vst3", ZYL_VST3_PATH }, { "Vst2", ZYL_VST2_PATH }, { "Clap", ZYL_CLAP_PATH } };

using BadValueCase = std::tuple<Format, BadValue>;

class BadParameterValueFormatTest : public ::testing::TestWithParam<BadValueCase>
{
protected:
    const char* plugin() const { return std::get<0> (GetParam()).path; }
    const BadValue& bad() const { return std::get<1> (GetParam()); }

    FormatHost host;
};

TEST_P (BadParameterValueFormatTest, OutputIsWhatTheValuesOutcomeGives)
{
    const auto input = AudioFiles::testSignal (2, rate, 0.25);
    const auto output = host.render (plugin(), input, rate, blockSize, everyParameterAt (bad().value));

    EXPECT_TRUE (isFinite (output));
    EXPECT_TRUE (AudioFiles::sameSamples (output, host.render (plugin(), input, rate, blockSize, outcomeOf (bad()))));
}

TEST_P (BadParameterValueFormatTest, StateIsWhatTheValuesOutcomeGives)
{
    const auto state = host.saveState (plugin(), everyParameterAt (bad().value));
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (state.getData()), (int) state.getSize());

    EXPECT_EQ (state, host.saveState (plugin(), outcomeOf (bad())));
    EXPECT_FALSE (text.containsIgnoreCase ("nan"));
    EXPECT_FALSE (text.containsIgnoreCase ("inf"));
}

INSTANTIATE_TEST_SUITE_P (EveryFormat, BadParameterValueFormatTest,
                          ::testing::Combine (::testing::ValuesIn (formats), ::testing::ValuesIn (badValues)),
                          [] (const auto& testInfo) {
                              return std::string (std::get<0> (testInfo.param).label) + std::get<1> (testInfo.param).name;
                          });
} // namespace
