// SPDX-License-Identifier: GPL-3.0-or-later
#include "KrinEngineProbe.h"
#include "OversamplerTimeOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

namespace
{
// Comparing bit patterns, rather than using ==, tells 0.0f from -0.0f and lets two NaNs compare
// equal when their bits are identical.
std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

// The nearest integer as the SSE conversion gives it: outside the int32 range, and for NaN, the
// "integer indefinite" INT32_MIN.
std::int32_t nearestLikeTheLanes (double x)
{
    // nearbyint uses the current rounding mode, which by default is round half to even, like the
    // SSE conversion: 2.5 gives 2 and 3.5 gives 4.
    const double nearest = std::nearbyint (x);
    // NaN fails both comparisons, so it also falls to INT32_MIN. The check is made after rounding,
    // so 2147483647.6 rounds to 2147483648 and is out of range.
    return nearest >= -2147483648.0 && nearest < 2147483648.0 ? (std::int32_t) nearest
                                                              : std::numeric_limits<std::int32_t>::min();
}

// ---------------------------------------------------------------------------------------------
// Saturation curve and interpolation polynomial

// The curves as stated, one value at a time.
float statedPow2 (float p)
{
    // For negative p, q − trunc(q) lies in (−1, 0], so adding 1 puts z in (0, 1]. A negative
    // integer gives z = 1. For p ≥ 0, z lies in [0, 1). −0.0f is not less than 0, so it takes
    // offset 0.
    const float offset = p < 0.0f ? 1.0f : 0.0f;
    // Powers below −126 are clamped so the result cannot leave the normal float range.
    const float q = std::max (p, -126.0f);
    const float z = q - std::trunc (q) + offset;
    // 8388608 is 2^23: the bracket approximates p + 127 as a float exponent field, and
    // reinterpreting the integer builds 2^p directly. For p = 0, z = 0 and the bracket is
    // 121.274055 + 27.728024 / 4.8425255, about 127, which gives close to the bits of 1.0f.
    const auto bits = (std::uint32_t) (((q + 121.274055f) + 27.728024f / (4.8425255f - z) - 1.4901291f * z) * 8388608.0f);
    float result;
    std::memcpy (&result, &bits, sizeof result);
    return result;
}

// Computes tanh x = 2 / (1 + e^(−2x)) − 1, with e^(−2x) written as 2^(−2x · 1.442695), where
// 1.442695 is log2 e.
float statedTanh (float x)
{
    // Clamping at ±10 makes the curve exactly flat beyond that point, which
    // FastTanhFollowsTheHyperbolicTangent checks at ±25.
    const float clamped = std::clamp (x, -10.0f, 10.0f);
    return 2.0f / (1.0f + statedPow2 (clamped * -2.0f * 1.442695f)) - 1.0f;
}

float engineTanh (float x)
{
    // Broadcasts x to all four lanes and returns lane 0.
    return _mm_cvtss_f32 (KrinEngine::fastTanh4 (_mm_set1_ps (x)));
}

TEST (KrinEngineCurves, FastTanhFollowsTheHyperbolicTangent)
{
    struct Case
    {
        float x, expected;
    };
    for (const Case c : { Case { 0.1f, 0.099678f }, Case { 1.0f, 0.761605f }, Case { 2.0f, 0.964029f } })
        EXPECT_NEAR (engineTanh (c.x), c.expected, 2e-6f) << c.x;

    EXPECT_EQ (engineTanh (0.0f), 0.0f);
    // At x = 10, e^(−20) is small enough that the result rounds to exactly 1.
    EXPECT_EQ (engineTanh (10.0f), 1.0f);
    EXPECT_EQ (engineTanh (25.0f), engineTanh (10.0f));
    EXPECT_EQ (engineTanh (-25.0f), engineTanh (-10.0f));
}

TEST (KrinEngineCurves, VectorTanhMatchesTheStatedCurveExactly)
{
    // The fixed entries cover signed zeros, the clamp edges, values beyond them, a huge negative
    // and a tiny positive value. The loop adds a dense sweep over ±12.
    std::vector<float> inputs { 0.0f, -0.0f, 1.0f, -1.0f, 2.0f, -2.0f, 10.0f, -10.0f, 11.0f, -1e9f, 1e-30f, -3.0f };
    for (float x = -12.0f; x <= 12.0f; x += 0.00731f)
        inputs.push_back (x);

    // Only whole groups of four are checked. Any remainder of fewer than four inputs is left out.
    for (size_t i = 0; i + 4 <= inputs.size(); i += 4)
    {
        alignas (16) float lanes[4];
        // An unaligned load, because the vector's storage need not be 16-byte aligned. The store
        // goes to the aligned local array.
        _mm_store_ps (lanes, KrinEngine::fastTanh4 (_mm_loadu_ps (&inputs[i])));
        for (size_t k = 0; k < 4; ++k)
            ASSERT_EQ (bitsOf (lanes[k]), bitsOf (statedTanh (inputs[i + k]))) << inputs[i + k];
    }
}

TEST (KrinEngineCurves, FastTanhOfASubnormalIsZeroUnderDenormalsAreZero)
{
    // The fixture is constructed only for its side effect on the processor's denormal mode, which
    // the test relies on while engineTanh runs. It must stay alive until the check.
    EngineFixtureProcessor withFtzDaz;
    // volatile stops the compiler from folding the subnormal constant at compile time.
    volatile float tiny = 1e-40f;
    EXPECT_EQ (engineTanh (tiny), 0.0f);
}

TEST (KrinEngineCurves, Lagrange5GoesThroughItsNodesAndReproducesQuartics)
{
    // A degree-4 polynomial, which five-point Lagrange interpolation reproduces up to rounding.
    const auto quartic = [] (double x) { return 0.1 * x * x * x * x - 0.3 * x * x * x + 0.2 * x - 0.05; };
    float h[5];
    // h[k] holds the quartic at x = 2 − k, so h[0] to h[4] sit at x = 2, 1, 0, −1, −2. Fraction t
    // therefore runs from h[2] toward h[1], and h[2] = −0.05.
    for (int k = 0; k < 5; ++k)
        h[k] = (float) quartic (2 - k);

    // At t = 0, the exact node value is required, not merely a close one.
    EXPECT_EQ (KrinEngine::lagrange5 (h, 0.0f), h[2]);
    for (float t : { 0.1f, 0.37f, 0.5f, 0.9f, 0.999f })
        EXPECT_NEAR (KrinEngine::lagrange5 (h, t), quartic (t), 1e-6) << t;
}

// The converter reads its input two samples back without the polynomial when its clock fraction is
// exactly zero: that holds only because the full polynomial then gives the middle value bit for bit.
TEST (KrinEngineCurves, Lagrange5AtAZeroFractionIsTheNonZeroMiddleValueBitForBit)
{
    // Every row has a non-zero middle value. The rows include near-subnormal magnitudes, signed
    // zeros around the middle, a lone non-zero middle, and values next to ±1.
    const float histories[][5] { { 0.3f, -0.7f, 0.123456f, 0.9f, -1.0f },
                                 { -1e-30f, 1e-30f, -3e-38f, 0.0f, -0.0f },
                                 { 1.0f, 1.0f, -1.0f, 1.0f, 1.0f },
                                 { 0.0f, 0.0f, 1e-7f, 0.0f, 0.0f },
                                 { 0.99999994f, -0.99999994f, 0.5f, -0.25f, 0.75f } };
    for (const auto& h : histories)
        for (float t : { 0.0f, -0.0f })
        {
            const float single = KrinEngine::lagrange5 (h, t);
            float left, right;
            KrinEngine::lagrange5Pair (h, h, t, t, left, right);
            // memcmp catches even a flipped sign of zero or a difference in the last bit, in the
            // scalar result and in both lanes of the pair.
            for (float v : { single, left, right })
                EXPECT_EQ (std::memcmp (&v, &h[2], sizeof v), 0) << h[2] << " at t " << t;
        }
}

// ---------------------------------------------------------------------------------------------
// Converter clock

class KrinEngineClock : public ::testing::Test
{
protected:
    // Jitter is set to zero at construction, so the clock keeps its nominal period unless a test
    // sets jitter through the probe.
    KrinEngineClock() : probe (fixture.engine()) { fixture.set ("jitter", 0.0f); }

