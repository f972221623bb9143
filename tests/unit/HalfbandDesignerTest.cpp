// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/HalfbandDesigner.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A coefficient count, a transition bandwidth, and the coefficients the designer must reproduce
// for them.
struct DesignCase
{
    int numCoefs;
    double transitionBandwidth;
    std::vector<double> expected;
};

class HalfbandDesignerCheckValues : public ::testing::TestWithParam<DesignCase>
{
};

TEST_P (HalfbandDesignerCheckValues, MatchesPublishedDesign)
{
    const auto& design = GetParam();
    // Room for up to 16 coefficients, more than any count these tests ask for.
    double coefs[16];
    HalfbandDesigner::computeCoefficients (coefs, design.numCoefs, design.transitionBandwidth);

    // Each coefficient must match to within 1e-10.
    for (size_t i = 0; i < design.expected.size(); ++i)
        EXPECT_NEAR (coefs[i], design.expected[i], 1e-10) << "coefficient " << i;
}

// The same transition bandwidth, 0.25, with 4 and with 2 coefficients.
INSTANTIATE_TEST_SUITE_P (Designs, HalfbandDesignerCheckValues,
                          ::testing::Values (DesignCase { 4, 0.25, { 0.0424547099, 0.1707398505, 0.3933198932, 0.7457135887 } },
                                             DesignCase { 2, 0.25, { 0.1380249941, 0.5846832575 } }));

// Across every pairing of count and transition bandwidth, each coefficient must lie strictly
// between 0 and 1 and exceed the one before it.
TEST (HalfbandDesigner, CoefficientsAscendWithinTheUnitInterval)
{
    for (int numCoefs : { 1, 2, 3, 4, 6, 8, 12 })
        for (double tbw : { 0.01, 0.05, 0.1, 0.25, 0.4 })
        {
            double coefs[16];
            HalfbandDesigner::computeCoefficients (coefs, numCoefs, tbw);
            for (int i = 0; i < numCoefs; ++i)
            {
                EXPECT_GT (coefs[i], 0.0);
                EXPECT_LT (coefs[i], 1.0);
                if (i > 0)
                {
                    EXPECT_GT (coefs[i], coefs[i - 1]);
                }
            }
        }
}

TEST (HalfbandDesigner, MoreCoefficientsOrWiderTransitionGiveMoreAttenuation)
{
    // Doubling the count at a fixed bandwidth must raise the attenuation. So must widening the
    // transition from 0.1 to 0.3 at 4 coefficients. Even 2 coefficients at 0.25 must give over 30.
    EXPECT_GT (HalfbandDesigner::computeAttenuation (4, 0.25), HalfbandDesigner::computeAttenuation (2, 0.25));
    EXPECT_GT (HalfbandDesigner::computeAttenuation (4, 0.3), HalfbandDesigner::computeAttenuation (4, 0.1));
    EXPECT_GT (HalfbandDesigner::computeAttenuation (2, 0.25), 30.0);
}
} // namespace
