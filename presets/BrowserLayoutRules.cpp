// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/BrowserLayoutRules.h"

#include <algorithm>
#include <cmath>

std::vector<int> BrowserLayoutRules::shareInProportion (int length, const std::vector<Share>& shares)
{
    const auto count = shares.size();
    std::vector<double> widths (count, 0.0);
    std::vector<bool> held (count, false);

    // Each round holds at least one more part at a limit, or ends.
    for (size_t round = 0; round <= count; ++round)
    {
        double freeLength = (double) length;
        double freeWeight = 0.0;

        for (size_t i = 0; i < count; ++i)
        {
            if (held[i])
                freeLength -= widths[i];
            else
                freeWeight += shares[i].weight;
        }

        if (freeWeight <= 0.0)
            break;

        const double perWeight = std::max (0.0, freeLength) / freeWeight;

        // Parts below their minimum are held first: holding them shrinks everyone else's share, which
        // may bring a part that was above its maximum back within it.
        const auto holdWhere = [&] (auto isOutside, auto limitOf) {
            bool heldAny = false;

            for (size_t i = 0; i < count; ++i)
            {
                if (! held[i] && isOutside (i, shares[i].weight * perWeight))
                {
                    widths[i] = (double) limitOf (i);
                    held[i] = heldAny = true;
                }
            }

            return heldAny;
        };

        const bool heldMore = holdWhere ([&] (size_t i, double width) { return width < (double) shares[i].minimum; },
                                         [&] (size_t i) { return shares[i].minimum; })
                              || holdWhere ([&] (size_t i, double width) { return width > (double) shares[i].maximum; },
                                            [&] (size_t i) { return shares[i].maximum; });

        for (size_t i = 0; i < count; ++i)
            if (! held[i])
                widths[i] = shares[i].weight * perWeight;

        if (! heldMore)
            break;
    }

    // Whole pixels; what truncation leaves goes to the last part that is not held at a limit.
    std::vector<int> result (count, 0);
    int used = 0;
    size_t lastFree = count;

    for (size_t i = 0; i < count; ++i)
    {
        result[i] = (int) std::floor (widths[i]);
        used += result[i];

        if (! held[i])
            lastFree = i;
    }

    if (lastFree < count && used < length)
        result[lastFree] += length - used;

    return result;
}

int BrowserLayoutRules::firstOfTwoByNeed (int space, int firstNeed, int secondNeed)
{
    space = space > 0 ? space : 0;

    if (firstNeed + secondNeed <= space)
        return firstNeed + (space - firstNeed - secondNeed) / 2;

    const int half = space / 2;

    if (firstNeed <= half)
        return firstNeed;

    if (secondNeed <= half)
        return space - secondNeed;

    return half;
}
