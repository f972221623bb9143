// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>

// Moves a value toward its target by a fixed step per host sample, so that gains and rates ramp
// linearly instead of jumping. A ramp never overshoots; its last step may be shorter than `step`.
class LinearSmoother
{
public:
    LinearSmoother (float rampTimeAt44100, float initialValue);

    // Inline: several smoothers advance on every host sample.
    void advance (float target)
    {
        if (current == target)
            return;

        if (current < target)
        {
            current += step;

            if (current > target)
                current -= step;
        }
        else
        {
            current -= step;
        }

        if (std::abs (current - target) <= step)
            current = target;
    }
    void setHostRate (float hostRate);

    float rampTime;
    float step;
    float current;
};
