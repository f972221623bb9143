// SPDX-License-Identifier: GPL-3.0-or-later
// NaN, infinite and absurdly large input samples through a built deliverable: it gives what the
// processor gives, stays finite and meets the clean render again shortly after the burst.
#include "AudioFiles.h"
#include "FormatHost.h"
#include "tests/unit/BadSamples.h"

#include <gtest/gtest.h>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
// The burst begins partway into the twelfth 512-sample block (6000 / 512 ≈ 11.7), so it does not
// line up with a block boundary, and it covers samples 6000 to 6099.
constexpr int burstStart = 6000;
constexpr int burstLength = 100;

using BadSampleCase = std::tuple<BadSamples::Burst, bool>;

class BadSampleFormatTest : public ::testing::TestWithParam<BadSampleCase>
{
protected:
    FormatHost host;
};

TEST_P (BadSampleFormatTest, Vst3OutputIsTheProcessorsFiniteAndMeetsTheCleanRenderAgain)
{
    // Each case pairs one entry of BadSamples::bursts with oversampling either on or off.
    const auto& [burst, oversampling] = GetParam();
    const std::vector<Setting> settings { { "Oversampling Enabled", oversampling ? 1.0f : 0.0f } };
    const auto clean = BadSamples::sine (2, rate, 0.25);
    const auto input = BadSamples::withBurst (clean, burstStart, burstLength, burst.value);

    const auto output = host.render (ZYL_VST3_PATH, input, rate, blockSize, settings);
    const auto expected = host.render (ZYL_VST3_PATH, clean, rate, blockSize, settings);

    // The host's render of the damaged input must match, sample for sample, the processor driven
    // directly with that same input.
    EXPECT_TRUE (AudioFiles::sameSamples (output, renderDirectly (input, rate, blockSize, settings)));
    // firstNonFinite gives -1 when the output holds no NaN or infinity.
    EXPECT_EQ (BadSamples::firstNonFinite (output), -1);

    const int differsUntil = BadSamples::lastDifference (output, expected, BadSamples::equalisedTolerance);
    // The last differing sample may lie at most recoverySeconds * rate samples past the burst's
    // end at sample 6100; for example, a last difference at 6100 counts as 0.
    EXPECT_LE (differsUntil - (burstStart + burstLength), (int) (BadSamples::recoverySeconds * rate));
}

INSTANTIATE_TEST_SUITE_P (Bursts, BadSampleFormatTest,
                          ::testing::Combine (::testing::ValuesIn (BadSamples::bursts), ::testing::Bool()),
                          [] (const auto& testInfo) {
                              // A test is named after its burst, with "Oversampled" appended for
                              // the case with oversampling on.
                              return std::string (std::get<0> (testInfo.param).name)
                                     + (std::get<1> (testInfo.param) ? "Oversampled" : "");
                          });
} // namespace
