// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

// Fixed-size circular delay for the dry path; the buffer exists from construction on.
class DelayLine
{
public:
    DelayLine();

    // Inline: both channels pass through a delay line on every host sample.
    float writeAndRead (float sample, int delay)
    {
        buffer[(std::size_t) writeIndex] = sample;

        int readIndex = writeIndex - delay;
        if (readIndex < 0)
            readIndex += size;

        const float delayed = buffer[(std::size_t) readIndex];

        if (++writeIndex == size)
            writeIndex = 0;

        return delayed;
    }
    void clear();

    int size = 8000; // declared before the buffer, which is sized from it
    std::vector<float> buffer;
    int writeIndex = 0;
};
