// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/HiirOversampler.h"
#include "OversamplerTimeOrder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>

namespace
{
using Oversampler = HiirOversampler<2>;

// The all-pass pair chain written out plainly, one channel, one block.
struct ReferenceBlock
{
    // Number of coefficients this stage uses: 4 for the sharp stages and 2 for the gentle ones.
    // The loop in run steps by two, so the even path takes c[0], c[2] and the odd path takes c[1],
    // c[3].
    int numCoefs;
    float c[4];
    // Each section's previous input (x) and previous output (y). They start at zero, so a new
    // block behaves as if it had only ever seen silence.
    float x[4] = {}, y[4] = {};

    // Each section is a first-order all-pass, y = (in - y_prev) * c + x_prev. At DC, y settles
    // where y(1 + c) = x(1 + c), so y = x; that is why constants pass with unity gain. Even and
    // odd each run their own chain of sections.
    void run (float& even, float& odd)
    {
        for (int i = 0; i < numCoefs; i += 2)
        {
            // e must be computed before x[i] and y[i] are overwritten, because the formula reads
            // the values they held on the previous call.
            const float e = (even - y[i]) * c[i] + x[i];
            x[i] = even;
            y[i] = e;
            even = e;
            const float o = (odd - y[i + 1]) * c[i + 1] + x[i + 1];
            x[i + 1] = odd;
            y[i + 1] = o;
            odd = o;
        }
    }

    void up (float v, float* out)
    {
        // Both branches are fed the same input sample. Their outputs become two output samples at
        // twice the rate, with the even branch first.
        float even = v, odd = v;
        run (even, odd);
        out[0] = even;
        out[1] = odd;
    }

    float down (float u0, float u1)
    {
        // The later sample u1 goes to the even branch and the earlier u0 to the odd one. Averaging
        // the two branches keeps unity gain.
        float even = u1, odd = u0;
        run (even, odd);
        return 0.5f * (even + odd);
    }
};

struct ReferenceChannel
{
    // One block per 2x stage and direction. A block called several times per input sample carries
    // its state from one call to the next, so calls must follow time order.
    ReferenceBlock up1, up2, up3, down1, down2, down3;

    // The coefficients are copied from the oversampler under test, so the reference checks only
    // the step rules and not the filter design.
    explicit ReferenceChannel (const Oversampler& o)
        : up1 { 4, {} }, up2 { 2, {} }, up3 { 2, {} }, down1 { 4, {} }, down2 { 2, {} }, down3 { 2, {} }
    {
        for (int i = 0; i < 4; ++i)
            up1.c[i] = down1.c[i] = o.getSharpCoefficient (i);
        for (int i = 0; i < 2; ++i)
            up2.c[i] = up3.c[i] = down2.c[i] = down3.c[i] = o.getGentleCoefficient (i);
    }

    void upsample (float in, float* out)
    {
        float two[2], four[4];
        up1.up (in, two);
        // up2 runs on two[0] and then on two[1] in time order, with the same state carrying across
        // both calls.
        up2.up (two[0], four);
        up2.up (two[1], four + 2);
        for (int i = 0; i < 4; ++i)
            up3.up (four[i], out + 2 * i);
    }

    float downsample (const float* in)
    {
        float four[4], two[2];
        // Consecutive 8x pairs (in[0], in[1]), (in[2], in[3]) and so on each become one 4x sample.
        for (int i = 0; i < 4; ++i)
            four[i] = down1.down (in[2 * i], in[2 * i + 1]);
        two[0] = down2.down (four[0], four[1]);
        two[1] = down2.down (four[2], four[3]);
        return down3.down (two[0], two[1]);
    }
};

TEST (HiirOversampler, CoefficientsMatchTheReferenceDesigns)
{
    Oversampler o;
    const float sharp[] = { 0.0424547099f, 0.1707398505f, 0.3933198932f, 0.7457135887f };
    const float gentle[] = { 0.1380249941f, 0.5846832575f };
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ (o.getSharpCoefficient (i), sharp[i]);
    for (int i = 0; i < 2; ++i)
        EXPECT_FLOAT_EQ (o.getGentleCoefficient (i), gentle[i]);
}

TEST (HiirOversampler, SilenceInGivesSilenceOut)
{
    Oversampler o;
    float left[8], right[8];
    upsampleInTimeOrder (o, left, right, 0.0f, 0.0f);
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_EQ (left[k], 0.0f);
        EXPECT_EQ (right[k], 0.0f);
    }
    float zerosLeft[8] = {}, zerosRight[8] = {};
    // The outputs start at 1, so a downsample that never writes them fails the check.
    float outLeft = 1.0f, outRight = 1.0f;
    downsampleInTimeOrder (o, zerosLeft, zerosRight, &outLeft, &outRight);
    EXPECT_EQ (outLeft, 0.0f);
    EXPECT_EQ (outRight, 0.0f);
}

