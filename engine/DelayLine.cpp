// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/DelayLine.h"

#include <algorithm>

DelayLine::DelayLine()
    : buffer ((size_t) size + 1, 0.0f)
{
}

float DelayLine::writeAndRead (float sample, int delay)
{
    buffer[(size_t) writeIndex] = sample;

    int readIndex = writeIndex - delay;
    if (readIndex < 0)
        readIndex += size;

    const float delayed = buffer[(size_t) readIndex];

    if (++writeIndex == size)
        writeIndex = 0;

    return delayed;
}

void DelayLine::clear()
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
}
