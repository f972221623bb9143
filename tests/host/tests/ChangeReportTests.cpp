// SPDX-License-Identifier: GPL-3.0-or-later
// What the plug-in tells its host about changed values. A state that the host itself restores (a
// VST2 chunk, a VST3 component state, a CLAP state load) is the host's own: reported back as
// automation, edits or a request to rescan, it would mark a session that the host has just opened as
// changed. A preset that the user loads in the editor is the user's change, and the host must learn
// its values. A change of the state that no value shows (the MIDI controller map cleared, a preset
// loaded while the host does not process) is reported as a change of the state, which a host takes
// as reason to mark its session as changed.
#include "EditorSessionFixtures.h"

namespace
{
constexpr int bitsIndex = 5;
constexpr int ownParameters = 21;

const std::string rightArrow = "273,19";
const std::string presetBarMiddle = "150,19";
const std::string secondPresetInTheMenu = "100,96";
const std::string clearButton = "553,19";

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

// The user's changes of the state are reported as such, a state that the host restores is not.
struct StateChange
{
    std::string description;
    enum class Kind
    {
        clearOfAFilledMap,
        presetLoadedWithTheArrow,
        hostStateLoaded
    } kind;
    bool reported;
};

const StateChange stateChanges[] = {
    { "CLEAR of a filled controller map", StateChange::Kind::clearOfAFilledMap, true },
    { "a preset loaded with the right arrow", StateChange::Kind::presetLoadedWithTheArrow, true },
    { "a host state with a controller map, loaded by the host", StateChange::Kind::hostStateLoaded, false },
};

class StateChangeReportTest : public PresetBarSessionTest
{
protected:
    juce::File defaultPreset() const { return presetFolder().getChildFile ("default.zylkrin"); }

    void writeDefaultPresetWithAMap()
    {
        ASSERT_TRUE (presetFolder().createDirectory());
        ASSERT_TRUE (defaultPreset().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZYL-Krin version=\"3\">"
                                                      "<midimap><map param=\"volume\" controllernumber=\"1\"/></midimap>"
                                                      "</ZYL-Krin>\n"));
    }

    // Each case starts from a preset folder of its own.
    juce::var reportsOf (StateChange::Kind kind)
    {
        presetFolder().deleteRecursively();

        switch (kind)
        {
            case StateChange::Kind::clearOfAFilledMap:
                writeDefaultPresetWithAMap();
                return session ({ "--click", clearButton });

            case StateChange::Kind::presetLoadedWithTheArrow:
                makeOwnPresets();
                return session ({ "--click", rightArrow });

            case StateChange::Kind::hostStateLoaded:
            {
                // Saved with the map the start-up preset brings, loaded into an instance without it.
                writeDefaultPresetWithAMap();
                const auto stateFile = saveState (GetParam().path, {});
                presetFolder().deleteRecursively();
                return loadState (GetParam().path, stateFile);
            }
        }

        return {};
    }
};

TEST_P (StateChangeReportTest, TheUsersChangesOfTheStateAreReportedAndTheHostsRestoreIsNot)
{
    for (const auto& change : stateChanges)
    {
        SCOPED_TRACE (change.description);
        const auto json = reportsOf (change.kind);
        ASSERT_TRUE (json["reportedChanges"].isObject());

        const int reported = (int) json["reportedChanges"]["stateChanges"];

        if (change.reported)
            EXPECT_GE (reported, 1);
        else
            EXPECT_EQ (reported, 0);
    }
}

INSTANTIATE_TEST_SUITE_P (Deliverables, StateChangeReportTest, ::testing::ValuesIn (Deliverable::all()),
                          [] (const auto& paramInfo) { return paramInfo.param.format; });

INSTANTIATE_TEST_SUITE_P (Deliverables, StateRestoreReportTest, ::testing::ValuesIn (Deliverable::all()),
                          [] (const auto& paramInfo) { return paramInfo.param.format; });

INSTANTIATE_TEST_SUITE_P (Deliverables, PresetLoadReportTest, ::testing::ValuesIn (Deliverable::all()),
                          [] (const auto& paramInfo) { return paramInfo.param.format; });
} // namespace
