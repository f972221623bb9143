// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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
    static int deltaStep (float held, std::int32_t accumulator, float levelScale, float deltaBias);
    static float decode (std::int32_t accumulator, float levelScale, float stepRatio);
};
