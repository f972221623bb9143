// SPDX-License-Identifier: GPL-3.0-or-later
#include "HostTest.h"

namespace
{
constexpr int bitsIndex = 5;
constexpr int volumeIndex = 0;

class StateTest : public HostTest, public ::testing::WithParamInterface<Deliverable>
{
protected:
    juce::File save (const std::vector<std::string>& settings)
    {
        const auto stateFile = files.file ("state.bin");
        std::vector<std::string> arguments { "state", GetParam().path };

        for (const auto& setting : settings)
            arguments.insert (arguments.end(), { "--set", setting });

        arguments.insert (arguments.end(), { "--save", stateFile.getFullPathName().toStdString() });

        const auto result = host.run (arguments);
        EXPECT_EQ (result.exitStatus, 0) << result.err;
        return stateFile;
    }

    juce::var load (const juce::File& stateFile)
    {
        const auto result = host.run ({ "state", GetParam().path, "--load", stateFile.getFullPathName().toStdString() });
        EXPECT_EQ (result.exitStatus, 0) << result.err;

        juce::var json;
        EXPECT_TRUE (juce::JSON::parse (juce::String (result.out), json).wasOk()) << result.out;
        return json;
    }
};

TEST_P (StateTest, SavedStateLoadsBackAndReportsTheParameters)
{
    const auto stateFile = save ({});

    ASSERT_TRUE (stateFile.existsAsFile());
    EXPECT_GT (stateFile.getSize(), 0);
    EXPECT_EQ (parameterList (load (stateFile))[bitsIndex]["name"].toString(), "Bits");
}

TEST_P (StateTest, SavedStateRestoresTheParametersSetBeforeSaving)
{
    const auto parameters = parameterList (load (save ({ "Bits=0.5", "Volume=0.25" })));

    ASSERT_TRUE (parameters.isArray());
    EXPECT_NEAR ((double) parameters[bitsIndex]["value"], 0.5, 1.0e-6);
    EXPECT_EQ (parameters[bitsIndex]["text"].toString(), "10");
    EXPECT_NEAR ((double) parameters[volumeIndex]["value"], 0.25, 1.0e-6);
    EXPECT_EQ (parameters[volumeIndex]["text"].toString(), "-60.00 dB");
}

INSTANTIATE_TEST_SUITE_P (Deliverables, StateTest, ::testing::ValuesIn (Deliverable::all()),
                          [] (const auto& info) { return info.param.format; });
} // namespace
