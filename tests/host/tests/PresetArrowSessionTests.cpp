// SPDX-License-Identifier: GPL-3.0-or-later
// The preset bar's arrows on a tree that holds files they cannot load (damaged, of another format),
// clicked in the editor of the built plug-ins: a click goes on in its direction to the next file that
// loads, and where none does, nothing changes.
#include "EditorSessionFixtures.h"

#include <utility>

namespace
{
const std::string rightArrow = "273,19";
const std::string leftArrow = "27,19";

const char* const damaged = "this file was damaged";
const char* const foreign = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OtherPlugin volume=\"0.5\"/>\n";

// A preset of the user's own with this volume, the rest at the defaults.
juce::String presetWithVolume (const char* volume)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZYL-Krin version=\"3\" volume=\"" + juce::String (volume)
           + "\"><midimap/></ZYL-Krin>\n";
}

struct ArrowCase
{
    const char* description;
    // The files of the folder Mine, in the order the arrows step through them; "default" is the
    // preset the plug-in loads at start, where the left arrow's clicks set out from.
    std::vector<std::pair<const char*, juce::String>> files;
    std::vector<std::string> clicks;
    double volume; // after the clicks
};

const ArrowCase arrowCases[] = {
    { "PastOneDamagedFileToTheRight",
      { { "a", presetWithVolume ("0.1") }, { "b", damaged }, { "c", presetWithVolume ("0.9") } },
      { rightArrow, rightArrow },
      0.9 },
    { "PastTwoDamagedFilesToTheRight",
      { { "a", presetWithVolume ("0.1") }, { "b", damaged }, { "b2", foreign }, { "c", presetWithVolume ("0.9") } },
      { rightArrow, rightArrow },
      0.9 },
    { "PastOneDamagedFileToTheLeft",
      { { "a", presetWithVolume ("0.1") }, { "b", damaged }, { "default", presetWithVolume ("0.9") } },
      { leftArrow },
      0.1 },
    { "PastTwoDamagedFilesToTheLeft",
      { { "a", presetWithVolume ("0.1") }, { "b", damaged }, { "b2", foreign }, { "default", presetWithVolume ("0.9") } },
      { leftArrow },
      0.1 },
    // Nothing loads past c: the clicks that find no file change nothing, and the left arrow still steps back.
    { "ADamagedLastFileLeavesTheLastThatLoads",
      { { "a", presetWithVolume ("0.1") }, { "c", presetWithVolume ("0.9") }, { "d", damaged } },
      { rightArrow, rightArrow, rightArrow, rightArrow },
      0.9 },
};

class PresetArrowSessionTest : public PresetBarSessionTest
{
protected:
    void makeFiles (const ArrowCase& arrowCase)
    {
        // The folder exists before the plug-in first runs, so it writes no factory presets beside.
        const auto mine = presetFolder().getChildFile ("Mine");
        ASSERT_TRUE (mine.createDirectory());

        for (const auto& [name, text] : arrowCase.files)
            ASSERT_TRUE (mine.getChildFile (juce::String (name) + ".zylkrin").replaceWithText (text));
    }
};
} // namespace

TEST_P (PresetArrowSessionTest, ArrowsStepPastFilesThatDoNotLoad)
{
    for (const auto& arrowCase : arrowCases)
    {
        SCOPED_TRACE (arrowCase.description);
        ASSERT_TRUE (presetFolder().deleteRecursively());
        makeFiles (arrowCase);

        std::vector<std::string> steps;
        for (const auto& click : arrowCase.clicks)
            steps.insert (steps.end(), { "--click", click });

        EXPECT_NEAR (valueOf (session (steps), volumeIndex), arrowCase.volume, 1.0e-6);
    }
}

INSTANTIATE_TEST_SUITE_P (Deliverables, PresetArrowSessionTest, ::testing::ValuesIn (Deliverable::all()),
                          [] (const auto& paramInfo) { return paramInfo.param.format; });