    // Host samples between consecutive left ticks over the given number of host samples.
    std::vector<int> leftPeriods (int numSamples, float stepRatio)
    {
        std::vector<int> periods;
        // −1 means that no tick has been seen yet.
        int last = -1;
        for (int n = 0; n < numSamples; ++n)
        {
            probe.sampleConverter (0.1f, -0.1f, stepRatio);
            if (probe.tickedLeft())
            {
                if (last >= 0)
                    periods.push_back (n - last);
                last = n;
            }
        }
        return periods;
    }

    EngineFixtureProcessor fixture;
    KrinEngineProbe probe;
};

TEST_F (KrinEngineClock, HalfTheHostRateTicksEverySecondSample)
{
    // The converter rate and the ratio are set directly, then reset starts the clock from its
    // initial state at ratio 2.
    fixture.engine().targetSampleRate = 22050;
    probe.rateRatio() = 2.0f;
    fixture.engine().reset();

    float left = 0.5f, right = 0.5f;
    for (int n = 0; n < 12; ++n)
    {
        // Fresh copies for each call, because process overwrites its arguments.
        float l = left, r = right;
        fixture.engine().process (&l, &r);
        // At ratio 2, each channel ticks on every second host sample, starting with sample 0.
        EXPECT_EQ (probe.tickedLeft(), n % 2 == 0) << n;
        EXPECT_EQ (probe.tickedRight(), n % 2 == 0) << n;
    }
}

TEST_F (KrinEngineClock, ConverterAboveTheHostRateTicksEverySample)
{
    fixture.set ("samplerate", 1.0f); // 48000 Hz at a 44100 Hz host
    // A ratio of 0.91875, below one, so a tick is due on every host sample.
    probe.rateRatio() = 44100.0f / 48000.0f;
    fixture.engine().reset();
    for (int n = 0; n < 10; ++n)
    {
        float l = 0.0f, r = 0.0f;
        fixture.engine().process (&l, &r);
        EXPECT_TRUE (probe.tickedLeft());
        // The phase is required to be exactly zero after every tick when the ratio is below one.
        EXPECT_EQ (probe.phaseLeft(), 0.0f);
    }
}

TEST_F (KrinEngineClock, FullJitterStretchesPeriodsUpToElevenfold)
{
    // With jitter 10, a tick draws w in [0, 1) and sets the period to (w × 10 + 1) × stepRatio,
    // which at stepRatio 1 lies in [1, 11). Because the fraction carries over, whole gaps range
    // from 1 to 11 host samples.
    probe.setJitter (10.0f);
    // 200000 samples give about 33000 periods, enough to hit both extremes and to bring the mean
    // within 0.1.
    const auto periods = leftPeriods (200000, 1.0f);
    // Starting bounds that lie beyond any possible period.
    int shortest = 100, longest = 0;
    double sum = 0.0;
    for (int p : periods)
    {
        shortest = std::min (shortest, p);
        longest = std::max (longest, p);
        sum += p;
    }
    EXPECT_EQ (shortest, 1);
    EXPECT_EQ (longest, 11);
    // The fractional phase carries over, so periods average 1 + 10 / 2 host samples.
    EXPECT_NEAR (sum / (double) periods.size(), 6.0, 0.1);
}

TEST_F (KrinEngineClock, StereoJitterDrawsLeftBeforeRight)
{
    probe.setJitter (2.0f);
    probe.setStereoJitter (true);
    // The generator multiplies the seed by 16807 with 32-bit wraparound. From seed 1 the draws are
    // 16807, then 16807², which is 282475249.
    probe.randomSeed() = 1;
    probe.phaseLeft() = probe.phaseRight() = 0.0f;
    probe.sampleConverter (0.0f, 0.0f, 3.0f);

    // Clears the sign bit and scales by 2^−31 into [0, 1).
    const auto draw = [] (std::int32_t seed) { return (float) (seed & 0x7fffffff) * (1.0f / 2147483648.0f); };
    const std::int32_t first = 16807;
    const auto second = (std::int32_t) ((std::uint32_t) first * 16807u);
    // The phase is the new period (w × jitter + 1) × ratio, minus the host sample that the tick
    // itself takes. With w about 7.8e−6, that is just above 2.
    EXPECT_EQ (probe.phaseLeft(), (draw (first) * 2.0f + 1.0f) * 3.0f - 1.0f);
    EXPECT_EQ (probe.phaseRight(), (draw (second) * 2.0f + 1.0f) * 3.0f - 1.0f);
    // Exactly two draws: the left one first, then the right.
    EXPECT_EQ (probe.randomSeed(), second);
}

TEST_F (KrinEngineClock, SharedClockDrawsOncePerTick)
{
    probe.setJitter (2.0f);
    probe.randomSeed() = 1;
    probe.phaseLeft() = probe.phaseRight() = 0.0f;
    probe.sampleConverter (0.0f, 0.0f, 3.0f);
    // Without stereo jitter, one draw advances the seed once, and both channels take the same
    // phase.
    EXPECT_EQ (probe.randomSeed(), 16807);
    EXPECT_EQ (probe.phaseLeft(), probe.phaseRight());
}

TEST_F (KrinEngineClock, HeldValuesNeverLeaveTheUnitRange)
{
    // A fully saturated square wave makes the anti-alias filter overshoot.
    float l = 0.0f, r = 0.0f;
    fixture.engine().process (&l, &r);
    bool overshoot = false;
    for (int n = 0; n < 3000; ++n)
    {
        // A ±1 square wave that switches every 7 samples, inverted on the right.
        const float in = (n / 7) % 2 ? 1.0f : -1.0f;
        probe.sampleConverter (in, -in, 1.0f);
        ASSERT_LE (std::abs (probe.heldLeft()), 1.0f);
        ASSERT_LE (std::abs (probe.heldRight()), 1.0f);
        // An exact ±1 shows that the held value was limited at the unit edge, not merely that it
        // stayed small.
        overshoot |= std::abs (probe.heldLeft()) == 1.0f;
    }
    EXPECT_TRUE (overshoot);
}

// ---------------------------------------------------------------------------------------------
// Quantisers

struct QuantiseCase
{
    const char* name;
    bool muLaw;
    // Sets q = max(levels / 2, 1) steps per unit. 65535 gives 32767.5 and 15 gives 7.5.
    int levels;
    // The held value is multiplied by this before rounding and divided by it afterwards, so 0.1
    // makes the steps ten times coarser.
    float scale;
    float held;
    float expected;
};

class KrinEngineQuantiser : public ::testing::TestWithParam<QuantiseCase>
{
};

TEST_P (KrinEngineQuantiser, QuantisesHeldValues)
{
    const auto& c = GetParam();
    EngineFixtureProcessor fixture;
    KrinEngineProbe probe (fixture.engine());
    // The second argument is delta mode, which is off in every case of this table.
    probe.setMuLaw (c.muLaw, false);
    probe.setDither (false);
    probe.setQuantiseLevels (c.levels);
    probe.bitScaleLinearCurrent() = c.scale;
    // Both scales are set, so a case does not depend on which scale its quantiser reads.
    probe.bitScaleMuLawCurrent() = c.scale;
    probe.heldLeft() = c.held;
    // The right channel gets the negated value, which checks that both channels are treated alike
    // and symmetrically.
    probe.heldRight() = -c.held;
    probe.quantise();
    EXPECT_FLOAT_EQ (probe.heldLeft(), c.expected);
    EXPECT_FLOAT_EQ (probe.heldRight(), -c.expected);
}

INSTANTIATE_TEST_SUITE_P (
    Examples, KrinEngineQuantiser,
    ::testing::Values (QuantiseCase { "sixteenBitFullScaleRoundsToEven", false, 65535, 1.0f, 1.0f, 32768.0f / 32767.5f },
                       QuantiseCase { "sixteenBitZero", false, 65535, 1.0f, 0.0f, 0.0f },
                       QuantiseCase { "fourBit", false, 15, 1.0f, 0.3f, 2.0f / 7.5f },
                       QuantiseCase { "fourBitTenfoldCoarser", false, 15, 0.1f, 0.8f, 1.0f / 7.5f / 0.1f },
                       QuantiseCase { "fourBitTenfoldCoarserToZero", false, 15, 0.1f, 0.6f, 0.0f },
                       QuantiseCase { "muLawFullScale", true, 65535, 1.0f, 1.0f, 32124.0f / 32768.0f },
                       QuantiseCase { "muLawTiny", true, 65535, 1.0f, 0.0001f, 0.0f },
                       QuantiseCase { "muLawHalf", true, 65535, 1.0f, 0.5f, 16764.0f / 32768.0f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Both channels are quantised in vector lanes; each must match the plain per-channel rounding bit
// for bit, with and without dither, also for values out of range.
TEST (KrinEngineQuantiserRules, LanesMatchThePlainRoundingBitForBit)
{
    EngineFixtureProcessor fixture;
    KrinEngineProbe probe (fixture.engine());
    std::mt19937 rng (9);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    // Signed zeros, full scale, values of about one 16-bit step, a subnormal, and values so large
    // that the scaled steps leave int32 and convert to INT32_MIN.
    const float specials[] = { 0.0f, -0.0f, 1.0f, -1.0f, 0.5f / 32767.5f, 1.5f / 32767.5f, 1e-39f, 3e9f, -5e9f };

    for (bool dither : { false, true })
        for (int levels : { 65535, 4095, 15 })
        {
            probe.setDither (dither);
            probe.setQuantiseLevels (levels);
            for (int n = 0; n < 3000; ++n)
            {
                // The scale is 0.1 on every fifth sample and 0.9 otherwise.
                const float s = n % 5 == 0 ? 0.1f : 0.9f;
                probe.bitScaleLinearCurrent() = s;
                // The left channel takes a special value on every 11th sample, cycling through the
                // list. Brace initialisation evaluates left before right, so the noise draws come
                // in a fixed order.
                const float held[2] = { n % 11 == 0 ? specials[(size_t) (n / 11) % std::size (specials)] : noise (rng), noise (rng) };
                probe.heldLeft() = held[0];
                probe.heldRight() = held[1];

                // The dither draw the quantiser is about to take, from a copy of its generator state.
                float d = 0.0f;
                if (dither)
                {
                    // Repeats one generator step on a copy of the seed without advancing the
                    // probe, since quantise advances it itself. This draw is signed, so w lies in
                    // [−1, 1).
                    const auto seed = (std::int32_t) ((std::uint32_t) probe.randomSeed() * 16807u);
                    const float w = (float) seed * (1.0f / 2147483648.0f);
                    // Half the difference between the new draw and the previous dither state,
                    // scaled by 1 / levels. Its magnitude stays below half a step of size 1 / q.
                    d = (1.0f / (float) levels) * ((w - probe.ditherState()) * 0.5f);
                }
                // The max keeps fewer than two levels from giving less than one step per unit.
                const float q = std::max ((float) levels * 0.5f, 1.0f);
                probe.quantise();

                const float actual[2] = { probe.heldLeft(), probe.heldRight() };
                for (int c = 0; c < 2; ++c)
                {
                    // The product is formed in float and only then widened, so its rounding
                    // matches the lanes. Dividing by q first and then by s fixes the rounding of
                    // the expected value.
                    const auto steps = nearestLikeTheLanes ((double) ((held[c] * s + d) * q));
                    const float expected = ((float) steps / q) / s;
                    ASSERT_EQ (std::memcmp (&actual[c], &expected, sizeof expected), 0) << n << " " << c << " " << held[c];
                }
            }
        }
}

TEST (KrinEngineQuantiserRules, SixteenBitNegativeFullScale)
{
    EngineFixtureProcessor fixture;
    KrinEngineProbe probe (fixture.engine());
    probe.setQuantiseLevels (65535);
    probe.heldLeft() = -1.0f;
    probe.quantise();
    // −1 × 32767.5 = −32767.5, which rounds to even as −32768, and −32768 / 32767.5 is −1.0000153.
    EXPECT_FLOAT_EQ (probe.heldLeft(), -1.0000153f);
}

TEST (KrinEngineQuantiserRules, FourBitOutputsAreTheSeventeenSteps)
{
    EngineFixtureProcessor fixture;
    KrinEngineProbe probe (fixture.engine());
    // With q = 7.5, inputs in ±1 map to ±7.5 steps. The ties at ±7.5 round to ±8, giving the 17
    // integers from −8 to 8.
    probe.setQuantiseLevels (15);
    for (float held = -1.0f; held <= 1.0f; held += 0.01f)
    {
        probe.heldLeft() = held;
        probe.quantise();
        const float steps = probe.heldLeft() * 7.5f;
        ASSERT_FLOAT_EQ (steps, std::round (steps)) << held;
        ASSERT_LE (std::abs (steps), 8.0f);
    }
}

TEST (KrinEngineQuantiserRules, DeltaModeWithoutMuLawRunsTheLinearQuantiser)
{
    EngineFixtureProcessor fixture;
    KrinEngineProbe probe (fixture.engine());
    probe.setMuLaw (false, true);
    probe.setQuantiseLevels (15);
    probe.heldLeft() = 0.3f;
    probe.quantise();
    EXPECT_FLOAT_EQ (probe.heldLeft(), 2.0f / 7.5f);
    // Delta mode without mu-law gives the plain linear 4-bit result and never moves the delta
    // coder's accumulator from 0.
    EXPECT_EQ (probe.deltaCoder().accumulatorLeft, 0);
}

TEST (KrinEngineQuantiserRules, DeltaCoderAlternatesAroundAConstant)
{
    EngineFixtureProcessor fixture;
    KrinEngineProbe probe (fixture.engine());
    fixture.set ("bias", 1.0f);
    probe.setMuLaw (true, true);
    probe.bitScaleMuLawCurrent() = 1.0f;
    std::vector<int> accumulators;
    for (int n = 0; n < 6; ++n)
    {
        probe.heldLeft() = probe.heldRight() = 0.5f;
        probe.quantise (1.0f);
        accumulators.push_back (probe.deltaCoder().accumulatorLeft);
    }
    // For a constant input, the accumulator swings between two values that are 8 apart, starting
    // with the lower one.
    EXPECT_EQ (accumulators, (std::vector<int> { 4092, 4100, 4092, 4100, 4092, 4100 }));
}

TEST (KrinEngineQuantiserRules, DitherStaysWithinOneStepAndDrawsOnlyWhenOn)
{
    EngineFixtureProcessor fixture;
    KrinEngineProbe probe (fixture.engine());
    probe.setQuantiseLevels (65535);
    // A fixed seed makes it possible to check exactly that the generator is not touched while
    // dither is off.
    probe.randomSeed() = 1;
    probe.setDither (false);
    probe.heldLeft() = 0.25f;
    probe.quantise();
    EXPECT_EQ (probe.randomSeed(), 1);

    probe.setDither (true);
    bool anyDifference = false;
    for (int n = 0; n < 2000; ++n)
    {
        const float held = std::sin ((float) n * 0.01f) * 0.9f;
        // Each value is quantised twice, plain and dithered. Only the dithered call advances the
        // generator.
        probe.setDither (false);
        probe.heldLeft() = held;
        probe.quantise();
        const float plain = probe.heldLeft();
        probe.setDither (true);
        probe.heldLeft() = held;
        probe.quantise();
        // Dither may move the result by at most one 16-bit step of 1 / 32767.5, plus a little
        // float slack.
        ASSERT_LE (std::abs (probe.heldLeft() - plain), 1.0f / 32767.5f + 1e-7f);
        ASSERT_LT (std::abs (probe.ditherState()), 1.0f);
        anyDifference |= probe.heldLeft() != plain;
    }
    EXPECT_TRUE (anyDifference);
}

// ---------------------------------------------------------------------------------------------
// Reconstruction

TEST (KrinEngineReconstruction, LinearModeRampsInQuarterStepsAtRatioFour)
{
    EngineFixtureProcessor fixture;
    KrinEngineProbe probe (fixture.engine());
    fixture.set ("reconstructionmode", 2.0f);
    fixture.set ("jitter", 0.0f);
    fixture.set ("enableEq", 0.0f);
    fixture.set ("oversamplingEnabled", 0.0f);
    fixture.engine().targetSampleRate = 11025;
    probe.rateRatio() = 4.0f;
    // At ratio 4 the converter ticks every fourth sample, and linear mode ramps toward each new
    // held value.
    probe.driveCurrent() = 0.0f; // the drive stage then passes the ramp through

    for (int n = 0; n < 64; ++n)
    {
        float l = std::sin ((float) n * 0.05f), r = l;
        fixture.engine().process (&l, &r);
        // The first four samples are skipped, and so are samples where the held value has not
        // changed, because the share would divide by zero.
        if (n >= 4 && probe.heldLeft() != probe.previousHeldLeft())
        {
            const float share = (probe.wetLeft() - probe.previousHeldLeft()) / (probe.heldLeft() - probe.previousHeldLeft());
            // On the tick sample, n % 4 = 0 and the output is a quarter of the way to the new
            // value. It reaches the full value three samples later.
            EXPECT_NEAR (share, (float) (n % 4 + 1) * 0.25f, 1e-4f) << n;
        }
    }
}

TEST (KrinEngineReconstruction, ModeChangeRestartsTheClocks)
{
    EngineFixtureProcessor fixture;
    KrinEngineProbe probe (fixture.engine());
    fixture.engine().targetSampleRate = 11025;
    probe.rateRatio() = 4.0f;
    float l = 0.3f, r = 0.3f;
    fixture.engine().process (&l, &r);
    // One sample at ratio 4 leaves the phase at 4 − 1 = 3, so without a restart the next tick
    // would come three samples later.
    EXPECT_EQ (probe.phaseLeft(), 3.0f);

    fixture.set ("reconstructionmode", 1.0f);
    l = r = 0.3f;
    fixture.engine().process (&l, &r);
    EXPECT_TRUE (probe.tickedLeft());
    // The restart also clears the previous held value.
    EXPECT_EQ (probe.previousHeldLeft(), 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Output drive

TEST (KrinEngineDrive, ZeroDrivePassesAllButTinyValues)
{
    EngineFixtureProcessor fixture;
    KrinEngineProbe probe (fixture.engine());
    fixture.set ("oversamplingEnabled", 0.0f);
    probe.driveCurrent() = 0.0f;
    probe.wetLeft() = 0.4f;
    probe.wetRight() = 4e-4f;
    probe.driveOutput();
    EXPECT_NEAR (probe.wetLeft(), 0.4f, 1e-5f);
    // At drive 0 the gain is 0.001. 4e−4 × 0.001 = 4e−7 falls under the 5e−7 cutoff and gives 0,
    // while 0.4 × 0.001 is solved and divided back to about 0.4.
    EXPECT_EQ (probe.wetRight(), 0.0f);
}

TEST (KrinEngineDrive, FullDrivePressesNegativeValuesHarder)
{
    EngineFixtureProcessor fixture;
    KrinEngineProbe probe (fixture.engine());
    fixture.set ("oversamplingEnabled", 0.0f);
    probe.driveCurrent() = 1.0f;
    probe.wetLeft() = 0.1f;
    probe.wetRight() = -0.1f;
    probe.driveOutput();
    EXPECT_GT (probe.wetLeft(), 0.0f);
    EXPECT_LT (probe.wetRight(), 0.0f);
    // Full drive gives a gain of 20.001, and the feedback a is 0.2 for positive values but 1 for
    // negative ones. The positive output therefore exceeds the negative magnitude by more than 10
    // percent.
    EXPECT_GT (probe.wetLeft(), -probe.wetRight() * 1.1f);
    EXPECT_GT (fixture.engine().driveClipLevel.load(), 0.0f);
}

// The output saturator's curve s(u).
float driveCurve (float u)
{
    const float u2 = u * u;
    // Slope 1 at zero, and s(1) = 51 / 65, about 0.785.
    return u * (u2 + 50.0f) / (15.0f * u2 + 50.0f);
}

// The drive equation solved exactly as stated, without any shortcut.
float referenceSolve (float x, float drive, float& state)
{
    float y = 0.0f;
    // Values within ±5e−7 give 0 and store 0 as the state. The negated form sends NaN into the
    // iteration instead of the cutoff.
    if (! (x > -5e-7f && x < 5e-7f))
    {
        const float a = x > 0.0f ? 0.2f * drive : drive;
        // Newton's method for y = s(x − a·y), starting from the previous solution.
        y = state;
        int iterations = 0;
        float e;
        do
        {
            const float u = x - a * y;
            const float u2 = u * u;
            e = y - driveCurve (u);
            // The derivative of y − s(x − a·y) with respect to y, which is 1 + a·s′(u). The second
            // term is the quotient rule's part from the denominator 15u² + 50.
            const float d = 1.0f + a * ((3.0f * u2 + 50.0f) / (15.0f * u2 + 50.0f) - 30.0f * u2 * (u2 + 50.0f) / ((15.0f * u2 + 50.0f) * (15.0f * u2 + 50.0f)));
            y = y - e / d;
            ++iterations;
        } while (! (std::abs (e) <= 1e-4f) && iterations < 11);
        // Ten or eleven steps count as failure even if the last step converged. Output and state
        // are then both 0.
        if (iterations > 9)
            y = 0.0f;
    }
    state = y;
    return y;
}

// The engine's solve on one value, in lane 0.
float engineSolve (float x, float drive, float& state)
{
    // The state sits in lane 0 and the other lanes are zero. solveDrivePair updates the state
    // lanes in place.
    __m128 lanes = _mm_setr_ps (state, 0.0f, 0.0f, 0.0f);
    const float y = _mm_cvtss_f32 (KrinEngine::solveDrivePair (_mm_setr_ps (x, 0.0f, 0.0f, 0.0f), lanes, drive));
    state = _mm_cvtss_f32 (lanes);
    return y;
}

TEST (KrinEngineDrive, SolutionsSatisfyTheFeedbackEquation)
{
    // The state carries from one call to the next, so each solve starts from the previous
    // solution, as in the engine.
    float state = 0.0f;
    for (float x = -30.0f; x <= 30.0f; x += 0.37f)
    {
        const float y = engineSolve (x, 1.0f, state);
        const float a = x > 0.0f ? 0.2f : 1.0f;
        // The sweep never comes within the 5e−7 cutoff of zero, so a zero output can only mean
        // failure.
        ASSERT_NE (y, 0.0f) << x;
        ASSERT_NEAR (y, driveCurve (x - a * y), 1e-3f) << x;
        ASSERT_EQ (state, y);
    }
}

TEST (KrinEngineDrive, SolverMatchesTheStatedIterationBitForBit)
{
    for (float drive : { 0.0f, 0.3f, 1.0f })
    {
        float state = 0.0f, referenceState = 0.0f;
        for (int n = 0; n < 20000; ++n)
        {
            // Two sines multiplied, up to 25 in amplitude, with a slow envelope that crosses zero
            // many times.
            const float x = 25.0f * std::sin ((float) n * 0.0123f) * std::sin ((float) n * 0.00071f);
            ASSERT_EQ (bitsOf (engineSolve (x, drive, state)), bitsOf (referenceSolve (x, drive, referenceState))) << drive << " " << x;
        }
        // Values that overflow when squared, and infinity, run with the state carried on from the
        // sweep.
        for (float x : { 1e30f, -1e30f, 3e19f, std::numeric_limits<float>::infinity() })
        {
            ASSERT_EQ (bitsOf (engineSolve (x, drive, state)), bitsOf (referenceSolve (x, drive, referenceState))) << x;
        }
    }
}

TEST (KrinEngineDrive, NonConvergenceGivesZeroAndRestartsFromZero)
{
    // NaN and infinity must give 0 and reset a state of 3 to 0.
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        float state = 3.0f;
        EXPECT_EQ (engineSolve (bad, 1.0f, state), 0.0f);
        EXPECT_EQ (state, 0.0f);
    }

    // Far out, single precision cannot bring the residual below the tolerance in time.
    int failures = 0;
    for (float x = -20000.0f; x > -60000.0f; x -= 0.37f)
    {
        // The state is reset for every value, so each failure stands on its own.
        float state = 0.0f;
        if (engineSolve (x, 1.0f, state) == 0.0f)
        {
            ++failures;
            ASSERT_EQ (state, 0.0f);
        }
    }
    EXPECT_GT (failures, 0);
}

TEST (KrinEngineCurves, PairLagrangeMatchesTheScalarPolynomialExactly)
{
    std::mt19937 rng (17);
    std::uniform_real_distribution<float> value (-1.5f, 1.5f), position (0.0f, 1.0f);
    for (int n = 0; n < 20000; ++n)
    {
        float left[5], right[5];
        for (int k = 0; k < 5; ++k)
        {
            left[k] = value (rng);
            right[k] = n % 7 == 0 ? 1e-39f * value (rng) : value (rng);
        }
        const float tLeft = n % 5 == 0 ? 0.0f : position (rng), tRight = n % 3 == 0 ? tLeft : position (rng);
        float actual[2];
        KrinEngine::lagrange5Pair (left, right, tLeft, tRight, actual[0], actual[1]);
        const float expected[2] = { KrinEngine::lagrange5 (left, tLeft), KrinEngine::lagrange5 (right, tRight) };
        ASSERT_EQ (std::memcmp (actual, expected, sizeof actual), 0) << n;
    }
}

// ---------------------------------------------------------------------------------------------
// The oversampled saturators against the per-value rules: an oversampler of their own, the scalar
// curve or solve for every value, and the clip meter stepped value by value.

struct OversampledReference
{
    // Its own filter state, kept separate from the engine's.
    HiirOversampler<2> oversampler;
    // Eight oversampled values per channel for each host sample.
    float left[8], right[8];
    float level = 0.0f;

    template <typename Curve>
    void run (float& l, float& r, float decay, Curve&& curve)
    {
        upsampleInTimeOrder (oversampler, left, right, l, r);
        for (int k = 0; k < 8; ++k)
        {
            // The meter follows how much the curve changes the larger of the two channels, not
            // each channel on its own.
            const float before = std::max (left[k], right[k]);
            curve (left[k], right[k]);
            const float d = std::abs (before - std::max (left[k], right[k]));
            // The meter jumps to a new larger change, otherwise it falls by decay, and it is
            // clamped to [0, 1].
            level = std::clamp (d > level ? d : level - decay, 0.0f, 1.0f);
        }
        downsampleInTimeOrder (oversampler, left, right, &l, &r);
    }
};

::testing::AssertionResult sameBits (float actual, float expected, int n)
{
    if (bitsOf (actual) == bitsOf (expected))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << n << ": " << actual << " (bits " << bitsOf (actual) << ") vs "
                                         << expected << " (bits " << bitsOf (expected) << ")";
}

TEST (KrinEngineOversampledStages, InputSaturationMatchesThePerValueRule)
{
    EngineFixtureProcessor fixture;
    KrinEngineProbe probe (fixture.engine());
    fixture.set ("oversamplingEnabled", 1.0f);
    OversampledReference reference;
    // Starts the reference meter from the engine's current value, so both begin alike.
    reference.level = fixture.engine().inputClipLevel.load();
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

    for (int n = 0; n < 6000; ++n)
    {
        // The gain is 1 for 3000 samples and 7.5 afterwards. The amplitude switches every 500
        // samples between 0.7 and 3.
        const float g = probe.inputGainCurrent() = n < 3000 ? 1.0f : 7.5f;
        const float amplitude = (n / 500) % 2 == 0 ? 0.7f : 3.0f;
        float l = amplitude * noise (rng), r = amplitude * noise (rng);
        // The reference applies the gain before oversampling and the curve.
        float expectLeft = l * g, expectRight = r * g;
        probe.saturateInput (l, r);
        reference.run (expectLeft, expectRight, probe.meterDecayOversampled(), [] (float& a, float& b) {
            a = statedTanh (a);
            b = statedTanh (b);
        });
        ASSERT_TRUE (sameBits (l, expectLeft, n));
        ASSERT_TRUE (sameBits (r, expectRight, n));
        ASSERT_TRUE (sameBits (fixture.engine().inputClipLevel.load(), reference.level, n));
    }
}

TEST (KrinEngineOversampledStages, DriveMatchesThePerValueSolveWithAndWithoutOversampling)
{
    // Up to values whose squares overflow, where the solve gives up.
    const float amplitudes[] = { 1e-6f, 1e-3f, 0.01f, 0.1f, 0.3f, 1.0f, 3.0f, 10.0f, 100.0f, 1e3f, 1e4f, 1e6f, 1e12f, 1e20f, 1e25f, 1e30f };
    for (bool oversampling : { true, false })
        for (float drive : { 0.0f, 1e-39f, 0.3f, 1.0f })
        {
            SCOPED_TRACE (oversampling ? "oversampled" : "not oversampled");
            EngineFixtureProcessor fixture;
            KrinEngineProbe probe (fixture.engine());
            fixture.set ("oversamplingEnabled", oversampling ? 1.0f : 0.0f);
            probe.driveCurrent() = drive;
            OversampledReference reference;
            reference.level = fixture.engine().driveClipLevel.load();
            // The reference solves start from the engine's own states.
            float stateLeft = probe.driveStateLeft(), stateRight = probe.driveStateRight();
            std::mt19937 rng (9);
            std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
            const auto solveBoth = [&] (float& a, float& b) {
                a = referenceSolve (a, drive, stateLeft);
                b = referenceSolve (b, drive, stateRight);
            };

            for (int n = 0; n < 8000; ++n)
            {
                const float amplitude = amplitudes[(size_t) (n / 250) % std::size (amplitudes)];
                const float l = amplitude * noise (rng), r = amplitude * noise (rng);
                probe.wetLeft() = l;
                probe.wetRight() = r;
                probe.driveOutput();

                // For example, drive 0.3 gives 0.0081 × 20 + 0.001 = 0.163. For 1e−39, drive⁴
                // underflows to 0, so the gain is 0.001.
                const float g = drive * drive * drive * drive * 20.0f + 0.001f;
                float expectLeft = l * g, expectRight = r * g;
                if (oversampling)
                {
                    reference.run (expectLeft, expectRight, probe.meterDecayOversampled(), solveBoth);
                }
                else
                {
                    const float before = std::max (expectLeft, expectRight);
                    solveBoth (expectLeft, expectRight);
                    const float d = std::abs (before - std::max (expectLeft, expectRight));
                    // Without oversampling, the meter steps once per host sample with the plain
                    // decay.
                    reference.level = std::clamp (d > reference.level ? d : reference.level - probe.meterDecay(), 0.0f, 1.0f);
                }
                // The engine's output is the solved value divided back by the gain.
                ASSERT_TRUE (sameBits (probe.wetLeft(), expectLeft / g, n));
                ASSERT_TRUE (sameBits (probe.wetRight(), expectRight / g, n));
                ASSERT_TRUE (sameBits (fixture.engine().driveClipLevel.load(), reference.level, n));
                ASSERT_TRUE (sameBits (probe.driveStateLeft(), stateLeft, n));
                ASSERT_TRUE (sameBits (probe.driveStateRight(), stateRight, n));
            }
        }
}

TEST (KrinEngineOversampledStages, PairSolveMatchesTheStatedIterationInBothLanes)
{
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    const float specials[] = { 0.0f, -0.0f, 4e-7f, -6e-7f, 1e30f, -3e19f, std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN(), -25000.0f };

    for (float drive : { 0.0f, 0.3f, 1.0f })
    {
        float stateLeft = 0.0f, stateRight = 0.0f;
        // Lanes 2 and 3 carry states 5 and 6 with inputs 1 and −1. These lanes must come back with
        // output 0 and their states untouched.
        __m128 state = _mm_setr_ps (0.0f, 0.0f, 5.0f, 6.0f);
        for (int n = 0; n < 20000; ++n)
        {
            float l = 30.0f * noise (rng) * std::abs (noise (rng)), r = 2.0f * noise (rng);
            // Every 97th left value cycles through the specials: signed zeros, values just inside
            // and outside the 5e−7 cutoff, overflowing and non-finite values, and −25000, where
            // convergence can fail.
            if (n % 97 == 0)
                l = specials[(size_t) (n / 97) % std::size (specials)];
            alignas (16) float lanes[4];
            _mm_store_ps (lanes, KrinEngine::solveDrivePair (_mm_setr_ps (l, r, 1.0f, -1.0f), state, drive));
            const float expected[4] = { referenceSolve (l, drive, stateLeft), referenceSolve (r, drive, stateRight), 0.0f, 0.0f };
            ASSERT_EQ (std::memcmp (lanes, expected, sizeof lanes), 0) << drive << " " << n << " " << l << " " << r;

            _mm_store_ps (lanes, state);
            const float expectedState[4] = { stateLeft, stateRight, 5.0f, 6.0f };
            ASSERT_EQ (std::memcmp (lanes, expectedState, sizeof lanes), 0) << drive << " " << n;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Shelving EQ and the whole chain

TEST (KrinEngineEq, ShelvesTakeTheirSettingsAtTheFirstSampleWithEqOn)
{
    EngineFixtureProcessor fixture;
    KrinEngineProbe probe (fixture.engine());
    fixture.set ("hiss", 1.0f);
    // Setting hiss alone does not reach the shelf. It keeps slope −1 until process runs.
    EXPECT_EQ (probe.hissShelf().slope, -1.0f);
    float l = 0.0f, r = 0.0f;
    fixture.engine().process (&l, &r);
    EXPECT_EQ (probe.hissShelf().slope, 1.0f);
    EXPECT_EQ (probe.hissShelf().amount, 1.0f);
    EXPECT_EQ (probe.hissShelf().frequency, 8000.0f);
}

struct LatencyCase
{
    int mode;
    bool oversampling;
    // The index at which an impulse at sample 0 comes out of the fully dry output. Oversampling
    // adds 5 in every mode, and over modes 0 and 2 mode 1 adds 1 and mode 3 adds 3.
    int latency;
};

class KrinEngineDryLatency : public ::testing::TestWithParam<LatencyCase>
{
};

TEST_P (KrinEngineDryLatency, DelaysTheDrySignal)
{
    const auto& c = GetParam();
    EngineFixtureProcessor fixture;
    fixture.set ("reconstructionmode", (float) c.mode);
    fixture.set ("oversamplingEnabled", c.oversampling ? 1.0f : 0.0f);
    fixture.set ("drywet", 0.0f);
    for (int n = 0; n < 20; ++n)
    {
        float l = n == 0 ? 1.0f : 0.0f, r = n == 0 ? -1.0f : 0.0f;
        fixture.engine().process (&l, &r);
        EXPECT_EQ (l, n == c.latency ? 1.0f : 0.0f) << n;
        EXPECT_EQ (r, n == c.latency ? -1.0f : 0.0f) << n;
    }
}

INSTANTIATE_TEST_SUITE_P (Modes, KrinEngineDryLatency,
                          ::testing::Values (LatencyCase { 0, false, 3 }, LatencyCase { 1, false, 4 },
                                             LatencyCase { 2, false, 3 }, LatencyCase { 3, false, 6 },
                                             LatencyCase { 0, true, 8 }, LatencyCase { 1, true, 9 },
                                             LatencyCase { 2, true, 8 }, LatencyCase { 3, true, 11 }),
                          [] (const auto& caseInfo) {
                              // Produces names such as Mode3Oversampled.
                              return "Mode" + std::to_string (caseInfo.param.mode) + (caseInfo.param.oversampling ? "Oversampled" : "");
                          });

// Returns 4000 stereo samples, interleaved left then right, as 8000 floats.
std::vector<float> render (bool heaviest)
{
    EngineFixtureProcessor fixture;
    if (heaviest)
        setHeaviestSetting (fixture);
    std::vector<float> out;
    for (int n = 0; n < 4000; ++n)
    {
        float l = 0.8f * std::sin ((float) n * 0.031f), r = 0.6f * std::sin ((float) n * 0.017f);
        fixture.engine().process (&l, &r);
        out.push_back (l);
        out.push_back (r);
    }
    return out;
}

TEST (KrinEngineChain, RendersAreIdenticalFromRunToRunAndFinite)
{
    for (bool heaviest : { false, true })
    {
        const auto first = render (heaviest);
        const auto second = render (heaviest);
        // Two fresh fixtures must produce identical vectors.
        EXPECT_EQ (first, second);
        float peak = 0.0f;
        for (float v : first)
        {
            ASSERT_TRUE (std::isfinite (v));
            peak = std::max (peak, std::abs (v));
        }
        EXPECT_GT (peak, 0.1f);
        // The peak bounds require a clearly audible output that still stays bounded.
        EXPECT_LT (peak, 4.0f);
    }
}
} // namespace

// The dry/wet mix runs both channels in vector lanes; each must match the plain formula bit for bit.
TEST (KrinEngineMix, LanesMatchThePlainMixBitForBit)
{
    EngineFixtureProcessor fixture;
    fixture.set ("drywet", 0.6f);
    fixture.set ("volume", 0.3f);
    KrinEngineProbe probe (fixture.engine());
    const float inLeft = 0.37f, inRight = -0.81f;

    for (int n = 0; n < 2000; ++n)
    {
        float left = inLeft, right = inRight;
        fixture.engine().process (&left, &right);
        if (n < 100)
            continue; // the dry delay still gives out its initial silence

        // The probe's values read after the call are taken as those the mix used. With constant
        // input, the delayed dry signal equals inLeft once the delay has filled.
        const float mix = 0.6f, gain = probe.muteFadeCurrent() * probe.volumeCurrent();
        // The grouping, wet times gain first and then scaled by mix, fixes the rounding that the
        // lanes must match.
        const float expected[2] = { (1.0f - mix) * inLeft + mix * (probe.wetLeft() * gain),
                                    (1.0f - mix) * inRight + mix * (probe.wetRight() * gain) };
        ASSERT_EQ (std::memcmp (&left, &expected[0], sizeof left), 0) << n;
        ASSERT_EQ (std::memcmp (&right, &expected[1], sizeof right), 0) << n;
    }
}
