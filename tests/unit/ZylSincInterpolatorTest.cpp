// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ZylSincInterpolator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace
{
constexpr int taps = ZylSincInterpolator::numTaps;

// The interpolation as stated, one channel, from the interpolator's tables: history newest first.
float statedInterpolation (const ZylSincInterpolator& tables, const float (&history)[taps], float frac)
{
    // Each of the two tables is read by linear interpolation between neighbouring entries, so both
    // need a valid entry at i + 1.
    const float* const sincs = tables.getSincTable();
    const float* const windows = tables.getWindowTable();
    float sum = 0.0f;
    for (int k = 0; k < taps; ++k)
    {
        // Tap k, counted newest first from 0, lies k + 1 - frac samples back. This is scaled to
        // table steps, so taps 3 at frac 0 and 4 at frac 1 both land on 4 steps per unit.
        const float position = ((float) (k + 1) - frac) * (float) ZylSincInterpolator::tableResolution;
        const int whole = (int) position;
        const float f = position - (float) whole;
        // Only the index is clamped, not f, so the highest position still reads a valid pair of
        // entries.
        const int i = std::min (whole, ZylSincInterpolator::tableSize - 2);

        const float sinc = sincs[i] + (sincs[i + 1] - sincs[i]) * f;
        const float window = windows[i] + (windows[i + 1] - windows[i]) * f;
        sum += sinc * window * history[k];
    }
    // The comparisons below that check bit-for-bit equality depend on this fixed gain and on this
    // exact order of float operations.
    return 0.24f * sum;
}

// What one channel has been fed, newest first.
struct History
{
    void push (float value)
    {
        // Moves each value one place older and drops the oldest. copy_backward is used because the
        // source and destination overlap toward the end.
        std::copy_backward (values, values + taps - 1, values + taps);
        values[0] = value;
    }

    // Zero-initialised, so taps not yet pushed count as silence, as in a fresh interpolator.
    float values[taps] {};
};

// The left channel of a stereo interpolation.
float interpolateLeft (const ZylSincInterpolator& sinc, float frac)
{
    // The right channel is computed and then discarded.
    float left = 0.0f, right = 0.0f;
    sinc.interpolateStereo (frac, left, right);
    return left;
}

TEST (ZylSincInterpolator, TablesHoldTheQuantisedKernelAndWindow)
{
    ZylSincInterpolator sinc;
    const float* k = sinc.getSincTable();
    const float* w = sinc.getWindowTable();

    // The sinc table mirrors around its middle (0 and 255, 127 and 128). The window is zero at
    // both ends, and entry 256 is zero in both tables, so reads past the last real entry add
    // nothing.
    EXPECT_NEAR (k[0], -0.080935f, 2e-6f);
    EXPECT_EQ (k[0], k[255]);
    EXPECT_NEAR (k[127], 0.999725f, 2e-6f);
    EXPECT_EQ (k[127], k[128]);
    EXPECT_EQ (w[0], 0.0f);
    EXPECT_EQ (w[255], 0.0f);
    EXPECT_NEAR (w[127], 4.635167f, 2e-6f);
    EXPECT_EQ (w[127], w[128]);
    EXPECT_EQ (k[256], 0.0f);
    EXPECT_EQ (w[256], 0.0f);

    for (int j = 0; j <= 256; ++j)
    {
        // Rounds to the nearest multiple of 1/65534. Every entry must already lie on that grid,
        // and so come through unchanged.
        const auto steps = [] (float v) { return (float) std::lround ((double) v * 65534.0) / 65534.0f; };
        ASSERT_EQ (k[j], steps (k[j])) << j;
        ASSERT_EQ (w[j], steps (w[j])) << j;
    }
}

TEST (ZylSincInterpolator, SilentHistoryGivesSilence)
{
    ZylSincInterpolator sinc;
    // Covers both end positions as well as one interior position.
    for (float frac : { 0.0f, 0.3f, 1.0f })
        EXPECT_EQ (interpolateLeft (sinc, frac), 0.0f);
}

struct HistoryCase
{
    int impulseIndex; // -1 fills every tap
    float frac;
    float expected;
};

class ZylSincInterpolatorResponse : public ::testing::TestWithParam<HistoryCase>
{
};

TEST_P (ZylSincInterpolatorResponse, GivesTheKernelSum)
{
    const auto& c = GetParam();
    ZylSincInterpolator sinc;
    // Pushes eight samples, oldest first, so the impulse ends up impulseIndex places from the
    // newest.
    for (int k = 7; k >= 0; --k)
        sinc.pushSample ((c.impulseIndex < 0 || c.impulseIndex == k) ? 1.0f : 0.0f);
    EXPECT_NEAR (interpolateLeft (sinc, c.frac), c.expected, 1e-5f);
}

// The last two cases must agree because tap 3 at frac 0 and tap 4 at frac 1 use the same kernel
// position.
INSTANTIATE_TEST_SUITE_P (Cases, ZylSincInterpolatorResponse,
                          ::testing::Values (HistoryCase { -1, 0.0f, 1.31462f },
                                             HistoryCase { -1, 0.5f, 1.31454f },
                                             HistoryCase { 3, 0.0f, 1.11213f },
                                             HistoryCase { 4, 1.0f, 1.11213f }));

TEST (ZylSincInterpolator, StereoChannelsUseOnlyTheirOwnHistory)
{
    ZylSincInterpolator stereo;
    History fed;
    for (int n = 0; n < 12; ++n)
    {
        stereo.pushSamples (std::sin ((float) n), 0.0f);
        fed.push (std::sin ((float) n));
    }
    // right starts at 1, so a 0 result shows the call wrote it from the silent right history.
    float left = 0.0f, right = 1.0f;
    stereo.interpolateStereo (0.4f, left, right);
    EXPECT_EQ (right, 0.0f);
    EXPECT_EQ (left, statedInterpolation (stereo, fed.values, 0.4f));
}

TEST (ZylSincInterpolator, ClearHistoryForgetsEverySample)
{
    ZylSincInterpolator sinc;
    for (int n = 0; n < 8; ++n)
        sinc.pushSamples (1.0f, -1.0f);
    sinc.clearHistory();
    // Both start at 1, so the zeros prove that every cleared tap reads as silence.
    float left = 1.0f, right = 1.0f;
    sinc.interpolateStereo (0.25f, left, right);
    EXPECT_EQ (left, 0.0f);
    EXPECT_EQ (right, 0.0f);
}
} // namespace

