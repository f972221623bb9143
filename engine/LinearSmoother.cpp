// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/LinearSmoother.h"

#include <cmath>

LinearSmoother::LinearSmoother (float rampTimeAt44100, float initialValue)
    : rampTime (rampTimeAt44100), step (1.0f / rampTimeAt44100), current (initialValue)
{
}

void LinearSmoother::advance (float target)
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

void LinearSmoother::setHostRate (float hostRate)
{
    step = 1.0f / (rampTime * hostRate / 44100.0f);
}
