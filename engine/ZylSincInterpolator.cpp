// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ZylSincInterpolator.h"

#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;

// Low-pass at 0.83 of the converter's Nyquist frequency, leaving room for the window's skirt.
constexpr float sincCutoff = 0.83f;
constexpr float outputGain = 0.24f;
} // namespace

ZylSincInterpolator::ZylSincInterpolator()
    : sincTable (new float[tableSize + 1]),
      windowTable (new float[tableSize + 1])
{
    buildTables();
    clearHistory();
}

ZylSincInterpolator::~ZylSincInterpolator()
{
    delete[] sincTable;
    delete[] windowTable;
}

float ZylSincInterpolator::quantiseTo16Bit (float value)
{
    return (float) (int) (value * 65534.0f + 0.5f) / 65534.0f;
}

void ZylSincInterpolator::buildTables()
{
    const float last = (float) (tableSize - 1);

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

        sincTable[j] = quantiseTo16Bit (sinc);
        windowTable[j] = quantiseTo16Bit ((float) window);
    }

    sincTable[tableSize] = 0.0f;
    windowTable[tableSize] = 0.0f;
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

float ZylSincInterpolator::evaluate (const float* history, float frac) const
{
    float sum = 0.0f;
    for (int k = 0; k < numTaps; ++k)
    {
        const float distance = (float) (k + 1) - frac;
        const float position = distance * (float) tableResolution;
        const int whole = (int) position;
        const float f = position - (float) whole;
        const int i = whole < tableSize - 2 ? whole : tableSize - 2;

        const float sinc = sincTable[i] + (sincTable[i + 1] - sincTable[i]) * f;
        const float window = windowTable[i] + (windowTable[i + 1] - windowTable[i]) * f;
        sum += sinc * window * history[k];
    }
    return outputGain * sum;
}

void ZylSincInterpolator::interpolateStereo (float frac, float& left, float& right) const
{
    left = evaluate (historyLeft, frac);
    right = evaluate (historyRight, frac);
}

float ZylSincInterpolator::interpolate (float frac) const
{
    return evaluate (historyLeft, frac);
}

void ZylSincInterpolator::clearHistory()
{
    for (int k = 0; k < numTaps; ++k)
        historyLeft[k] = historyRight[k] = 0.0f;
}