// The two-channel evaluations run in vector lanes; each channel must match the stated one bit for bit.
TEST (ZylSincInterpolator, PairedEvaluationsMatchTheStatedOneBitForBit)
{
    ZylSincInterpolator stereo, left, right;
    History leftFed, rightFed;
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f), position (0.0f, 1.0f);
    // Compares bit patterns, so results differing only in the sign of zero or in NaN payload count
    // as different.
    const auto same = [] (float a, float b) { return std::memcmp (&a, &b, sizeof a) == 0; };

    for (int n = 0; n < 4000; ++n)
    {
        // Every 53rd left sample is very large and every 61st right sample is very small, to test
        // extreme magnitudes.
        const float l = value (rng) * (n % 53 == 0 ? 3e4f : 1.0f), r = value (rng) * (n % 61 == 0 ? 1e-30f : 1.0f);
        stereo.pushSamples (l, r);
        left.pushSample (l);
        right.pushSample (r);
        leftFed.push (l);
        rightFed.push (r);

        const float fracs[] = { position (rng), position (rng), 0.0f, 1.0f };
        // fracLeft changes every sample and fracRight every four samples, so all sixteen pairings
        // occur, including the exact 0 and 1.
        const float fracLeft = fracs[n % 4], fracRight = fracs[(n / 4) % 4];
        const float expectedLeft = statedInterpolation (stereo, leftFed.values, fracLeft);
        const float expectedRight = statedInterpolation (stereo, rightFed.values, fracRight);

        float pairLeft, pairRight;
        // Two single-channel interpolators are evaluated together, each at its own position.
        left.interpolatePair (right, fracLeft, fracRight, pairLeft, pairRight);
        ASSERT_TRUE (same (pairLeft, expectedLeft)) << n;
        ASSERT_TRUE (same (pairRight, expectedRight)) << n;

        float stereoLeft, stereoRight;
        stereo.interpolateStereo (fracLeft, stereoLeft, stereoRight);
        ASSERT_TRUE (same (stereoLeft, expectedLeft)) << n;
        // interpolateStereo takes one position for both channels, so the right channel's expected
        // value is recomputed at fracLeft.
        ASSERT_TRUE (same (stereoRight, statedInterpolation (stereo, rightFed.values, fracLeft))) << n;
    }
}
