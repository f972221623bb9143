// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Low-pass filter of the anti-alias and reconstruction stages. Pass-through until the filter lands.
class Chebyshev
{
public:
    void clearState() {}
};
