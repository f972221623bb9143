// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Chebyshev.h"

#include "engine/SseLanes.h"

#include <cmath>
#include <limits>

using namespace SseLanes;

namespace
{
// +1 or -1 by the sign bit of each lane.
__m128 signOf4 (__m128 x)
{
    // ANDing with -0.0 keeps only the sign bit, and ORing that onto 1.0 gives +1 or -1; a lane of
    // -0.0 therefore gives -1.
    return _mm_or_ps (_mm_and_ps (x, _mm_set1_ps (-0.0f)), _mm_set1_ps (1.0f));
}

// Parabolic sine with a polynomial correction, for x in [-pi, pi], lane by lane.
__m128 fastSine4 (__m128 x)
{
    // A parabola that is odd in x because it uses x times |x|; at x = 0 it is 0.
    const __m128 p = _mm_sub_ps (_mm_mul_ps (_mm_set1_ps (1.2732395f), x),
                                 _mm_mul_ps (_mm_mul_ps (_mm_set1_ps (0.40528473f), x), magnitude (x)));
    const __m128 sigma = signOf4 (x);
    const __m128 c1 = _mm_mul_ps (_mm_set1_ps (0.20363937f), sigma);
    const __m128 c2 = _mm_mul_ps (_mm_set1_ps (0.015124941f), sigma);
    const __m128 c3 = _mm_mul_ps (_mm_set1_ps (-0.0032225901f), sigma);
    const __m128 p2 = _mm_mul_ps (p, p);
    // Horner form of an odd polynomial in p; sigma on the higher terms keeps the result odd,
    // because those terms are even powers of p.
    const __m128 poly = _mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (c3, p2), c2), p2), c1), p2),
                                    _mm_mul_ps (_mm_set1_ps (0.78444487f), p));
    return poly;
}

// The polynomial tangent used for the pre-warping, valid for 0 <= w < 2 pi, lane by lane.
__m128 fastTan4 (__m128 w)
{
    // For 0 <= w < 2 pi the truncated turn count is 0 and half is 0.5, so x is w moved down by
    // half a turn; tan is the same after that shift.
    const __m128 turns = _mm_cvtepi32_ps (_mm_cvttps_epi32 (_mm_mul_ps (w, _mm_set1_ps (0.15915494f))));
    const __m128 half = select (_mm_cmpge_ps (w, _mm_setzero_ps()), _mm_set1_ps (0.5f), _mm_set1_ps (-0.5f));
    const __m128 x = _mm_sub_ps (w, _mm_mul_ps (_mm_set1_ps (6.2831855f), _mm_add_ps (turns, half)));
    // The angle a quarter turn later, wrapped back into range, so that its sine is the cosine of
    // x.
    const __m128 shifted = select (_mm_cmple_ps (x, _mm_set1_ps (1.5707964f)), _mm_add_ps (x, _mm_set1_ps (1.5707964f)),
                                   _mm_sub_ps (x, _mm_set1_ps (4.712389f)));

    // Both sines in one vector: the angles in lanes 0 and 1, the shifted angles in lanes 2 and 3.
    const __m128 sines = fastSine4 (_mm_movelh_ps (x, shifted));
    // movehl brings the shifted sines into lanes 0 and 1, so those lanes hold sine over cosine,
    // the tangents; lanes 2 and 3 hold a sine divided by itself and are not used.
    return _mm_div_ps (sines, _mm_movehl_ps (sines, sines));
}
} // namespace

Chebyshev::Chebyshev()
{
    // Until calcCoefficientsPair or copyCoefficientsFrom runs, every coefficient is NaN, so any
    // output is NaN.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    sectionA = { nan, nan, nan, nan, nan };
    sectionB = sectionA;
    vectorA = broadcast (sectionA);
    vectorB = broadcast (sectionB);
    clearState();
}

Chebyshev::VectorSection Chebyshev::broadcast (const SectionCoefficients& c)
{
    return { _mm_set1_ps (c.b0), _mm_set1_ps (c.b1), _mm_set1_ps (c.b2), _mm_set1_ps (c.a1), _mm_set1_ps (c.a2) };
}

// Keeps the scalar copies for the getters and broadcasts each coefficient to all four lanes, so
// both channels use the same section.
void Chebyshev::takeSections (const SectionCoefficients& a, const SectionCoefficients& b)
{
    sectionA = a;
    sectionB = b;
    vectorA = broadcast (sectionA);
    vectorB = broadcast (sectionB);
}

// Lanes: (first A, second A, first B, second B).
void Chebyshev::calcCoefficientsPair (Chebyshev& first, float firstCutoff, Chebyshev& second, float secondCutoff)
{
    // w is below a quarter turn for a cut-off below 1, and fastTan4 is valid there; t repeats the
    // two tangents as (first, second, first, second).
    const __m128 w = _mm_mul_ps (stereo (firstCutoff, secondCutoff), _mm_set1_ps (1.5707964f));
    const __m128 tangents = fastTan4 (w);
    const __m128 t = _mm_movelh_ps (tangents, tangents);

    // The pole constants are the same in every instance, so those of first serve both filters.
    const float eA = 1.0f / (first.poleCoshSquared - 0.8535534f);
    const float eB = 1.0f / (first.poleCoshSquared - 0.14644662f);
    const __m128 e = _mm_setr_ps (eA, eA, eB, eB);
    const __m128 m = _mm_mul_ps (_mm_mul_ps (_mm_mul_ps (t, e), _mm_set1_ps (first.poleSinh)),
                                 _mm_setr_ps (1.847759f, 1.847759f, 0.76536685f, 0.76536685f));
    const __m128 q = _mm_mul_ps (t, t);

    // With b1 = 2 b0 and b2 = b0, the DC gain is 4 n q over 1 - a1 - a2 = n (q + m + e - 2e + 2q -
    // m + q + e) = 4 n q, which is exactly 1.
    const __m128 n = _mm_div_ps (_mm_set1_ps (1.0f), _mm_add_ps (_mm_add_ps (q, m), e));
    alignas (16) float a1[4], a2[4], b0[4];
    _mm_store_ps (a1, _mm_mul_ps (_mm_mul_ps (_mm_sub_ps (e, q), _mm_set1_ps (2.0f)), n));
    _mm_store_ps (a2, _mm_mul_ps (_mm_sub_ps (_mm_sub_ps (m, q), e), n));
    _mm_store_ps (b0, _mm_mul_ps (n, q));

    const auto section = [&] (int lane) {
        return SectionCoefficients { b0[lane], 2.0f * b0[lane], b0[lane], a1[lane], a2[lane] };
    };
    first.takeSections (section (0), section (2));
    second.takeSections (section (1), section (3));
}

// Copies both the scalar and the vector coefficients; the state stays as it is, so the filter goes
// on from its own history.
void Chebyshev::copyCoefficientsFrom (const Chebyshev& other)
{
    sectionA = other.sectionA;
    sectionB = other.sectionB;
    vectorA = other.vectorA;
    vectorB = other.vectorB;
}

void Chebyshev::clearState()
{
    const __m128 zero = _mm_setzero_ps();
    firstPassA = firstPassB = secondPassA = secondPassB = { zero, zero };
}
