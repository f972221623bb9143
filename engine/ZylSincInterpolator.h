// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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
