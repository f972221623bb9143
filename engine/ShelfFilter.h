// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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
    float x1Left = 0.0f, x2Left = 0.0f, x1Right = 0.0f, x2Right = 0.0f;
    float y1Left = 0.0f, y2Left = 0.0f, y1Right = 0.0f, y2Right = 0.0f;
    float slope = -1.0f; // -1 marks coefficients that were never computed for use
    float amount = 0.0f;
    float frequency = 100.0f;

    ShelfFilter();

    void setSampleRate (float newRate) { sampleRate = newRate; }

    // Recomputes the coefficients from gainDb, amount, slope, frequency and sampleRate.
    void computeCoefficients (Kind kind);

    // Takes the given settings and recomputes, unless they are already in force.
    void updateSettings (Kind kind, float newAmount, float newFrequency);

    void processStereo (float& left, float& right);
    void clearState();

private:
    float processSample (float x, float& x1, float& x2, float& y1, float& y2) const;
};