TEST (HiirOversampler, ConstantSettlesAndPassesWithUnityGain)
{
    Oversampler o;
    float left[8], right[8], outLeft = 0.0f, outRight = 0.0f;
    // 2000 samples give the all-pass states time to settle. Only the block from the last step (n
    // == 1999) is checked, because earlier blocks still carry the start-up transient.
    for (int n = 0; n < 2000; ++n)
    {
        upsampleInTimeOrder (o, left, right, 0.75f, -0.5f);
        if (n == 1999)
            for (int k = 0; k < 8; ++k)
            {
                EXPECT_NEAR (left[k], 0.75f, 1e-5f);
                EXPECT_NEAR (right[k], -0.5f, 1e-5f);
            }
        downsampleInTimeOrder (o, left, right, &outLeft, &outRight);
    }
    EXPECT_NEAR (outLeft, 0.75f, 1e-5f);
    EXPECT_NEAR (outRight, -0.5f, 1e-5f);
}

TEST (HiirOversampler, PassBandSinePassesUpAndDownAtFullLevel)
{
    Oversampler o;
    float left[8], right[8], outLeft = 0.0f, outRight = 0.0f;
    double energy = 0.0;
    for (int n = 0; n < 4000; ++n)
    {
        // 0.05 cycles per input sample, one tenth of the input Nyquist frequency, well inside the
        // pass band.
        const float x = std::sin (2.0f * 3.1415927f * 0.05f * (float) n);
        upsampleInTimeOrder (o, left, right, x, x);
        downsampleInTimeOrder (o, left, right, &outLeft, &outRight);
        // The first 1000 samples are skipped to let the transient pass. The 3000 summed samples
        // hold exactly 150 periods (3000 × 0.05), so rms × √2 gives the amplitude, 1.0, within
        // 0.5%.
        if (n >= 1000)
            energy += (double) outLeft * outLeft;
    }
    const double rms = std::sqrt (energy / 3000.0);
    EXPECT_NEAR (rms * std::sqrt (2.0), 1.0, 0.005);
}

TEST (HiirOversampler, ChannelsAreIndependent)
{
    Oversampler o;
    float left[8], right[8], outLeft = 0.0f, outRight = 0.0f;
    for (int n = 0; n < 200; ++n)
    {
        // The right input is zero throughout, and exact zeros are required, so any leak from the
        // left lane fails the test.
        upsampleInTimeOrder (o, left, right, std::sin ((float) n), 0.0f);
        for (int k = 0; k < 8; ++k)
            ASSERT_EQ (right[k], 0.0f);
        downsampleInTimeOrder (o, left, right, &outLeft, &outRight);
        ASSERT_EQ (outRight, 0.0f);
    }
}

TEST (HiirOversampler, VectorStagesMatchTheScalarStepRules)
{
    Oversampler o;
    ReferenceChannel refLeft (o), refRight (o);
    // A fixed seed makes failures repeatable. The exact ASSERT_EQ below requires the vector code
    // to give the very same floats as the scalar reference.
    std::mt19937 rng (11);
    std::uniform_real_distribution<float> noise (-2.0f, 2.0f);
    for (int n = 0; n < 3000; ++n)
    {
        const float inLeft = noise (rng), inRight = noise (rng);
        float left[8], right[8], expectLeft[8], expectRight[8];
        upsampleInTimeOrder (o, left, right, inLeft, inRight);
        refLeft.upsample (inLeft, expectLeft);
        refRight.upsample (inRight, expectRight);
        for (int k = 0; k < 8; ++k)
        {
            ASSERT_EQ (left[k], expectLeft[k]) << n << " " << k;
            ASSERT_EQ (right[k], expectRight[k]) << n << " " << k;
        }

        // Drive the down direction with fresh noise so that it is tested on its own too.
        for (int k = 0; k < 8; ++k)
        {
            // The down direction keeps its own state, apart from the up direction, so it can be
            // fed values unrelated to the upsample output.
            left[k] = expectLeft[k] = noise (rng);
            right[k] = expectRight[k] = noise (rng);
        }
        float outLeft = 0.0f, outRight = 0.0f;
        downsampleInTimeOrder (o, left, right, &outLeft, &outRight);
        ASSERT_EQ (outLeft, refLeft.downsample (expectLeft)) << n;
        ASSERT_EQ (outRight, refRight.downsample (expectRight)) << n;
    }
}

