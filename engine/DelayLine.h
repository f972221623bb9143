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

    int size = 8000; // declared before the buffer, which is sized from it
    std::vector<float> buffer;
    int writeIndex = 0;
};
