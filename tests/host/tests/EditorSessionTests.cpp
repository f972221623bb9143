// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorSessionFixtures.h"

namespace
{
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
    const auto result = host.run (editorCommand (std::get<0> (GetParam()), std::get<1> (GetParam()).steps),
                                  { { "DISPLAY", display.name() } });

    EXPECT_NE (result.exitStatus, 0);
    EXPECT_NE (result.err.find ("zylkrin-host: "), std::string::npos) << result.err;
    EXPECT_TRUE (result.out.empty()) << result.out;
}

//==============================================================================
// The editor's own page, driven as a user would drive it. Places are in the page's 602 x 472
// design, which the editor shows unscaled at the default scale of 1.
constexpr int mulawIndex = 3;
constexpr int reconstructionModeIndex = 7;
constexpr int volumeKnobIndex = volumeIndex;
constexpr int drywetIndex = 15;
constexpr int oversamplingIndex = 19;

const std::string mulawSwitch = "328,72";
const std::string oversamplingSwitch = "524,72";
const std::string volumeKnob = "450,306";
const std::string drywetValueBox = "538,266";
const std::string modeSelector = "64,272";
// The selector's list opens below it, one 30-pixel row per mode: HOLD, VARIABLE, LINEAR, SINC-8.
const std::string linearInTheModeList = "60,365";

TEST_P (EditorPageTest, OpensAtTheStoredScale)
{
    storeScale ("1.5");
    const auto json = session ({});

    EXPECT_EQ ((int) json["editorWidth"], 903);
    EXPECT_EQ ((int) json["editorHeight"], 708);
    EXPECT_DOUBLE_EQ (storedScale(), 1.5);
}

TEST_P (EditorPageTest, HostResizeStoresTheScale)
{
    const auto json = session ({ "--resize", "903x708" });

    EXPECT_EQ ((int) json["editorWidth"], 903);
    EXPECT_EQ ((int) json["editorHeight"], 708);
    EXPECT_DOUBLE_EQ (storedScale(), 1.5);
}

TEST_P (EditorPageTest, HostResizeOutOfProportionKeepsTheRatio)
{
    const auto json = session ({ "--resize", "1204x800" });
    const int width = json["editorWidth"], height = json["editorHeight"];

    EXPECT_NEAR (height, width * 472.0 / 602.0, 1.0) << width << " x " << height;
    EXPECT_TRUE (width == 1204 || height == 800) << width << " x " << height;
    EXPECT_FLOAT_EQ ((float) storedScale(), (float) width / 602.0f);
}

// Every format answers an offer of another shape with the largest size at the ratio that it holds
// (rounded to whole pixels), and none goes below the smallest scale, 0.2, or stores a scale below it.
TEST_P (EditorPageTest, HostResizeTakesTheLargestSizeTheOfferHolds)
{
    const auto json = session ({ "--resize", "700x300" });

    EXPECT_EQ ((int) json["editorWidth"], 383);
    EXPECT_EQ ((int) json["editorHeight"], 300);
}

TEST_P (EditorPageTest, TheSmallestSizeStoresNoScaleBelowTheSmallest)
{
    const auto json = session ({ "--resize", "100x100" });

    EXPECT_EQ ((int) json["editorWidth"], 121);
    EXPECT_GE (storedScale(), 0.2);
}

TEST_P (EditorPageTest, ClickOnASwitchTogglesItsParameter)
{
    const auto json = session ({ "--click", mulawSwitch, "--click", oversamplingSwitch });

    EXPECT_EQ (valueOf (json, mulawIndex), 1.0);
    EXPECT_EQ (valueOf (json, oversamplingIndex), 0.0);
}

TEST_P (EditorPageTest, DraggingAKnobUpTurnsItUp)
{
    const auto json = session ({ "--drag", volumeKnob + ",450,246" });

    EXPECT_GT (valueOf (json, volumeKnobIndex), 0.8);
}

TEST_P (EditorPageTest, DoubleClickSetsATurnedKnobBackToItsDefault)
{
    const auto json = session ({ "--drag", volumeKnob + ",450,246", "--double-click", volumeKnob });

    // VST2 tells a host no defaults, so the product's own: 0 dB.
    EXPECT_NEAR (valueOf (json, volumeKnobIndex), volumeDefault, 1.0e-6);
}

TEST_P (EditorPageTest, TypingIntoAKnobsValueBoxSetsItsParameter)
{
    // "%" needs shift on the keyboard; the newline is the return key that ends the entry.
    const auto json = session ({ "--click", drywetValueBox, "--type", "25%\n" });

    EXPECT_EQ (parameterList (json)[drywetIndex]["text"].toString(), "25.00 %");
}

