// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Chebyshev.h"
#include "engine/SseLanes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstring>
#include <random>

namespace
{
// The fourth-order filter on a stereo pair, in the vector lanes.
void processOnce (Chebyshev& filter, float& left, float& right)
{
    // Packs the pair into one vector, runs it through the filter and writes the lanes back over
    // the inputs, so each call advances both channels by one sample.
    SseLanes::storeStereo (filter.processLanes (SseLanes::stereo (left, right)), left, right);
}

// The eighth-order filter on a stereo pair: the sections twice over, in the vector lanes.
void processTwice (Chebyshev& filter, float& left, float& right)
{
    // Same round trip as processOnce, but the vector passes through the sections a second time;
    // the series test below checks that the second pass behaves as a separate filter with its own
    // state.
    SseLanes::storeStereo (filter.processLanesTwice (SseLanes::stereo (left, right)), left, right);
}

using Section = Chebyshev::SectionCoefficients;

// One filter's coefficients, through the engine's computation for two.
void setCutoff (Chebyshev& filter, float cutoff)
{
    // calcCoefficientsPair computes two filters at once, so a throwaway second filter takes the
    // same cut-off and is discarded, leaving only filter with the result.
    Chebyshev other;
    Chebyshev::calcCoefficientsPair (filter, cutoff, other, cutoff);
}

// The coefficients as stated, one filter at a time: the polynomial tangent from a parabolic sine,
// and the two sections from the poles.
float statedSine (float x)
{
    // The correction terms are even powers of p, so sigma carries the sign of x into them; with
    // the last term already odd in p, statedSine(-x) equals -statedSine(x).
    const float p = 1.2732395f * x - 0.40528473f * x * std::fabs (x);
    const float sigma = std::signbit (x) ? -1.0f : 1.0f;
    const float c1 = 0.20363937f * sigma;
    const float c2 = 0.015124941f * sigma;
    const float c3 = -0.0032225901f * sigma;
    const float p2 = p * p;
    return ((c3 * p2 + c2) * p2 + c1) * p2 + 0.78444487f * p;
}

float statedTangent (float w)
{
    // The cast truncates toward zero, so a negative w needs the mirrored half offset chosen on the
    // next line.
    const int turns = (int) (w * 0.15915494f);
    const float half = w >= 0.0f ? 0.5f : -0.5f;
    const float x = w - 6.2831855f * ((float) turns + half);
    const float shifted = x <= 1.5707964f ? x + 1.5707964f : x - 4.712389f;
    // Every step keeps the engine's float order, because the pair test below compares bits rather
    // than values within a tolerance.
    return statedSine (x) / statedSine (shifted);
}

Section statedSection (float q, float e, float m)
{
    Section c;
    // Both sides of the zero-frequency check reduce to 4nq: b0+b1+b2 = nq+2nq+nq, and 1-a1-a2 =
    // n(q+m+e) - 2n(e-q) - n(m-q-e) = 4nq. So every section passes a constant unchanged, whatever
    // q, e and m are.
    const float n = 1.0f / (q + m + e);
    c.a1 = (e - q) * 2.0f * n;
    c.a2 = (m - q - e) * n;
    c.b0 = n * q;
    // With b1 = 2·b0 and b2 = b0, the numerator at the highest frequency is b0 - 2b0 + b0 = 0,
    // which the half-rate test relies on.
    c.b1 = 2.0f * c.b0;
    c.b2 = c.b0;
    return c;
}

std::array<Section, 2> statedSections (float cutoff)
{
    // Both sections share these pole constants and the tangent t; eA and eB and the factors in mA
    // and mB differ per section, one pole pair each.
    const float poleSinh = 0.70897055f, poleCoshSquared = 1.5026392f;
    const float t = statedTangent (cutoff * 1.5707964f);
    const float eA = 1.0f / (poleCoshSquared - 0.8535534f);
    const float mA = t * eA * poleSinh * 1.847759f;
    const float eB = 1.0f / (poleCoshSquared - 0.14644662f);
    const float mB = t * eB * poleSinh * 0.76536685f;
    const float q = t * t;
    return { statedSection (q, eA, mA), statedSection (q, eB, mB) };
}

// Plain scalar transposed direct form II, one channel, one section.
struct ScalarSection
{
    // State of one transposed direct form II section; it persists across calls and across
    // coefficient changes, as the vector path's state must.
    float s1 = 0.0f, s2 = 0.0f;

