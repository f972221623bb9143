// SPDX-License-Identifier: GPL-3.0-or-later
// What the plug-in tells its host about changed values. A state that the host itself restores (a
// VST2 chunk, a VST3 component state, a CLAP state load) is the host's own: reported back as
// automation, edits or a request to rescan, it would mark a session that the host has just opened as
// changed. A preset that the user loads in the editor is the user's change, and the host must learn
// its values.
#include "EditorSessionFixtures.h"

namespace
{
constexpr int bitsIndex = 5;
constexpr int ownParameters = 21;

const std::string rightArrow = "273,19";
const std::string presetBarMiddle = "150,19";
const std::string secondPresetInTheMenu = "100,96";

class StateRestoreReportTest : public HostTest, public ::testing::WithParamInterface<Deliverable>
{
};

TEST_P (StateRestoreReportTest, RestoredStateIsNotReportedBackAndTheHostReadsItsValues)
{
    const auto stateFile = saveState (GetParam().path, { "Bits=0.5", "Volume=0.25" });
    const auto json = loadState (GetParam().path, stateFile);
    ASSERT_TRUE (parameterList (json).isArray());

    EXPECT_EQ ((int) json["reportedChanges"]["values"], 0);
    EXPECT_EQ ((int) json["reportedChanges"]["rescans"], 0);
    EXPECT_NEAR ((double) parameterList (json)[bitsIndex]["value"], 0.5, 1.0e-6);
    EXPECT_NEAR ((double) parameterList (json)[volumeIndex]["value"], 0.25, 1.0e-6);
}

struct PresetLoad
{
    std::string description;
    std::vector<std::string> steps;
};

const PresetLoad presetLoads[] = {
    { "Arrow", { "--click", rightArrow } },
    { "Menu", { "--click", presetBarMiddle, "--wait", "300", "--click", secondPresetInTheMenu } },
};

class PresetLoadReportTest : public PresetBarSessionTest
{
};

TEST_P (PresetLoadReportTest, EveryValueOfAPresetTheUserLoadsIsReported)
{
    makeOwnPresets();

    for (const auto& load : presetLoads)
    {
        SCOPED_TRACE (load.description);
        const auto json = session (load.steps);
        ASSERT_TRUE (parameterList (json).isArray());

        EXPECT_NE (valueOf (json, volumeIndex), volumeDefault) << "no preset was loaded";
        EXPECT_GE ((int) json["reportedChanges"]["values"], ownParameters);
    }
}

INSTANTIATE_TEST_SUITE_P (Deliverables, StateRestoreReportTest, ::testing::ValuesIn (Deliverable::all()),
                          [] (const auto& paramInfo) { return paramInfo.param.format; });

INSTANTIATE_TEST_SUITE_P (Deliverables, PresetLoadReportTest, ::testing::ValuesIn (Deliverable::all()),
                          [] (const auto& paramInfo) { return paramInfo.param.format; });
} // namespace
