// SPDX-License-Identifier: GPL-3.0-or-later
#include "HostTest.h"

namespace
{
constexpr int bitsIndex = 5;
constexpr int volumeIndex = 0;

class StateTest : public HostTest, public ::testing::WithParamInterface<Deliverable>
{
};

TEST_P (StateTest, SavedStateLoadsBackAndReportsTheParameters)
{
    const auto stateFile = saveState (GetParam().path, {});

    ASSERT_TRUE (stateFile.existsAsFile());
    EXPECT_GT (stateFile.getSize(), 0);
    EXPECT_EQ (parameterList (loadState (GetParam().path, stateFile))[bitsIndex]["name"].toString(), "Bits");
}

TEST_P (StateTest, SavedStateRestoresTheParametersSetBeforeSaving)
{
    const auto stateFile = saveState (GetParam().path, { "Bits=0.5", "Volume=0.25" });
    const auto parameters = parameterList (loadState (GetParam().path, stateFile));

    ASSERT_TRUE (parameters.isArray());
    EXPECT_NEAR ((double) parameters[bitsIndex]["value"], 0.5, 1.0e-6);
    EXPECT_EQ (parameters[bitsIndex]["text"].toString(), "10");
    EXPECT_NEAR ((double) parameters[volumeIndex]["value"], 0.25, 1.0e-6);
    EXPECT_EQ (parameters[volumeIndex]["text"].toString(), "-60.00 dB");
}

INSTANTIATE_TEST_SUITE_P (Deliverables, StateTest, ::testing::ValuesIn (Deliverable::all()),
                          [] (const auto& info) { return info.param.format; });
} // namespace
