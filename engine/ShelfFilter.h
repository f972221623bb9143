// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <xmmintrin.h>

// Stereo shelving biquad (the Audio EQ Cookbook's high and low shelves), direct form I.
// The gain swings from -gainDb at amount 0 through flat at 0.5 to +gainDb at amount 1.
struct ShelfFilter
{
    enum class Kind
    {
        high,
        low
    };

    int gainDb = 12;
    float sampleRate = 44100.0f;
    float a1, a2, b0, b1, b2;
    // The last two inputs and outputs, left channel in lane 0 and right channel in lane 1.
    __m128 x1 = _mm_setzero_ps(), x2 = _mm_setzero_ps(), y1 = _mm_setzero_ps(), y2 = _mm_setzero_ps();
    float slope = -1.0f; // -1 marks coefficients that were never computed for use
    float amount = 0.0f;
    float frequency = 100.0f;

    ShelfFilter();

    void setSampleRate (float newRate) { sampleRate = newRate; }

    // Recomputes the coefficients from gainDb, amount, slope, frequency and sampleRate.
    void computeCoefficients (Kind kind);

    // Takes the given settings and recomputes, unless they are already in force. Inline: the
    // check runs on every sample.
    void updateSettings (Kind kind, float newAmount, float newFrequency)
    {
        if (slope != 1.0f || amount != newAmount || frequency != newFrequency)
            applySettings (kind, newAmount, newFrequency);
    }
    void applySettings (Kind kind, float newAmount, float newFrequency);

    // Both channels at once, left in lane 0 and right in lane 1, each lane with exactly the
    // operations of a single-channel biquad. Lanes 2 and 3 carry along and are of no use.
    __m128 processStereo (__m128 x)
    {
        const __m128 y = _mm_sub_ps (_mm_sub_ps (_mm_add_ps (_mm_add_ps (_mm_mul_ps (_mm_set1_ps (b0), x),
                                                                         _mm_mul_ps (_mm_set1_ps (b1), x1)),
                                                             _mm_mul_ps (_mm_set1_ps (b2), x2)),
                                                 _mm_mul_ps (_mm_set1_ps (a1), y1)),
                                     _mm_mul_ps (_mm_set1_ps (a2), y2));
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    void clearState();
};
