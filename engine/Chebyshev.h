// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <emmintrin.h>

// Fourth-order Chebyshev type I low-pass (about 0.088 dB ripple) made of two bilinear-transformed
// second-order sections, with a polynomial tangent so the cut-off can move at audio rate.
// Left and right travel together through four-lane vectors: lane 0 left, lane 1 right, lanes 2
// and 3 idle. Running the sections twice in cascade gives the eighth-order variant.
class alignas (16) Chebyshev
{
public:
    Chebyshev();

    // Computes the coefficients of two filters at once, each from its cut-off relative to half the
    // sample rate (0 < cutoff < 1), the pre-warping with the polynomial tangent. Leaves the states
    // untouched.
    static void calcCoefficientsPair (Chebyshev& first, float firstCutoff, Chebyshev& second, float secondCutoff);

    // Takes over the coefficients other holds, as if they had been computed for this filter.
    void copyCoefficientsFrom (const Chebyshev& other);

    // Sections A then B, first-pass state, on a vector with left in lane 0 and right in lane 1, so
    // that filters in a row pass their output on without leaving the lanes.
    __m128 processLanes (__m128 v);

    // Sections A, B, A, B: the second A and B run on the second-pass state.
    __m128 processLanesTwice (__m128 v);

    void clearState();

    struct SectionCoefficients
    {
        float b0, b1, b2, a1, a2;
    };

    SectionCoefficients getSectionA() const { return sectionA; }
    SectionCoefficients getSectionB() const { return sectionB; }

private:
    struct VectorSection
    {
        __m128 b0, b1, b2, a1, a2;
    };

    struct SectionState
    {
        __m128 s1, s2;
    };

    static VectorSection broadcast (const SectionCoefficients& c);
    void takeSections (const SectionCoefficients& a, const SectionCoefficients& b);
    static __m128 runSection (const VectorSection& c, SectionState& state, __m128 x);

    VectorSection vectorA, vectorB;
    SectionState firstPassA, firstPassB, secondPassA, secondPassB;
    SectionCoefficients sectionA, sectionB;

    const float poleSinh = 0.70897055f;
    const float poleCoshSquared = 1.5026392f;
};

// Run on every sample: defined here so that the engine's sample code takes them in.

// Transposed direct form II; the feedback coefficients carry the sign that is added.
inline __m128 Chebyshev::runSection (const VectorSection& c, SectionState& state, __m128 x)
{
    const __m128 y = _mm_add_ps (_mm_mul_ps (c.b0, x), state.s1);
    state.s1 = _mm_add_ps (_mm_add_ps (_mm_mul_ps (c.a1, y), _mm_mul_ps (c.b1, x)), state.s2);
    state.s2 = _mm_add_ps (_mm_mul_ps (c.a2, y), _mm_mul_ps (c.b2, x));
    return y;
}

inline __m128 Chebyshev::processLanes (__m128 v)
{
    v = runSection (vectorA, firstPassA, v);
    return runSection (vectorB, firstPassB, v);
}

inline __m128 Chebyshev::processLanesTwice (__m128 v)
{
    v = processLanes (v);
    v = runSection (vectorA, secondPassA, v);
    return runSection (vectorB, secondPassB, v);
}
