// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/SseLanes.h"

#include <emmintrin.h>
#include <memory>

// Eight-tap windowed-sinc reconstruction from the last eight converter samples. Kernel and window
// are tabulated once, quantised to 16-bit steps, and read by linear interpolation, so an
// evaluation needs no transcendental functions.
class ZylSincInterpolator
{
public:
    static constexpr int tableSize = 256;
    static constexpr int halfWidth = 4;
    static constexpr int tableResolution = 32;
    static constexpr int numTaps = 2 * halfWidth;
    static constexpr float outputGain = 0.24f;

    ZylSincInterpolator();

    void pushSamples (float left, float right);
    void pushSample (float value);

    // frac is the position within the current converter period, 0 to 1. The eight taps of each
    // channel, newest first, are weighted by the kernel times the window, both read from their
    // tables by linear interpolation, summed in tap order and scaled by the output gain.
    void interpolateStereo (float frac, float& left, float& right) const;

    // Each channel at its own position: the left channel from this interpolator's history at
    // fracLeft, the right channel from the history of rightChannel (fed by pushSample) at fracRight.
    void interpolatePair (const ZylSincInterpolator& rightChannel, float fracLeft, float fracRight,
                          float& left, float& right) const;

    void clearHistory();

    const float* getSincTable() const { return sincTable.get(); }
    const float* getWindowTable() const { return windowTable.get(); }

private:
    void buildTables();
    void evaluatePair (const float* left, const float* right, float fracLeft, float fracRight,
                       float& outLeft, float& outRight) const;

    static void push (float* history, float value);
    static float quantiseTo16Bit (float value);

    std::unique_ptr<float[]> sincTable, windowTable;
    // For each table start i: sinc[i], sinc[i + 1], window[i], window[i + 1], one vector load apiece.
    std::unique_ptr<float[]> tableQuads;
    float historyLeft[numTaps];
    float historyRight[numTaps];
};

// Run on every sample: defined here so that the engine's sample code takes them in.

inline void ZylSincInterpolator::push (float* history, float value)
{
    for (int k = numTaps - 1; k > 0; --k)
        history[k] = history[k - 1];
    history[0] = value;
}

inline void ZylSincInterpolator::pushSamples (float left, float right)
{
    push (historyLeft, left);
    push (historyRight, right);
}

inline void ZylSincInterpolator::pushSample (float value)
{
    push (historyLeft, value);
}

// Two channels, with two taps of both in the four lanes (left k, right k, left k + 1, right k + 1).
// Every lane does the operations one channel would, and the products are summed per channel in tap
// order.
inline void ZylSincInterpolator::evaluatePair (const float* left, const float* right, float fracLeft, float fracRight,
                                               float& outLeft, float& outRight) const
{
    const __m128 frac = _mm_setr_ps (fracLeft, fracRight, fracLeft, fracRight);
    const __m128i lastStart = _mm_set1_epi32 (tableSize - 2);
    __m128 sum = _mm_setzero_ps();

    for (int k = 0; k < numTaps; k += 2)
    {
        const __m128 taps = _mm_setr_ps ((float) (k + 1), (float) (k + 1), (float) (k + 2), (float) (k + 2));
        const __m128 position = _mm_mul_ps (_mm_sub_ps (taps, frac), _mm_set1_ps ((float) tableResolution));
        const __m128i whole = _mm_cvttps_epi32 (position);
        const __m128 f = _mm_sub_ps (position, _mm_cvtepi32_ps (whole));
        const __m128i below = _mm_cmplt_epi32 (whole, lastStart);
        const __m128i start = _mm_or_si128 (_mm_and_si128 (below, whole), _mm_andnot_si128 (below, lastStart));

        alignas (16) int index[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (index), start);
        // Loaded, each vector holds one lane's quad; transposed, each holds one table value of all lanes.
        __m128 sinc0 = _mm_loadu_ps (tableQuads.get() + 4 * index[0]);
        __m128 sinc1 = _mm_loadu_ps (tableQuads.get() + 4 * index[1]);
        __m128 window0 = _mm_loadu_ps (tableQuads.get() + 4 * index[2]);
        __m128 window1 = _mm_loadu_ps (tableQuads.get() + 4 * index[3]);
        _MM_TRANSPOSE4_PS (sinc0, sinc1, window0, window1);

        const __m128 sinc = _mm_add_ps (sinc0, _mm_mul_ps (_mm_sub_ps (sinc1, sinc0), f));
        const __m128 window = _mm_add_ps (window0, _mm_mul_ps (_mm_sub_ps (window1, window0), f));
        const __m128 history = _mm_setr_ps (left[k], right[k], left[k + 1], right[k + 1]);
        const __m128 products = _mm_mul_ps (_mm_mul_ps (sinc, window), history);

        sum = _mm_add_ps (sum, products);
        sum = _mm_add_ps (sum, _mm_movehl_ps (products, products));
    }

    SseLanes::storeStereo (_mm_mul_ps (_mm_set1_ps (outputGain), sum), outLeft, outRight);
}

inline void ZylSincInterpolator::interpolateStereo (float frac, float& left, float& right) const
{
    evaluatePair (historyLeft, historyRight, frac, frac, left, right);
}

inline void ZylSincInterpolator::interpolatePair (const ZylSincInterpolator& rightChannel, float fracLeft, float fracRight,
                                                  float& left, float& right) const
{
    evaluatePair (historyLeft, rightChannel.historyLeft, fracLeft, fracRight, left, right);
}
