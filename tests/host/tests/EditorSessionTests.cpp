// SPDX-License-Identifier: GPL-3.0-or-later
#include "HostTest.h"
#include "VirtualDisplay.h"

#include <juce_graphics/juce_graphics.h>

#include <set>

namespace
{
constexpr int volumeIndex = 0;

int colourCount (const juce::Image& picture)
{
    std::set<juce::uint32> colours;

    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            colours.insert (picture.getPixelAt (x, y).getARGB());

    return (int) colours.size();
}

// Every session runs on an X server of the test's own (see VirtualDisplay).
class EditorSessionTest : public HostTest, public ::testing::WithParamInterface<Deliverable>
{
protected:
    HostProcess::Result runSession (const std::vector<std::string>& steps, const HostProcess::Environment& environment)
    {
        std::vector<std::string> arguments { "editor", GetParam().path };
        arguments.insert (arguments.end(), steps.begin(), steps.end());
        return host.run (arguments, environment);
    }

    HostProcess::Result runSession (const std::vector<std::string>& steps)
    {
        return runSession (steps, { { "DISPLAY", display.name() } });
    }

    // The session's JSON; fails the test when the session fails.
    juce::var session (const std::vector<std::string>& steps)
    {
        const auto result = runSession (steps);
        EXPECT_EQ (result.exitStatus, 0) << result.err;

        juce::var json;
        const auto parsed = juce::JSON::parse (juce::String (result.out), json);
        EXPECT_TRUE (parsed.wasOk()) << parsed.getErrorMessage() << "\n" << result.out;
        return json;
    }

    std::string path (const char* name) const { return files.file (name).getFullPathName().toStdString(); }

    VirtualDisplay display;
};

TEST_P (EditorSessionTest, ReportsTheEditorSizeTheProgramAndTheParametersAsInfoListsThem)
{
    const auto json = session ({ "--set", "Volume=0.25" });
    const auto listed = parameterList (info (GetParam()));
    const auto parameters = parameterList (json);

    EXPECT_GT ((int) json["editorWidth"], 0);
    EXPECT_GT ((int) json["editorHeight"], 0);
    EXPECT_TRUE (json["programName"].isString());

    ASSERT_TRUE (parameters.isArray());
    ASSERT_EQ (parameters.size(), listed.size());

    for (int i = 0; i < parameters.size(); ++i)
        for (auto* key : { "index", "id", "name", "default" })
            EXPECT_EQ (parameters[i][key], listed[i][key]) << key << " of parameter " << i;

    EXPECT_NEAR ((double) parameters[volumeIndex]["value"], 0.25, 1.0e-6);
    EXPECT_EQ (parameters[volumeIndex]["text"].toString(), "-60.00 dB");
}

TEST_P (EditorSessionTest, SnapshotIsAPictureOfTheWholeEditor)
{
    const auto json = session ({ "--snapshot", path ("editor.png") });
    const auto picture = juce::ImageFileFormat::loadFrom (files.file ("editor.png"));

    ASSERT_TRUE (picture.isValid());
    EXPECT_EQ (picture.getWidth(), (int) json["editorWidth"]);
    EXPECT_EQ (picture.getHeight(), (int) json["editorHeight"]);

    // Something is drawn: a picture of the bare screen would be one colour throughout.
    EXPECT_GT (colourCount (picture), 2);
}

TEST_P (EditorSessionTest, TwentyReopeningsWhileAudioRunsEndCleanly)
{
    const auto result = runSession ({ "--reopen", "20", "--wait", "100" });

    ASSERT_EQ (result.exitStatus, 0) << result.err;
    EXPECT_TRUE (juce::JSON::parse (juce::String (result.out)).isObject()) << result.out;

    const auto log = juce::String (result.err);
    int closings = 0;

    for (const auto& line : juce::StringArray::fromLines (log))
        closings += line.startsWith ("zylkrin-host: closed the editor:") ? 1 : 0;

    EXPECT_EQ (closings, 20) << result.err;
    EXPECT_FALSE (log.contains ("Leaked objects")) << result.err;
    EXPECT_FALSE (log.contains ("JUCE Assertion")) << result.err;
}

TEST_P (EditorSessionTest, WithoutADisplayItFailsWithAMessage)
{
    const auto result = runSession ({ "--click", "10,10" }, { { "DISPLAY", std::nullopt } });

    EXPECT_NE (result.exitStatus, 0);
    EXPECT_NE (result.err.find ("zylkrin-host: no X display"), std::string::npos) << result.err;
    EXPECT_TRUE (result.out.empty()) << result.out;
}

struct FailingStep
{
    std::string description;
    std::vector<std::string> steps;
};

std::ostream& operator<< (std::ostream& stream, const FailingStep& step)
{
    return stream << step.description;
}

const FailingStep failingSteps[] = {
    { "UnknownParameter", { "--set", "Loudness=0.5" } },
    { "CharacterNoKeyTypes", { "--type", "\xe6\xbc\xa2" } },
    { "SnapshotIntoAMissingFolder", { "--snapshot", "/nonexistent/folder/editor.png" } },
};

using FailureCase = std::tuple<Deliverable, FailingStep>;

class EditorStepFailureTest : public HostTest, public ::testing::WithParamInterface<FailureCase>
{
protected:
    VirtualDisplay display;
};

TEST_P (EditorStepFailureTest, FailsWithAMessageAndPrintsNoResult)
{
    std::vector<std::string> arguments { "editor", std::get<0> (GetParam()).path };
    const auto& steps = std::get<1> (GetParam()).steps;
    arguments.insert (arguments.end(), steps.begin(), steps.end());

    const auto result = host.run (arguments, { { "DISPLAY", display.name() } });

    EXPECT_NE (result.exitStatus, 0);
    EXPECT_NE (result.err.find ("zylkrin-host: "), std::string::npos) << result.err;
    EXPECT_TRUE (result.out.empty()) << result.out;
}

INSTANTIATE_TEST_SUITE_P (Deliverables, EditorSessionTest, ::testing::ValuesIn (Deliverable::all()),
                          [] (const auto& info) { return info.param.format; });

INSTANTIATE_TEST_SUITE_P (Deliverables, EditorStepFailureTest,
                          ::testing::Combine (::testing::ValuesIn (Deliverable::all()), ::testing::ValuesIn (failingSteps)),
                          [] (const auto& info)
                          {
                              return std::get<0> (info.param).format + "_" + std::get<1> (info.param).description;
                          });
} // namespace
