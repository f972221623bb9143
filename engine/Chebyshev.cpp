// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Chebyshev.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
float signOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return (bits & 0x80000000u) != 0 ? -1.0f : 1.0f;
}

// Parabolic sine with a polynomial correction, for x in [-pi, pi].
float fastSine (float x)
{
    const float p = 1.2732395f * x - 0.40528473f * x * std::fabs (x);
    const float sigma = signOf (x);
    const float c1 = 0.20363937f * sigma;
    const float c2 = 0.015124941f * sigma;
    const float c3 = -0.0032225901f * sigma;
    const float p2 = p * p;
    return ((c3 * p2 + c2) * p2 + c1) * p2 + 0.78444487f * p;
}
} // namespace

Chebyshev::Chebyshev()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    sectionA = { nan, nan, nan, nan, nan };
    sectionB = sectionA;
    vectorA = broadcast (sectionA);
    vectorB = broadcast (sectionB);
    clearState();
}

float Chebyshev::fastTan (float w)
{
    const int turns = (int) (w * 0.15915494f);
    const float half = w >= 0.0f ? 0.5f : -0.5f;
    const float x = w - 6.2831855f * ((float) turns + half);
    const float shifted = x <= 1.5707964f ? x + 1.5707964f : x - 4.712389f;
    return fastSine (x) / fastSine (shifted);
}

Chebyshev::SectionCoefficients Chebyshev::designSection (float q, float e, float m)
{
    SectionCoefficients c;
    const float n = 1.0f / (q + m + e);
    c.a1 = (e - q) * 2.0f * n;
    c.a2 = (m - q - e) * n;
    c.b0 = n * q;
    c.b1 = 2.0f * c.b0;
    c.b2 = c.b0;
    return c;
}

Chebyshev::VectorSection Chebyshev::broadcast (const SectionCoefficients& c)
{
    return { _mm_set1_ps (c.b0), _mm_set1_ps (c.b1), _mm_set1_ps (c.b2), _mm_set1_ps (c.a1), _mm_set1_ps (c.a2) };
}

void Chebyshev::calcCoefficients (float cutoff)
{
    const float w = cutoff * 1.5707964f;
    const float t = fastTan (w);

    const float eA = 1.0f / (poleCoshSquared - 0.8535534f);
    const float mA = t * eA * poleSinh * 1.847759f;
    const float eB = 1.0f / (poleCoshSquared - 0.14644662f);
    const float mB = t * eB * poleSinh * 0.76536685f;

    const float q = t * t;
    sectionA = designSection (q, eA, mA);
    sectionB = designSection (q, eB, mB);
    vectorA = broadcast (sectionA);
    vectorB = broadcast (sectionB);
}

void Chebyshev::copyCoefficientsFrom (const Chebyshev& other)
{
    sectionA = other.sectionA;
    sectionB = other.sectionB;
    vectorA = other.vectorA;
    vectorB = other.vectorB;
}

// Transposed direct form II; the feedback coefficients carry the sign that is added.
__m128 Chebyshev::runSection (const VectorSection& c, SectionState& state, __m128 x)
{
    const __m128 y = _mm_add_ps (_mm_mul_ps (c.b0, x), state.s1);
    state.s1 = _mm_add_ps (_mm_add_ps (_mm_mul_ps (c.a1, y), _mm_mul_ps (c.b1, x)), state.s2);
    state.s2 = _mm_add_ps (_mm_mul_ps (c.a2, y), _mm_mul_ps (c.b2, x));
    return y;
}

void Chebyshev::processStereo (float& left, float& right)
{
    __m128 v = _mm_setr_ps (left, right, 0.0f, 0.0f);
    v = runSection (vectorA, firstPassA, v);
    v = runSection (vectorB, firstPassB, v);
    alignas (16) float lanes[4];
    _mm_store_ps (lanes, v);
    left = lanes[0];
    right = lanes[1];
}

void Chebyshev::processStereoTwice (float& left, float& right)
{
    __m128 v = _mm_setr_ps (left, right, 0.0f, 0.0f);
    v = runSection (vectorA, firstPassA, v);
    v = runSection (vectorB, firstPassB, v);
    v = runSection (vectorA, secondPassA, v);
    v = runSection (vectorB, secondPassB, v);
    alignas (16) float lanes[4];
    _mm_store_ps (lanes, v);
    left = lanes[0];
    right = lanes[1];
}

void Chebyshev::clearState()
{
    const __m128 zero = _mm_setzero_ps();
    firstPassA = firstPassB = secondPassA = secondPassB = { zero, zero };
}
