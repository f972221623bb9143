// SPDX-License-Identifier: GPL-3.0-or-later
// Preset loads and undo through the editor of the built plug-ins with audio running, as a user
// clicks them. A VST3 host hands every value the plug-in reports back to it in a later audio block,
// so a load that reported values on the way to its own could end, now and then, on one of them;
// many sessions at once, each loading the machine for the others, make that now and then show.
// A knob's gesture left open by an editor closed mid-drag must not make the undo history grow with
// every change the host automates afterwards.
#include "EditorSessionFixtures.h"

#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr int ownParameters = 21;
constexpr int concurrentSessions = 12;

const std::string nextPresetArrow = "273,19";
const std::string previousPresetArrow = "27,19";
const std::string undoIcon = "370,18";
const std::string volumeKnob = "450,306";

// Two version-1 presets: the rate and the jitter they store are migrated on loading.
const char* const versionOnePresetA = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<ZYL-Krin version=\"1\" volume=\"0.5\" samplerate=\"0.2\" jitter=\"0.3\""
                                      " drive=\"0.1\" mulaw=\"1.0\"><midimap/></ZYL-Krin>\n";
const char* const versionOnePresetB = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<ZYL-Krin version=\"1\" volume=\"0.25\" samplerate=\"1.0\" jitter=\"0.5\""
                                      " drive=\"0.75\" bits=\"0.4\"><midimap/></ZYL-Krin>\n";

// One editor session with a home folder and an X server of its own.
struct Session
{
    explicit Session (const std::vector<std::string>& editorArguments) : arguments (editorArguments) {}

    juce::File presetFolder() const { return home.file (".orvumark/ZYL-Krin/presets"); }

    void run() { result = HostProcess (home.getFolder()).run (arguments, { { "DISPLAY", display.name() } }); }

    TemporaryFolder home;
    VirtualDisplay display;
    std::vector<std::string> arguments;
    HostProcess::Result result;
};

std::vector<std::string> repeated (int times, std::initializer_list<std::string> steps)
{
    std::vector<std::string> arguments;

    for (int i = 0; i < times; ++i)
        arguments.insert (arguments.end(), steps.begin(), steps.end());

    return arguments;
}

std::vector<std::string> joined (std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert (first.end(), second.begin(), second.end());
    return first;
}

class PresetLoadAndUndoSessionTest : public EditorSessionTest
{
protected:
    // Sessions made by prepare, all running at once; each fails the test on its own when it ends
    // on other values than expected.
    template <typename Prepare>
    void runConcurrentSessions (const std::vector<std::string>& steps, Prepare&& prepare,
                                const std::vector<double>& expected)
    {
        std::vector<std::unique_ptr<Session>> sessions;

        for (int i = 0; i < concurrentSessions; ++i)
        {
            sessions.push_back (std::make_unique<Session> (editorCommand (GetParam(), steps)));
            prepare (*sessions.back());
        }

        std::vector<std::thread> threads;

        for (auto& session : sessions)
            threads.emplace_back ([&session] { session->run(); });

        for (auto& thread : threads)
            thread.join();

        for (size_t i = 0; i < sessions.size(); ++i)
        {
            SCOPED_TRACE ("session " + std::to_string (i));
            expectValues (parseJson (sessions[i]->result), expected);
        }
    }

    static std::vector<double> ownValues (const juce::var& json)
    {
        const auto parameters = parameterList (json);
        std::vector<double> values;

        for (int i = 0; i < ownParameters && i < parameters.size(); ++i)
            values.push_back ((double) parameters[i]["value"]);

        return values;
    }

    static void expectValues (const juce::var& json, const std::vector<double>& expected)
    {
        const auto values = ownValues (json);
        ASSERT_EQ (values.size(), expected.size());

        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR (values[i], expected[i], 1.0e-6) << parameterList (json)[(int) i]["name"].toString();
    }
};

TEST_P (PresetLoadAndUndoSessionTest, FourteenLoadsByTheArrowThenFourteenUndosEndOnTheDefaults)
{
    const auto defaults = ownValues (info (GetParam()));
    const auto steps = joined (repeated (14, { "--click", nextPresetArrow }), repeated (14, { "--click", undoIcon }));

    runConcurrentSessions (
        steps, [] (Session&) {}, defaults);
}

TEST_P (PresetLoadAndUndoSessionTest, LoadsOfVersionOnePresetsUndoneToTheFirstEndOnItsMigratedValues)
{
    // The start-up preset is loaded before any host hears of a parameter: the values A loads as.
    const auto startUpFolder = home.file (".orvumark/ZYL-Krin/presets/Old");
    ASSERT_TRUE (startUpFolder.createDirectory());
    ASSERT_TRUE (startUpFolder.getChildFile ("default.zylkrin").replaceWithText (versionOnePresetA));
    const auto loadedA = ownValues (info (GetParam()));
    ASSERT_EQ (loadedA.size(), (size_t) ownParameters);
    ASSERT_NEAR (loadedA[1], (0.2 * 43100.0 + 500.0) / 47500.0, 1.0e-6);
    ASSERT_NEAR (loadedA[10], 0.03, 1.0e-6);

    // A, B, then back and forth: twenty loads, each of them one step, and nineteen steps back to A.
    const auto loads = joined (repeated (2, { "--click", nextPresetArrow }),
                               repeated (9, { "--click", previousPresetArrow, "--click", nextPresetArrow }));
    const auto steps = joined (loads, repeated (19, { "--click", undoIcon }));

    const auto layOutPresets = [] (Session& session) {
        const auto folder = session.presetFolder().getChildFile ("Old");
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (folder.getChildFile ("A.zylkrin").replaceWithText (versionOnePresetA));
        ASSERT_TRUE (folder.getChildFile ("B.zylkrin").replaceWithText (versionOnePresetB));
    };

    runConcurrentSessions (steps, layOutPresets, loadedA);
}

TEST_P (PresetLoadAndUndoSessionTest, AnEditorClosedMidDragLeavesNoUndoStepGrowingUnderAutomation)
{
    // Without the gesture's end, every automated change would join its undo step: about a kilobyte
    // a round, half a megabyte over the 500 rounds measured.
    const auto json = session ({ "--hold", volumeKnob + ",450,270", "--reopen", "1", "--drag", volumeKnob + ",450,280",
                                 "--automate", "1000" });

    ASSERT_TRUE (json.hasProperty ("automationHeapGrowth"));
    EXPECT_LT ((int) json["automationHeapGrowth"], 64 * 1024);
}

INSTANTIATE_TEST_SUITE_P (Deliverables, PresetLoadAndUndoSessionTest, ::testing::ValuesIn (Deliverable::all()),
                          [] (const auto& paramInfo) { return paramInfo.param.format; });
} // namespace
