// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// State of the mu-law delta coder: each channel's reconstruction in units of 1/8192 of full scale.
struct MuLawDeltaCoder
{
    std::int32_t accumulatorLeft = 0;
    std::int32_t accumulatorRight = 0;

    void reset() { accumulatorLeft = accumulatorRight = 0; }
};
