// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shelving biquad of the wet signal. Placeholder until the EQ lands.
struct ShelfFilter
{
    float sampleRate = 44100.0f;

    void setSampleRate (float newRate) { sampleRate = newRate; }
    void clearState() {}
};
