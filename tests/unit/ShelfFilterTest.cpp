// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ShelfFilter.h"
#include "engine/SseLanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <random>

namespace
{
// Both channels through the filter's vector lanes.
void processPair (ShelfFilter& filter, float& left, float& right)
{
    // processStereo filters both channels in one call on the packed pair, and storeStereo writes
    // the two results back through the references, so left and right leave holding the filtered
    // samples.
    SseLanes::storeStereo (filter.processStereo (SseLanes::stereo (left, right)), left, right);
}

using Kind = ShelfFilter::Kind;

// Evaluates the biquad's response on the unit circle from its current coefficients: z1 is e^(-jω)
// with ω = 2π·hz/sampleRate, and H = (b0 + b1·z1 + b2·z1²) / (1 + a1·z1 + a2·z1²), returned as
// 20·log10|H|. For example, 20 kHz at 48 kHz gives ω = 2.618 rad.
double magnitudeDb (const ShelfFilter& f, double hz)
{
    const std::complex<double> z1 = std::polar (1.0, -2.0 * M_PI * hz / f.sampleRate);
    const std::complex<double> z2 = z1 * z1;
    // The coefficients are widened to double, so the measurement adds no float rounding of its own
    // to the 0.3 dB tolerance the shelf tests allow.
    const auto h = ((double) f.b0 + (double) f.b1 * z1 + (double) f.b2 * z2)
                   / (1.0 + (double) f.a1 * z1 + (double) f.a2 * z2);
    return 20.0 * std::log10 (std::abs (h));
}

// A fresh filter already holds gainDb 12 and a slope of -1, but b0 stays NaN until updateSettings
// computes coefficients.
TEST (ShelfFilter, StartsWithCoefficientsThatWereNeverComputed)
{
    ShelfFilter f;
    EXPECT_EQ (f.gainDb, 12);
    EXPECT_EQ (f.slope, -1.0f);
    EXPECT_TRUE (std::isnan (f.b0));
}

// One row: the shelf kind, an amount from 0 to 1, the corner frequency, and the dB expected at
// each end of the audio band.
struct ShelfCase
{
    Kind kind;
    float amount;
    float frequency;
    double lowDb;  // at 20 Hz
    double highDb; // at 20 kHz
};

class ShelfGains : public ::testing::TestWithParam<ShelfCase>
{
};

// Measured far below and far above the corner at 48 kHz, so each end should sit on a flat part of
// the response within 0.3 dB.
TEST_P (ShelfGains, ReachTheirShelfLevels)
{
    const auto& c = GetParam();
    ShelfFilter f;
    f.setSampleRate (48000.0f);
    f.updateSettings (c.kind, c.amount, c.frequency);
    EXPECT_NEAR (magnitudeDb (f, 20.0), c.lowDb, 0.3);
    EXPECT_NEAR (magnitudeDb (f, 20000.0), c.highDb, 0.3);
}

INSTANTIATE_TEST_SUITE_P (Shelves, ShelfGains,
                          ::testing::Values (ShelfCase { Kind::high, 1.0f, 8000.0f, 0.0, 12.0 },
                                             ShelfCase { Kind::high, 0.0f, 8000.0f, 0.0, -12.0 },
                                             ShelfCase { Kind::high, 0.75f, 8000.0f, 0.0, 6.0 },
                                             ShelfCase { Kind::low, 1.0f, 250.0f, 12.0, 0.0 },
                                             ShelfCase { Kind::low, 0.0f, 250.0f, -12.0, 0.0 },
                                             ShelfCase { Kind::low, 0.25f, 250.0f, -6.0, 0.0 }));

// By that map an amount of 0.5 is 0 dB, so 1000 random stereo samples must pass through unchanged
// within 5e-5. No sample rate is set here, so the filter runs at the rate it starts with.
TEST (ShelfFilter, HalfAmountLeavesTheSignalUnchanged)
{
    for (Kind kind : { Kind::high, Kind::low })
    {
        ShelfFilter f;
        f.updateSettings (kind, 0.5f, kind == Kind::high ? 8000.0f : 250.0f);
        std::mt19937 rng (5);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        for (int n = 0; n < 1000; ++n)
        {
            const float l = noise (rng), r = noise (rng);
            float left = l, right = r;
            processPair (f, left, right);
            // Rounding errors recirculate through poles close to z = 1 at low corner frequencies.
            ASSERT_NEAR (left, l, 5e-5f);
            ASSERT_NEAR (right, r, 5e-5f);
        }
    }
}

// updateSettings recomputes only when kind, amount or frequency differs from the values it last
// used. The direct write of sampleRate is therefore ignored by the identical call and only reaches
// b0 once the amount changes.
TEST (ShelfFilter, RecomputesOnlyWhenASettingChanges)
{
    ShelfFilter f;
    f.updateSettings (Kind::high, 0.8f, 8000.0f);
    const float before = f.b0;
    f.sampleRate = 96000.0f; // not applied until a setting changes
    f.updateSettings (Kind::high, 0.8f, 8000.0f);
    EXPECT_EQ (f.b0, before);
    f.updateSettings (Kind::high, 0.9f, 8000.0f);
    EXPECT_NE (f.b0, before);
    // After a real update the slope reads 1, where a fresh filter holds -1.
    EXPECT_EQ (f.slope, 1.0f);
    EXPECT_EQ (f.amount, 0.9f);
}

// Only the left input carries signal, so a right output of exactly 0 on every sample shows that no
// lane leaks into the other. After clearState, silent input must give exactly 0, which proves the
// sine's history is gone.
TEST (ShelfFilter, ChannelsAreIndependentAndClearStateSilences)
{
    ShelfFilter f;
    f.updateSettings (Kind::low, 1.0f, 250.0f);
    for (int n = 0; n < 100; ++n)
    {
        float left = std::sin ((float) n), right = 0.0f;
        processPair (f, left, right);
        ASSERT_EQ (right, 0.0f);
    }
    f.clearState();
    float left = 0.0f, right = 0.0f;
    processPair (f, left, right);
    EXPECT_EQ (left, 0.0f);
}
// Both channels run in vector lanes; each must match a plain single-channel direct form I exactly.
TEST (ShelfFilter, LanesMatchAScalarBiquadBitForBit)
{
    for (Kind kind : { Kind::high, Kind::low })
    {
        ShelfFilter f;
        f.setSampleRate (48000.0f);
        f.updateSettings (kind, 0.8f, kind == Kind::high ? 8000.0f : 250.0f);
        // x1, x2, y1 and y2 per channel, starting at zero to match a freshly built filter.
        float state[2][4] {};
        std::mt19937 rng (11);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        for (int n = 0; n < 2000; ++n)
        {
            // Every 97th left sample is scaled by 1e6 and every 89th right sample by 1e-30, so
            // both paths must round very large and very small magnitudes identically.
            const float in[2] = { noise (rng) * (n % 97 == 0 ? 1e6f : 1.0f), noise (rng) * (n % 89 == 0 ? 1e-30f : 1.0f) };
            float expected[2];
            for (int c = 0; c < 2; ++c)
            {
                auto& [x1, x2, y1, y2] = state[c];
                expected[c] = f.b0 * in[c] + f.b1 * x1 + f.b2 * x2 - f.a1 * y1 - f.a2 * y2;
                x2 = x1;
                x1 = in[c];
                y2 = y1;
                y1 = expected[c];
            }
            float left = in[0], right = in[1];
            processPair (f, left, right);
            // memcmp compares bit patterns, which is stricter than == because it separates -0 from
            // +0. Streaming n names the first sample that differs.
            ASSERT_EQ (std::memcmp (&left, &expected[0], sizeof left), 0) << n;
            ASSERT_EQ (std::memcmp (&right, &expected[1], sizeof right), 0) << n;
        }
    }
}
} // namespace
