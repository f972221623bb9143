// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <limits>
#include <vector>

// How the preset browser shares out the room of its fixed page: the table's columns, the text
// buttons along the bottom and the two chip areas. Pure arithmetic, so that the rules can be checked
// over many sizes without building a panel.
class BrowserLayoutRules
{
public:
    // One part of a length to share: its weight, and the least and most it may take.
    struct Share
    {
        double weight = 1.0;
        int minimum = 0;
        int maximum = std::numeric_limits<int>::max();
    };

    // Shares the length out in proportion to the weights, each part kept within its limits; the parts
    // add up to the length whenever the limits allow it. A part held at a limit leaves the rest to the
    // others, still in proportion. When even the minimums do not fit, every part gets its minimum.
    static std::vector<int> shareInProportion (int length, const std::vector<Share>& shares);

    // The first of two stacked areas, each wanting the height its content needs: when both needs fit,
    // each gets its need and half of what is left over; otherwise the smaller need is met as far as it
    // is at most half, and the other area takes the rest.
    static int firstOfTwoByNeed (int space, int firstNeed, int secondNeed);
};