TEST_P (EditorPageTest, SelectorListSetsTheReconstructionMode)
{
    const auto json = session ({ "--click", modeSelector, "--click", linearInTheModeList });

    EXPECT_NEAR (valueOf (json, reconstructionModeIndex), 2.0 / 3.0, 1.0e-6);
}

// Where the output meter shows the running audio, and in which colour.
const std::string outputMeterLevel = "346,393,ff999999";

// Twenty times closed and opened again while audio runs; then the last editor must still answer a
// click, and its timer must still tick: the meter shows the running audio and the mu-law switch
// hides DITHER.
TEST_P (EditorPageTest, AfterTwentyReopeningsWhileAudioRunsTheEditorStillWorks)
{
    const auto result = runSession ({ "--reopen", "20", "--wait", "100", "--click", mulawSwitch, "--wait-for-pixel",
                                      outputMeterLevel, "--snapshot", path ("editor.png") });
    ASSERT_EQ (result.exitStatus, 0) << result.err;

    const auto log = juce::StringArray::fromLines (juce::String (result.err));
    int closings = 0;

    for (const auto& line : log)
        closings += line.startsWith ("zylkrin-host: closed the editor:") ? 1 : 0;

    EXPECT_EQ (closings, 20) << result.err;
    EXPECT_FALSE (log.joinIntoString ("\n").contains ("Leaked objects")) << result.err;

    juce::var json;
    ASSERT_TRUE (juce::JSON::parse (juce::String (result.out), json).wasOk()) << result.out;
    EXPECT_EQ (valueOf (json, mulawIndex), 1.0);

    const auto picture = juce::ImageFileFormat::loadFrom (files.file ("editor.png"));
    EXPECT_EQ (picture.getPixelAt (346, 393).getARGB(), 0xff999999) << "output meter level";
    EXPECT_EQ (picture.getPixelAt (415, 60).getARGB(), 0xff182023) << "DITHER hidden, panel behind it";
}

// MIDI LEARN is on while its button is drawn in the look's text colour, off in its background colour.
const std::string midiLearnButton = "428,10";
constexpr juce::uint32 midiLearnOn = 0xffcccccc, midiLearnOff = 0xff424141;

struct Probe
{
    const char* place;
    int x, y;
    juce::uint32 colour;
};

const Probe designProbes[] = {
    { "blue ground left of the panels", 7, 120, 0xff0078ad },
    { "top band right of CLEAR", 595, 20, 0xff182023 },
    { "bottom band left of the version", 300, 455, 0xff182023 },
    { "recording panel", 585, 120, 0xff182023 },
    { "recording heading tab", 25, 75, 0xff861700 },
    { "reconstruction heading tab", 560, 240, 0xff00496f },
    { "strip behind HIGH and LOW over the panel", 296, 357, 0xff3c4e57 },
    { "MIDI LEARN, off", 428, 10, midiLearnOff },
    { "Mu-LAW switch, off", 293, 60, 0xff7a8c96 },
    { "OVERSAMPLING switch, on", 476, 60, 0xff67967e },
    { "mode selector", 29, 260, 0xffa0acb4 },
    { "output meter, gap between the channels", 450, 400, 0xff232323 },
    { "output meter, track beyond the level", 560, 393, 0xff353535 },
    { "output meter, level of the running audio", 346, 393, 0xff999999 },
};

// The meters show the running audio once the page's timer has run after the editor opened, however
// late a busy machine runs it; the snapshot waits for that, the rest of the design is there at once.
TEST_P (EditorPageTest, SnapshotShowsTheDesignAtKnownPlaces)
{
    session ({ "--wait-for-pixel", outputMeterLevel, "--snapshot", path ("editor.png") });
    const auto picture = juce::ImageFileFormat::loadFrom (files.file ("editor.png"));
    ASSERT_EQ (picture.getBounds(), juce::Rectangle<int> (602, 472));

    for (const auto& probe : designProbes)
        EXPECT_EQ (picture.getPixelAt (probe.x, probe.y).getARGB(), probe.colour)
            << probe.place << " at " << probe.x << "," << probe.y << ": "
            << picture.getPixelAt (probe.x, probe.y).toDisplayString (true);
}

TEST_P (EditorPageTest, SnapshotFollowsTheEditorAtItsScale)
{
    storeScale ("1.5");
    session ({ "--wait-for-pixel", "519,589,ff999999", "--snapshot", path ("editor.png") });
    const auto picture = juce::ImageFileFormat::loadFrom (files.file ("editor.png"));
    ASSERT_EQ (picture.getBounds(), juce::Rectangle<int> (903, 708));

    for (const auto& probe : designProbes)
    {
        const auto x = (int) (probe.x * 1.5), y = (int) (probe.y * 1.5);
        EXPECT_EQ (picture.getPixelAt (x, y).getARGB(), probe.colour)
            << probe.place << " at " << x << "," << y << ": " << picture.getPixelAt (x, y).toDisplayString (true);
    }
}

