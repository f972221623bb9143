// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Windowed-sinc reconstruction. Placeholder until the interpolator lands.
class ZylSincInterpolator
{
public:
    void clearHistory() {}
};
