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
} // namespace

// Each table gets one extra entry so that the quads can read entry i + 1 for the last index.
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
    // The (int) cast truncates, so adding 0.5 rounds positive values to the nearest multiple of
    // 1/65534.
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
        // Across j from 0 to last, x spans -halfWidth to numTaps - halfWidth in input samples.
        const float x = ((float) j / last) * (float) numTaps - (float) halfWidth;

        float sinc = 1.0f;
        // At x = 0 the quotient is undefined; its limit is 1.
        if (x != 0.0f)
        {
            const float a = (float) ((double) x * pi);
            // Dividing by the cutoff as well gives sin(0.83 a) / (0.83 a), a sinc with a peak of
            // 1.
            sinc = std::sin (sincCutoff * a) / a / sincCutoff;
        }

        // Five-term flat-top window.
        const float fj = (float) j;
        // The constants are 2π, 4π, 6π and 8π over last, so the window spans one period; at j = 0
        // and j = last every cosine is 1 and the terms sum to 0.
        const double window = 1.0
                              - 1.93 * std::cos ((double) ((6.2831855f / last) * fj))
                              + 1.29 * std::cos ((double) ((12.566371f / last) * fj))
                              - 0.388 * std::cos ((double) ((18.849556f / last) * fj))
                              + 0.028 * std::cos ((double) ((25.132742f / last) * fj));

        sincs[j] = quantiseTo16Bit (sinc);
        windows[j] = quantiseTo16Bit ((float) window);
    }

    // The zero after the last entry gives the final quad a defined neighbour.
    sincs[tableSize] = 0.0f;
    windows[tableSize] = 0.0f;

    // Each quad holds an entry and its successor for both sinc and window, so one four-float load
    // yields both ends of the interpolation.
    for (int i = 0; i < tableSize; ++i)
    {
        quads[4 * i] = sincs[i];
        quads[4 * i + 1] = sincs[i + 1];
        quads[4 * i + 2] = windows[i];
        quads[4 * i + 3] = windows[i + 1];
    }
}

void ZylSincInterpolator::clearHistory()
{
    for (int k = 0; k < numTaps; ++k)
        historyLeft[k] = historyRight[k] = 0.0f;
}
