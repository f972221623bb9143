// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/LinearSmoother.h"

#include <cmath>

LinearSmoother::LinearSmoother (float rampTimeAt44100, float initialValue)
    : rampTime (rampTimeAt44100), step (1.0f / rampTimeAt44100), current (initialValue)
{
}

void LinearSmoother::setHostRate (float hostRate)
{
    // Keeps the ramp's duration at any rate: at 88200 a ramp time of 200 becomes 400 samples, so
    // step falls from 1/200 to 1/400.
    step = 1.0f / (rampTime * hostRate / 44100.0f);
}