// Learning belongs to the processor and outlives the editor: a reopened page shows it, and its
// button then turns it off, which the page opened after that shows in turn.
TEST_P (EditorPageTest, MidiLearnStateSurvivesReopeningTheEditor)
{
    session ({ "--click", midiLearnButton, "--reopen", "1", "--snapshot", path ("learning.png"), "--click",
               midiLearnButton, "--snapshot", path ("clicked.png"), "--reopen", "1", "--snapshot", path ("stopped.png") });

    for (const auto& [name, colour] : { std::pair { "learning.png", midiLearnOn }, std::pair { "clicked.png", midiLearnOff },
                                        std::pair { "stopped.png", midiLearnOff } })
    {
        const auto picture = juce::ImageFileFormat::loadFrom (files.file (name));
        EXPECT_EQ (picture.getPixelAt (428, 10).getARGB(), colour)
            << name << ": " << picture.getPixelAt (428, 10).toDisplayString (true);
    }
}

//==============================================================================
// The preset bar and the toolbar along the top of the page. The bar lies at 14,6 (272 x 26) with its
// arrows at both ends; its menu opens below it with "Show Presets Folder...", a separator and then the
// presets of the folder's top level, one 21-pixel row each.
const std::string rightArrow = "273,19";
const std::string presetBarMiddle = "150,19";
const std::string firstPresetInTheMenu = "100,75";
const std::string secondPresetInTheMenu = "100,96";
const std::string undoIcon = "370,18";
const std::string redoIcon = "398,18";

TEST_P (PresetBarSessionTest, RightArrowLoadsTheNextFactoryPreset)
{
    // With no current preset, the first click loads the first file of the tree, the second the next.
    const auto json = session ({ "--click", rightArrow, "--click", rightArrow });

    // The host's own program list has one entry whatever preset is loaded.
    EXPECT_EQ (json["programName"].toString(), session ({})["programName"].toString());
    expectValuesOf (presetFolder().getChildFile ("ZYL/Extreme/Extreme Lo Fi.zylkrin"), json);
}

TEST_P (PresetBarSessionTest, PressOnTheBarOpensTheMenuAndAClickOnAnItemLoadsIt)
{
    makeOwnPresets();
    const auto json = session ({ "--click", presetBarMiddle, "--wait", "300", "--click", secondPresetInTheMenu });

    EXPECT_NEAR (valueOf (json, volumeIndex), 0.9, 1.0e-6);
}

TEST_P (PresetBarSessionTest, ClosingTheEditorWhileTheMenuIsOpenDropsTheMenu)
{
    makeOwnPresets();
    const auto result = runSession ({ "--click", presetBarMiddle, "--wait", "300", "--reopen", "1", "--click",
                                      firstPresetInTheMenu });
    ASSERT_EQ (result.exitStatus, 0) << result.err;
    EXPECT_EQ (result.err.find ("Leaked objects"), std::string::npos) << result.err;

    juce::var json;
    ASSERT_TRUE (juce::JSON::parse (juce::String (result.out), json).wasOk()) << result.out;
    EXPECT_NEAR (valueOf (json, volumeIndex), volumeDefault, 1.0e-6);
}

TEST_P (PresetBarSessionTest, UndoIconUndoesAKnobDragAndRedoBringsItBack)
{
    const auto undone = session ({ "--drag", volumeKnob + ",450,246", "--click", undoIcon });
    EXPECT_NEAR (valueOf (undone, volumeKnobIndex), volumeDefault, 1.0e-6);

    const auto redone = session ({ "--drag", volumeKnob + ",450,246", "--click", undoIcon, "--click", redoIcon });
    EXPECT_GT (valueOf (redone, volumeKnobIndex), 0.8);
}

INSTANTIATE_TEST_SUITE_P (Deliverables, EditorSessionTest, ::testing::ValuesIn (Deliverable::all()),
                          [] (const auto& paramInfo) { return paramInfo.param.format; });

INSTANTIATE_TEST_SUITE_P (Deliverables, EditorPageTest, ::testing::ValuesIn (Deliverable::all()),
                          [] (const auto& paramInfo) { return paramInfo.param.format; });

INSTANTIATE_TEST_SUITE_P (Deliverables, PresetBarSessionTest, ::testing::ValuesIn (Deliverable::all()),
                          [] (const auto& paramInfo) { return paramInfo.param.format; });

INSTANTIATE_TEST_SUITE_P (Deliverables, EditorStepFailureTest,
                          ::testing::Combine (::testing::ValuesIn (Deliverable::all()), ::testing::ValuesIn (failingSteps)),
                          [] (const auto& paramInfo) {
                              return std::get<0> (paramInfo.param).format + "_" + std::get<1> (paramInfo.param).description;
                          });
} // namespace
