// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ZylSincInterpolator.h"

#include "engine/SseLanes.h"

#include <cmath>
#include <emmintrin.h>

namespace
{
constexpr double pi = 3.14159265358979323846;

// Low-pass at 0.83 of the converter's Nyquist frequency, leaving room for the window's skirt.
constexpr float sincCutoff = 0.83f;
constexpr float outputGain = 0.24f;
} // namespace

ZylSincInterpolator::ZylSincInterpolator()
    : sincTable (std::make_unique<float[]> (tableSize + 1)),
      windowTable (std::make_unique<float[]> (tableSize + 1)),
      tableQuads (std::make_unique<float[]> (4 * tableSize))
{
    buildTables();
    clearHistory();
}

float ZylSincInterpolator::quantiseTo16Bit (float value)
{
    return (float) (int) (value * 65534.0f + 0.5f) / 65534.0f;
}

void ZylSincInterpolator::buildTables()
{
    const float last = (float) (tableSize - 1);
    float* const sincs = sincTable.get();
    float* const windows = windowTable.get();
    float* const quads = tableQuads.get();

    for (int j = 0; j < tableSize; ++j)
    {
        const float x = ((float) j / last) * (float) numTaps - (float) halfWidth;

        float sinc = 1.0f;
        if (x != 0.0f)
        {
            const float a = (float) ((double) x * pi);
            sinc = std::sin (sincCutoff * a) / a / sincCutoff;
        }

        // Five-term flat-top window.
        const float fj = (float) j;
        const double window = 1.0
                              - 1.93 * std::cos ((double) ((6.2831855f / last) * fj))
                              + 1.29 * std::cos ((double) ((12.566371f / last) * fj))
                              - 0.388 * std::cos ((double) ((18.849556f / last) * fj))
                              + 0.028 * std::cos ((double) ((25.132742f / last) * fj));

        sincs[j] = quantiseTo16Bit (sinc);
        windows[j] = quantiseTo16Bit ((float) window);
    }

    sincs[tableSize] = 0.0f;
    windows[tableSize] = 0.0f;

    for (int i = 0; i < tableSize; ++i)
    {
        quads[4 * i] = sincs[i];
        quads[4 * i + 1] = sincs[i + 1];
        quads[4 * i + 2] = windows[i];
        quads[4 * i + 3] = windows[i + 1];
    }
}

void ZylSincInterpolator::push (float* history, float value)
{
    for (int k = numTaps - 1; k > 0; --k)
        history[k] = history[k - 1];
    history[0] = value;
}

void ZylSincInterpolator::pushSamples (float left, float right)
{
    push (historyLeft, left);
    push (historyRight, right);
}

void ZylSincInterpolator::pushSample (float value)
{
    push (historyLeft, value);
}

// Two channels, with two taps of both in the four lanes (left k, right k, left k + 1, right k + 1).
// Every lane does the operations one channel would, and the products are summed per channel in tap
// order.
void ZylSincInterpolator::evaluatePair (const float* left, const float* right, float fracLeft, float fracRight,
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

void ZylSincInterpolator::interpolateStereo (float frac, float& left, float& right) const
{
    evaluatePair (historyLeft, historyRight, frac, frac, left, right);
}

void ZylSincInterpolator::interpolatePair (const ZylSincInterpolator& rightChannel, float fracLeft, float fracRight,
                                           float& left, float& right) const
{
    evaluatePair (historyLeft, rightChannel.historyLeft, fracLeft, fracRight, left, right);
}

void ZylSincInterpolator::clearHistory()
{
    for (int k = 0; k < numTaps; ++k)
        historyLeft[k] = historyRight[k] = 0.0f;
}
