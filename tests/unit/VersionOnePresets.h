// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Version-1 presets stored the sample rate as 1000 Hz + 43100 Hz * v, today's knob is 500 Hz + 47500 Hz * v:
// a stored full-scale rate of 1.0 loads as this value, computed the same way in float.
inline constexpr float versionOneFullScaleRateLoaded = (1.0f * 43100.0f + 1000.0f - 500.0f) / 47500.0f;
