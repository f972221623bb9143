// SPDX-License-Identifier: GPL-3.0-or-later
// How the browser shares out its room: lengths in proportion within limits, and two stacked areas
// by what their contents need.
#include "presets/BrowserLayoutRules.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
using Share = BrowserLayoutRules::Share;
constexpr int unlimited = std::numeric_limits<int>::max();

struct ProportionCase
{
    const char* name;
    int length;
    std::vector<Share> shares;
    std::vector<int> expected;
};

class ShareInProportion : public ::testing::TestWithParam<ProportionCase>
{
};

void PrintTo (const ProportionCase& c, std::ostream* out) { *out << c.name; }
} // namespace

TEST_P (ShareInProportion, KeepsTheProportionsWithinTheLimits)
{
    const auto widths = BrowserLayoutRules::shareInProportion (GetParam().length, GetParam().shares);
    EXPECT_EQ (widths, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, ShareInProportion,
    ::testing::Values (
        ProportionCase { "exact", 720, { { 400, 0, unlimited }, { 120, 0, unlimited }, { 200, 0, unlimited } }, { 400, 120, 200 } },
        ProportionCase { "shrunk", 360, { { 400, 0, unlimited }, { 120, 0, unlimited }, { 200, 0, unlimited } }, { 200, 60, 100 } },
        ProportionCase { "truncationLeftToTheLast", 100, { { 1, 0, unlimited }, { 1, 0, unlimited }, { 1, 0, unlimited } }, { 33, 33, 34 } },
        // A part held at its minimum leaves the rest to the others, still in proportion.
        ProportionCase { "minimumHeld", 262, { { 400, 68, 750 }, { 120, 65, 375 }, { 200, 102, 600 } }, { 95, 65, 102 } },
        ProportionCase { "minimumHeldOthersInProportion", 300, { { 100, 0, unlimited }, { 10, 100, unlimited }, { 100, 0, unlimited } }, { 100, 100, 100 } },
        // A part held at its maximum gives the rest to the others.
        ProportionCase { "maximumHeld", 2940, { { 400, 0, 1000 }, { 120, 0, 500 }, { 200, 0, 800 } }, { 1000, 500, 800 } },
        ProportionCase { "maximumHeldRestShared", 600, { { 100, 0, 100 }, { 100, 0, unlimited }, { 300, 0, unlimited } }, { 100, 125, 375 } },
        // Holding a minimum first can bring a part that was over its maximum back within it.
        ProportionCase { "minimumBeforeMaximum", 300, { { 1, 250, unlimited }, { 1, 0, 60 } }, { 250, 50 } },
        ProportionCase { "minimumsDoNotFit", 50, { { 1, 40, unlimited }, { 1, 30, unlimited } }, { 40, 30 } },
        ProportionCase { "nothingToShare", 0, { { 1, 0, unlimited }, { 2, 0, unlimited } }, { 0, 0 } }),
    [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST (ShareInProportion, FillsTheLengthWheneverTheLimitsAllow)
{
    for (int length = 0; length < 2000; length += 37)
    {
        const auto widths = BrowserLayoutRules::shareInProportion (length, { { 400, 0, 1000 }, { 120, 0, 500 }, { 200, 0, 800 } });
        EXPECT_EQ (std::accumulate (widths.begin(), widths.end(), 0), length) << length;
    }
}

TEST (FirstOfTwoByNeed, MeetsTheSmallerNeedAndSharesWhatIsLeft)
{
    struct Case
    {
        int space, first, second, expected;
    };

    const Case cases[] = {
        { 200, 25, 25, 100 },  // both fit: each its need and half the rest, as halves
        { 200, 150, 25, 162 }, // both fit: the many soundbanks get theirs, the rest is shared
        { 200, 25, 150, 37 },
        { 200, 180, 25, 175 }, // too much: the small need is met, the other takes the rest
        { 200, 25, 180, 25 },
        { 200, 300, 400, 100 }, // both over half: halves
        { 200, 100, 150, 100 }, // the first fits in half, the second takes the rest
        { 0, 25, 25, 0 },
        { -10, 25, 25, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (BrowserLayoutRules::firstOfTwoByNeed (c.space, c.first, c.second), c.expected)
            << c.space << " " << c.first << " " << c.second;
}
