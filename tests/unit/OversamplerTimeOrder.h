// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/HiirOversampler.h"
#include "engine/SseLanes.h"

// The oversampler's vector interface with the eight values per channel as arrays in time order,
// the form in which the tests state the step rules.
inline void upsampleInTimeOrder (HiirOversampler<2>& o, float* outLeft, float* outRight, float inLeft, float inRight)
{
    __m128 out[4];
    o.upsample8x (out, SseLanes::stereo (inLeft, inRight));

    for (int i = 0; i < 4; ++i)
    {
        alignas (16) float lanes[4];
        _mm_store_ps (lanes, out[i]);
        outLeft[2 * i] = lanes[0];
        outLeft[2 * i + 1] = lanes[1];
        outRight[2 * i] = lanes[2];
        outRight[2 * i + 1] = lanes[3];
    }
}

inline void downsampleInTimeOrder (HiirOversampler<2>& o, const float* inLeft, const float* inRight, float* outLeft,
                                   float* outRight)
{
    __m128 in[4];
    for (int i = 0; i < 4; ++i)
        in[i] = _mm_setr_ps (inLeft[2 * i], inLeft[2 * i + 1], inRight[2 * i], inRight[2 * i + 1]);

    SseLanes::storeStereo (o.downsample8x (in), *outLeft, *outRight);
}
