// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/MuLawDeltaCoder.h"

#include <gtest/gtest.h>

namespace
{
// G.711 mu-law written the textbook way: encode to the complemented 8-bit code, then decode it.
int g711RoundTrip (int magnitude)
{
    // The bias of 132 moves every magnitude up so that the segment search below finds a set bit.
    // For magnitude 12 it gives 144.
    const int biased = magnitude + 132;
    int segment = 7;
    // The mask walks down from bit 14, so the segment is the index of the highest set bit minus 7,
    // and never below 0. 144 has bit 7 as its highest, so it lands in segment 0.
    for (int mask = 0x4000; (biased & mask) == 0 && segment > 0; mask >>= 1)
        --segment;
    // These are the four bits just below the leading bit: 144 >> 3 is 18, and 18 & 0x0f is 2.
    const int mantissa = (biased >> (segment + 3)) & 0x0f;
    const unsigned char code = (unsigned char) ~(segment << 4 | mantissa);

    const int decodedSegment = (~code >> 4) & 0x07;
    const int decodedMantissa = ~code & 0x0f;
    // Adding 132 puts back the leading bit (128) and half a mantissa step (4). So mantissa 2 in
    // segment 0 decodes to (16 + 132) - 132 = 16, as the edge test expects for 12.
    return (((decodedMantissa << 3) + 132) << decodedSegment) - 132;
}

TEST (MuLawDeltaCoder, CompandMatchesTheG711RoundTripForEveryMagnitude)
{
    // 32635 is the largest magnitude whose biased value, 32767, still fits below bit 15.
    for (int m = 0; m <= 32635; ++m)
        ASSERT_EQ (MuLawDeltaCoder::muLawCompand (m), g711RoundTrip (m)) << m;
}

TEST (MuLawDeltaCoder, CompandEdgeValues)
{
    for (int m = 0; m <= 3; ++m)
        EXPECT_EQ (MuLawDeltaCoder::muLawCompand (m), 0);
    for (int m = 4; m <= 11; ++m)
        EXPECT_EQ (MuLawDeltaCoder::muLawCompand (m), 8);
    EXPECT_EQ (MuLawDeltaCoder::muLawCompand (12), 16);
    // At the top, 32767 gives segment 7 and mantissa 15, and ((120 + 132) << 7) - 132 = 32124.
    EXPECT_EQ (MuLawDeltaCoder::muLawCompand (32635), 32124);
}

TEST (MuLawDeltaCoder, ConstantInputMakesTheAccumulatorAlternate)
{
    MuLawDeltaCoder coder;
    const float lift = 0.002f * 1.0f + 1.0f;
    float left = 0.5f, right = 0.5f;
    coder.codeStereo (left, right, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ (coder.accumulatorLeft, 4092);
    // With these arguments, (1 / 1) * 4 / 32000 is 1 / 8000, the form the loop below uses.
    EXPECT_EQ (left, ((float) 4092 / 32000.0f) * ((1.0f / 1.0f) * 4.0f) * lift);

    for (int n = 0; n < 10; ++n)
    {
        left = right = 0.5f;
        coder.codeStereo (left, right, 1.0f, 1.0f, 1.0f);
        const int expected = (n % 2 == 0) ? 4100 : 4092;
        ASSERT_EQ (coder.accumulatorLeft, expected) << n;
        ASSERT_EQ (coder.accumulatorRight, expected) << n;
        ASSERT_NEAR (left, (float) expected / 8000.0f * lift, 1e-6f);
    }
}

TEST (MuLawDeltaCoder, NegativeValuesAreNotLifted)
{
    // The two coders differ only in the last argument, so equal outputs for a negative sample show
    // that this argument does not reach them.
    MuLawDeltaCoder a, b;
    float la = -0.5f, ra = 0.0f, lb = -0.5f, rb = 0.0f;
    a.codeStereo (la, ra, 1.0f, 1.0f, 1.0f);
    b.codeStereo (lb, rb, 1.0f, 1.0f, 8.0f);
    EXPECT_EQ (a.accumulatorLeft, -4092);
    EXPECT_EQ (la, lb);
}

TEST (MuLawDeltaCoder, SmallBiasSlewsSlowly)
{
    MuLawDeltaCoder fast, slow;
    for (int n = 0; n < 5; ++n)
    {
        float l = 0.9f, r = 0.0f, ls = 0.9f, rs = 0.0f;
        fast.codeStereo (l, r, 1.0f, 1.0f, 1.0f);
        // The slow coder differs only in the fourth argument, 0.1 against 1.0.
        slow.codeStereo (ls, rs, 1.0f, 0.1f, 1.0f);
        EXPECT_LT (slow.accumulatorLeft, fast.accumulatorLeft);
    }
}

TEST (MuLawDeltaCoder, ChannelsAreIndependentAndResetClears)
{
    MuLawDeltaCoder stereo, mono;
    for (int n = 0; n < 50; ++n)
    {
        float l = 0.7f * (float) (n % 7) / 7.0f, r = -0.3f;
        float ml = l, mr = 0.9f;
        // Both coders get the same left samples but different right ones, so equal left outputs at
        // each step show the right channel does not reach the left.
        stereo.codeStereo (l, r, 0.5f, 0.6f, 2.0f);
        mono.codeStereo (ml, mr, 0.5f, 0.6f, 2.0f);
        ASSERT_EQ (l, ml);
    }
    stereo.reset();
    EXPECT_EQ (stereo.accumulatorLeft, 0);
    EXPECT_EQ (stereo.accumulatorRight, 0);
}
} // namespace
