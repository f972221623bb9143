// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/MuLawDeltaCoder.h"

#include <algorithm>

namespace
{
constexpr int muLawBias = 132;
constexpr int muLawClip = 32635;

// __builtin_clz is undefined for 0; muLawCompand only passes biased values of at least 132.
int highestBit (unsigned int value)
{
    return 31 - __builtin_clz (value);
}
} // namespace

int MuLawDeltaCoder::muLawCompand (int magnitude)
{
    const int biased = magnitude + muLawBias;
    // Biased magnitudes run from 132 to 32767, so the highest bit is 7 to 14 and the segment 0 to
    // 7.
    const int segment = highestBit ((unsigned int) biased) - 7;
    const int mantissa = (biased >> (segment + 3)) & 15;
    // Rebuilds the middle of the quantisation step: magnitude 1000 gives biased 1132, segment 3,
    // mantissa 1, so ((2 + 33) << 5) - 132 = 988.
    return ((2 * mantissa + 33) << (segment + 2)) - muLawBias;
}

int MuLawDeltaCoder::muLawCompandSigned (int value)
{
    const int sign = value > 0 ? 1 : -1;
    // The clip keeps the magnitude within the range muLawCompand expects.
    return sign * muLawCompand (std::min (value * sign, muLawClip));
}

// The step the accumulator takes towards the input: the difference scaled by the bias, companded.
int MuLawDeltaCoder::deltaStep (float held, std::int32_t accumulator, float levelScale, float deltaBias)
{
    const int v = (int) (held * 8192.0f * levelScale);
    // The float-to-int casts truncate toward zero, so a difference that is a fraction of one unit
    // after the bias becomes a zero step.
    return muLawCompandSigned ((int) ((float) (v - accumulator) * deltaBias));
}

float MuLawDeltaCoder::decode (std::int32_t accumulator, float levelScale, float stepRatio)
{
    // The coding scale is 8192 per unit but decoding divides by 32000 / 4 = 8000, so each round
    // trip comes out about 2.4% louder.
    float held = ((float) accumulator / 32000.0f) * ((1.0f / levelScale) * 4.0f);
    // Rising values come out a little hotter the longer the converter period.
    if (held > 0.0f)
        held = held * (0.002f * stepRatio + 1.0f);
    return held;
}

void MuLawDeltaCoder::codeStereo (float& left, float& right, float levelScale, float deltaBias, float stepRatio)
{
    // Both steps are taken from the accumulators as they stood before this sample; each channel is
    // updated and decoded on its own.
    const int stepLeft = deltaStep (left, accumulatorLeft, levelScale, deltaBias);
    const int stepRight = deltaStep (right, accumulatorRight, levelScale, deltaBias);
    accumulatorLeft += stepLeft;
    accumulatorRight += stepRight;
    left = decode (accumulatorLeft, levelScale, stepRatio);
    right = decode (accumulatorRight, levelScale, stepRatio);
}