TEST (HiirOversampler, VectorInterfaceMatchesTheScalarStepRules)
{
    Oversampler o;
    ReferenceChannel refLeft (o), refRight (o);
    std::mt19937 rng (23);
    std::uniform_real_distribution<float> noise (-2.0f, 2.0f);
    for (int n = 0; n < 3000; ++n)
    {
        const float inLeft = noise (rng), inRight = noise (rng);
        float expectLeft[8], expectRight[8];
        __m128 vectors[4];
        // Each of the four vectors holds two consecutive 8x samples of the left channel and then
        // two of the right, as the expected layout below spells out.
        o.upsample8x (vectors, SseLanes::stereo (inLeft, inRight));
        refLeft.upsample (inLeft, expectLeft);
        refRight.upsample (inRight, expectRight);
        for (int i = 0; i < 4; ++i)
        {
            alignas (16) float lanes[4];
            _mm_store_ps (lanes, vectors[i]);
            const float expected[4] = { expectLeft[2 * i], expectLeft[2 * i + 1], expectRight[2 * i], expectRight[2 * i + 1] };
            // memcmp compares bit patterns, so even the sign of a zero must match.
            ASSERT_EQ (std::memcmp (lanes, expected, sizeof lanes), 0) << n << " " << i;
        }

        for (int i = 0; i < 4; ++i)
        {
            alignas (16) float lanes[4] = { noise (rng), noise (rng), noise (rng), noise (rng) };
            expectLeft[2 * i] = lanes[0];
            expectLeft[2 * i + 1] = lanes[1];
            expectRight[2 * i] = lanes[2];
            expectRight[2 * i + 1] = lanes[3];
            vectors[i] = _mm_load_ps (lanes);
        }
        alignas (16) float out[4];
        // The left result sits in lane 0 and the right in lane 1. Only these two lanes are
        // compared, because sizeof expected covers two floats.
        _mm_store_ps (out, o.downsample8x (vectors));
        const float expected[2] = { refLeft.downsample (expectLeft), refRight.downsample (expectRight) };
        ASSERT_EQ (std::memcmp (out, expected, sizeof expected), 0) << n;
    }
}

TEST (HiirOversampler, ClearBuffersRestartsLikeANewInstance)
{
    auto used = std::make_unique<Oversampler>();
    float left[8], right[8], outLeft, outRight;
    for (int n = 0; n < 100; ++n)
    {
        upsampleInTimeOrder (*used, left, right, std::sin ((float) n), std::cos ((float) n));
        downsampleInTimeOrder (*used, left, right, &outLeft, &outRight);
    }
    // After 100 samples of signal the state is non-zero. From here the used instance must match a
    // new one bit for bit over 50 samples.
    used->clearBuffers();

    auto fresh = std::make_unique<Oversampler>();
    for (int n = 0; n < 50; ++n)
    {
        float freshLeft[8], freshRight[8], freshOutLeft, freshOutRight;
        upsampleInTimeOrder (*used, left, right, std::sin ((float) n * 0.3f), 0.5f);
        upsampleInTimeOrder (*fresh, freshLeft, freshRight, std::sin ((float) n * 0.3f), 0.5f);
        for (int k = 0; k < 8; ++k)
            ASSERT_EQ (left[k], freshLeft[k]);
        downsampleInTimeOrder (*used, left, right, &outLeft, &outRight);
        downsampleInTimeOrder (*fresh, freshLeft, freshRight, &freshOutLeft, &freshOutRight);
        ASSERT_EQ (outLeft, freshOutLeft);
        ASSERT_EQ (outRight, freshOutRight);
    }
}
} // namespace
