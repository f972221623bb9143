// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>

// Mu-law delta coder: each channel keeps a running reconstruction (the accumulator, in units of
// 1/8192 of full scale before the level scale) and moves it by the mu-law-companded difference to
// the input, scaled by a bias. Also home of the G.711 mu-law encode-decode shared by both mu-law
// quantisers.
class MuLawDeltaCoder
{
public:
    std::int32_t accumulatorLeft = 0;
    std::int32_t accumulatorRight = 0;

    void reset() { accumulatorLeft = accumulatorRight = 0; }

    // Codes and decodes both channels in place. levelScale moves the signal within the curve,
    // deltaBias (0.1 to 1) scales each step, stepRatio is the converter period in host samples.
    void codeStereo (float& left, float& right, float levelScale, float deltaBias, float stepRatio);

    // G.711 mu-law encode of a magnitude 0 to 32635 followed at once by the decode.
    static int muLawCompand (int magnitude);

    // muLawCompand of a signed value, its magnitude clipped to 32635 first. 0 counts as negative,
    // which compands to 0 all the same.
    static int muLawCompandSigned (int value);

private:
    static constexpr int bias = 132;
    static constexpr int clip = 32635;

    static int highestBit (unsigned int value) { return 31 - __builtin_clz (value); }
    static int deltaStep (float held, std::int32_t accumulator, float levelScale, float deltaBias);
    static float decode (std::int32_t accumulator, float levelScale, float stepRatio);
};

// Run on every sample: defined here so that the engine's sample code takes them in.

inline int MuLawDeltaCoder::muLawCompand (int magnitude)
{
    const int biased = magnitude + bias;
    const int segment = highestBit ((unsigned int) biased) - 7;
    const int mantissa = (biased >> (segment + 3)) & 15;
    return ((2 * mantissa + 33) << (segment + 2)) - bias;
}

inline int MuLawDeltaCoder::muLawCompandSigned (int value)
{
    const int sign = value > 0 ? 1 : -1;
    return sign * muLawCompand (std::min (value * sign, clip));
}

// The step the accumulator takes towards the input: the difference scaled by the bias, companded.
inline int MuLawDeltaCoder::deltaStep (float held, std::int32_t accumulator, float levelScale, float deltaBias)
{
    const int v = (int) (held * 8192.0f * levelScale);
    return muLawCompandSigned ((int) ((float) (v - accumulator) * deltaBias));
}

inline float MuLawDeltaCoder::decode (std::int32_t accumulator, float levelScale, float stepRatio)
{
    float held = ((float) accumulator / 32000.0f) * ((1.0f / levelScale) * 4.0f);
    // Rising values come out a little hotter the longer the converter period.
    if (held > 0.0f)
        held = held * (0.002f * stepRatio + 1.0f);
    return held;
}

inline void MuLawDeltaCoder::codeStereo (float& left, float& right, float levelScale, float deltaBias, float stepRatio)
{
    const int stepLeft = deltaStep (left, accumulatorLeft, levelScale, deltaBias);
    const int stepRight = deltaStep (right, accumulatorRight, levelScale, deltaBias);
    accumulatorLeft += stepLeft;
    accumulatorRight += stepRight;
    left = decode (accumulatorLeft, levelScale, stepRatio);
    right = decode (accumulatorRight, levelScale, stepRatio);
}