    float run (const Section& c, float x)
    {
        // a1 and a2 are added here, so the recurrence is y = b0·x + b1·x' + b2·x'' + a1·y' +
        // a2·y'', and magnitudeDb divides by 1 - a1·z - a2·z² to match.
        const float y = c.b0 * x + s1;
        s1 = c.a1 * y + c.b1 * x + s2;
        s2 = c.a2 * y + c.b2 * x;
        return y;
    }
};

double magnitudeDb (const Chebyshev& filter, double normalisedFrequency)
{
    // z1 is the point at angle -π·f on the unit circle, so a normalisedFrequency of 1 is half the
    // sample rate; the response is the product of both sections' numerator over denominator there.
    const std::complex<double> z1 = std::polar (1.0, -M_PI * normalisedFrequency);
    const std::complex<double> z2 = z1 * z1;
    std::complex<double> h = 1.0;
    for (const Section& c : { filter.getSectionA(), filter.getSectionB() })
        h *= ((double) c.b0 + (double) c.b1 * z1 + (double) c.b2 * z2) / (1.0 - (double) c.a1 * z1 - (double) c.a2 * z2);
    return 20.0 * std::log10 (std::abs (h));
}

TEST (Chebyshev, SectionsHaveUnityGainAtZeroFrequency)
{
    Chebyshev filter;
    setCutoff (filter, 0.5f);
    // Each side is the section's numerator or denominator at z = 1; equal sums mean 0 dB at zero
    // frequency, as derived in statedSection.
    for (const Section& c : { filter.getSectionA(), filter.getSectionB() })
        EXPECT_NEAR (c.b0 + c.b1 + c.b2, 1.0f - c.a1 - c.a2, 1e-6f);
}

TEST (Chebyshev, CoefficientsAreUnsetUntilComputed)
{
    Chebyshev filter;
    // A default-constructed filter holds NaN coefficients, so processing before they are computed
    // yields NaN rather than plausible output.
    EXPECT_TRUE (std::isnan (filter.getSectionA().b0));
    EXPECT_TRUE (std::isnan (filter.getSectionB().a2));
}

TEST (Chebyshev, ResponseIsAFourthOrderChebyshevLowPass)
{
    for (float cutoff : { 0.05f, 0.2f, 0.5f, 0.8f })
    {
        Chebyshev filter;
        setCutoff (filter, cutoff);
        SCOPED_TRACE (cutoff);
        EXPECT_NEAR (magnitudeDb (filter, 0.0), 0.0, 1e-4);
        // f runs from 0.05 to 0.9 of the cut-off, so the passband bounds cover most of the band
        // but not its edge.
        for (double f = 0.05; f < 0.95; f += 0.05)
        {
            const double db = magnitudeDb (filter, f * cutoff);
            // Unity gain at zero frequency puts the 0.088 dB ripple above 0 dB.
            EXPECT_LT (db, 0.09);
            EXPECT_GT (db, -0.02);
        }
        // One octave above the cut-off, capped just below half the sample rate: 0.8 gives 1.6, so
        // 0.999 is measured instead, and the response must be 20 dB down there.
        EXPECT_LT (magnitudeDb (filter, std::min (0.999, 2.0 * cutoff)), -20.0);
    }
}

TEST (Chebyshev, PairComputationMatchesTheStatedOneExactly)
{
    std::mt19937 rng (29);
    std::uniform_real_distribution<float> cutoff (1e-5f, 0.99f);
    for (int n = 0; n < 20000; ++n)
    {
        // Every 11th and 13th iteration pins the range ends, so the extremes are always covered
        // among the random cut-offs.
        const float first = n % 11 == 0 ? 1e-5f : cutoff (rng), second = n % 13 == 0 ? 0.99f : cutoff (rng);
        Chebyshev pairFirst, pairSecond;
        Chebyshev::calcCoefficientsPair (pairFirst, first, pairSecond, second);
        const auto statedFirst = statedSections (first), statedSecond = statedSections (second);
        const Section actual[4] = { pairFirst.getSectionA(), pairFirst.getSectionB(), pairSecond.getSectionA(), pairSecond.getSectionB() };
        const Section expected[4] = { statedFirst[0], statedFirst[1], statedSecond[0], statedSecond[1] };
        // memcmp demands identical bits, so any reordering of float arithmetic in either
        // computation fails here even when the results agree to rounding.
        ASSERT_EQ (std::memcmp (actual, expected, sizeof actual), 0) << first << " " << second;
    }
}

TEST (Chebyshev, ConstantInputSettlesToTheSameConstant)
{
    Chebyshev fourth, eighth;
    setCutoff (fourth, 0.1f);
    setCutoff (eighth, 0.1f);
    float l4 = 0, r4 = 0, l8 = 0, r8 = 0;
    // 5000 samples at a cut-off of 0.1 give both orders time to settle within 1e-5 of the input,
    // by the unity gain at zero frequency.
    for (int n = 0; n < 5000; ++n)
    {
        l4 = 0.5f, r4 = -0.25f, l8 = 0.5f, r8 = -0.25f;
        processOnce (fourth, l4, r4);
        processTwice (eighth, l8, r8);
    }
    EXPECT_NEAR (l4, 0.5f, 1e-5f);
    EXPECT_NEAR (r4, -0.25f, 1e-5f);
    EXPECT_NEAR (l8, 0.5f, 1e-5f);
    EXPECT_NEAR (r8, -0.25f, 1e-5f);
}

TEST (Chebyshev, HalfTheSampleRateDecaysToZero)
{
    Chebyshev filter;
    setCutoff (filter, 0.5f);
    float left = 0, right = 0;
    for (int n = 0; n < 2000; ++n)
    {
        // Alternating ±1 is the highest frequency, where the numerator's zero (b0 - b1 + b2 = 0)
        // drives the output toward exactly zero.
        left = right = (n % 2 == 0) ? 1.0f : -1.0f;
        processOnce (filter, left, right);
    }
    EXPECT_NEAR (left, 0.0f, 1e-5f);
    EXPECT_NEAR (right, 0.0f, 1e-5f);
}

TEST (Chebyshev, VectorPathMatchesScalarSectionsPerChannel)
{
    Chebyshev filter;
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    ScalarSection aLeft, bLeft, aRight, bRight, a2Left, b2Left, a2Right, b2Right;
    Chebyshev twice;

    for (int n = 0; n < 4000; ++n)
    {
        // Move the cut-off as the engine does while the rate glides.
        const float cutoff = 0.05f + 0.9f * (float) n / 4000.0f;
        // Coefficients change every sample while the scalar sections keep their state, so exact
        // equality shows the vector path also carries its state over unchanged and uses the same
        // operation order.
        setCutoff (filter, cutoff);
        setCutoff (twice, cutoff);
        const Section a = filter.getSectionA(), b = filter.getSectionB();

        const float inLeft = noise (rng), inRight = noise (rng);
        float left = inLeft, right = inRight;
        processOnce (filter, left, right);
        const float expectLeft = bLeft.run (b, aLeft.run (a, inLeft));
        const float expectRight = bRight.run (b, aRight.run (a, inRight));
        ASSERT_EQ (left, expectLeft) << n;
        ASSERT_EQ (right, expectRight) << n;

        float left8 = inLeft, right8 = inRight;
        processTwice (twice, left8, right8);
        // The eighth-order reference feeds the fourth-order result through second copies of A and
        // B with separate state, mirroring processLanesTwice.
        ASSERT_EQ (left8, b2Left.run (b, a2Left.run (a, expectLeft))) << n;
        ASSERT_EQ (right8, b2Right.run (b, a2Right.run (a, expectRight))) << n;
    }
}

TEST (Chebyshev, EighthOrderEqualsTwoFourthOrderFiltersInSeries)
{
    Chebyshev eighth, first, second;
    for (Chebyshev* f : { &eighth, &first, &second })
        setCutoff (*f, 0.3f);
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (int n = 0; n < 1000; ++n)
    {
        float l = noise (rng), r = noise (rng);
        float l2 = l, r2 = r;
        // Exact equality with two separate filters in series shows the second pass keeps its state
        // apart from the first.
        processTwice (eighth, l, r);
        processOnce (first, l2, r2);
        processOnce (second, l2, r2);
        ASSERT_EQ (l, l2);
        ASSERT_EQ (r, r2);
    }
}

TEST (Chebyshev, ChannelsAreIndependent)
{
    Chebyshev filter;
    setCutoff (filter, 0.2f);
    for (int n = 0; n < 500; ++n)
    {
        float left = std::sin ((float) n * 0.1f), right = 0.0f;
        processTwice (filter, left, right);
        // A silent right lane must stay exactly zero, so no value crosses between lanes.
        ASSERT_EQ (right, 0.0f);
    }

    Chebyshev same;
    setCutoff (same, 0.2f);
    for (int n = 0; n < 500; ++n)
    {
        float left = std::sin ((float) n * 0.3f), right = left;
        processOnce (same, left, right);
        // Identical inputs in both lanes must give identical bits.
        ASSERT_EQ (left, right);
    }
}

TEST (Chebyshev, ClearStateSilencesButKeepsTheCoefficients)
{
    Chebyshev filter;
    setCutoff (filter, 0.4f);
    const Section before = filter.getSectionA();
    for (int n = 0; n < 100; ++n)
    {
        float l = 1.0f, r = -1.0f;
        processTwice (filter, l, r);
    }
    // clearState resets only the running state; the coefficients computed at 0.4 survive it.
    filter.clearState();
    EXPECT_EQ (filter.getSectionA().b0, before.b0);
    EXPECT_EQ (filter.getSectionA().a1, before.a1);
    for (int n = 0; n < 100; ++n)
    {
        float l = 0.0f, r = 0.0f;
        processTwice (filter, l, r);
        // Zero state with zero input gives exactly zero, so no earlier sample lingers.
        ASSERT_EQ (l, 0.0f);
        ASSERT_EQ (r, 0.0f);
    }
}
} // namespace
