// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ShelfFilter.h"

#include <cmath>
#include <limits>

ShelfFilter::ShelfFilter()
{
    // Invalid until the first computation with a real slope.
    a1 = a2 = b0 = b1 = b2 = std::numeric_limits<float>::quiet_NaN();
}

void ShelfFilter::computeCoefficients (Kind kind)
{
    // Maps amount to decibels: with gainDb 12, amount 0.25 gives 12 - 0.75 * 24 = -6 dB, and
    // amount 0.5 gives 0.
    const float g = (float) gainDb - (1.0f - amount) * (float) gainDb * 2.0f;
    // The cookbook shelf's A is the square root of the linear gain, hence dividing by 40 rather
    // than 20.
    const float A = (float) std::pow (10.0, (double) g / 40.0);

    const float w0 = 2.0f * 3.1415927f * frequency / sampleRate;
    const float cs = std::cos (w0);
    const float sn = std::sin (w0);
    // With slope 1, as applySettings sets it, the term under the root is 2, so alpha is sin(w0) /
    // sqrt(2).
    const float alpha = sn / 2.0f * std::sqrt ((A + 1.0f / A) * (1.0f / slope - 1.0f) + 2.0f);
    const float beta = 2.0f * std::sqrt (A) * alpha;

    // Every coefficient is divided by a0, so processStereo needs no a0 term.
    if (kind == Kind::high)
    {
        const float a0 = (A + 1.0f) - (A - 1.0f) * cs + beta;
        b0 = A * ((A + 1.0f) + (A - 1.0f) * cs + beta) / a0;
        b1 = -2.0f * A * ((A - 1.0f) + (A + 1.0f) * cs) / a0;
        b2 = A * ((A + 1.0f) + (A - 1.0f) * cs - beta) / a0;
        a1 = 2.0f * ((A - 1.0f) - (A + 1.0f) * cs) / a0;
        a2 = ((A + 1.0f) - (A - 1.0f) * cs - beta) / a0;
    }
    else
    {
        const float a0 = (A + 1.0f) + (A - 1.0f) * cs + beta;
        b0 = A * ((A + 1.0f) - (A - 1.0f) * cs + beta) / a0;
        b1 = 2.0f * A * ((A - 1.0f) - (A + 1.0f) * cs) / a0;
        b2 = A * ((A + 1.0f) - (A - 1.0f) * cs - beta) / a0;
        a1 = -2.0f * ((A - 1.0f) + (A + 1.0f) * cs) / a0;
        a2 = ((A + 1.0f) + (A - 1.0f) * cs - beta) / a0;
    }
}

void ShelfFilter::applySettings (Kind kind, float newAmount, float newFrequency)
{
    // Setting slope to 1 marks the coefficients as computed; updateSettings compares against it to
    // skip recomputation.
    slope = 1.0f;
    amount = newAmount;
    frequency = newFrequency;
    computeCoefficients (kind);
}

void ShelfFilter::clearState()
{
    // Coefficients stay as they are; only the filter history is zeroed.
    x1 = x2 = y1 = y2 = _mm_setzero_ps();
}
