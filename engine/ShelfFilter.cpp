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
    const float g = (float) gainDb - (1.0f - amount) * (float) gainDb * 2.0f;
    const float A = (float) std::pow (10.0, (double) g / 40.0);

    const float w0 = 2.0f * 3.1415927f * frequency / sampleRate;
    const float cs = std::cos (w0);
    const float sn = std::sin (w0);
    const float alpha = sn / 2.0f * std::sqrt ((A + 1.0f / A) * (1.0f / slope - 1.0f) + 2.0f);
    const float beta = 2.0f * std::sqrt (A) * alpha;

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

void ShelfFilter::updateSettings (Kind kind, float newAmount, float newFrequency)
{
    if (slope != 1.0f || amount != newAmount || frequency != newFrequency)
    {
        slope = 1.0f;
        amount = newAmount;
        frequency = newFrequency;
        computeCoefficients (kind);
    }
}

float ShelfFilter::processSample (float x, float& x1, float& x2, float& y1, float& y2) const
{
    const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

void ShelfFilter::processStereo (float& left, float& right)
{
    left = processSample (left, x1Left, x2Left, y1Left, y2Left);
    right = processSample (right, x1Right, x2Right, y1Right, y2Right);
}

void ShelfFilter::clearState()
{
    x1Left = x2Left = x1Right = x2Right = 0.0f;
    y1Left = y2Left = y1Right = y2Right = 0.0f;
}
