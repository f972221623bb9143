// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <emmintrin.h>

// The engine carries stereo pairs in four-lane single-precision vectors: left in lane 0, right in
// lane 1; lanes 2 and 3 carry along unused. These are the lane helpers every stage shares.
namespace SseLanes
{
inline __m128 stereo (float left, float right)
{
    return _mm_setr_ps (left, right, 0.0f, 0.0f);
}

inline float secondLane (__m128 v)
{
    return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1)));
}

inline void storeStereo (__m128 v, float& left, float& right)
{
    left = _mm_cvtss_f32 (v);
    right = secondLane (v);
}

// whenSet in the lanes where mask is all ones, otherwise elsewhere.
inline __m128 select (__m128 mask, __m128 whenSet, __m128 otherwise)
{
    return _mm_or_ps (_mm_and_ps (mask, whenSet), _mm_andnot_ps (mask, otherwise));
}

// The absolute value of every lane: the sign bit cleared.
inline __m128 magnitude (__m128 v)
{
    return _mm_and_ps (v, _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff)));
}
} // namespace SseLanes
