// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The emulated converter's rate that a "samplerate" parameter value v (0 to 1) stands for, in Hz:
// 500 at 0 to 48000 at 1, computed in float. The engine, the parameter's text and the reading of
// older presets all take it from here.
namespace ConverterRate
{
constexpr float lowestHz = 500.0f;
constexpr float spanHz = 47500.0f;

inline float hertzFor (float v)
{
    return spanHz * v + lowestHz;
}
} // namespace ConverterRate
