// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Moves a value toward its target by a fixed step per host sample, so that gains and rates ramp
// linearly instead of jumping. A ramp never overshoots; its last step may be shorter than `step`.
class LinearSmoother
{
public:
    LinearSmoother (float rampTimeAt44100, float initialValue);

    void advance (float target);
    void setHostRate (float hostRate);

    float rampTime;
    float step;
    float current;
};
