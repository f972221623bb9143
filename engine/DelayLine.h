// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

// Fixed-size circular delay for the dry path; the buffer exists from construction on.
class DelayLine
{
public:
    DelayLine();

    float writeAndRead (float sample, int delay);
    void clear();

    std::vector<float> buffer;
    int size = 8000;
    int writeIndex = 0;
};
