// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/DelayLine.h"

#include <algorithm>

// The buffer holds size + 1 zeros; writeAndRead only ever indexes below size.
DelayLine::DelayLine()
    : buffer ((size_t) size + 1, 0.0f)
{
}

void DelayLine::clear()
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
}
