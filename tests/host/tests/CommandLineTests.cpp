// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioFiles.h"
#include "HostTest.h"

namespace
{
// Each entry is one command line that the host must refuse. Its description names the test
// instance.
struct RefusedCommand
{
    std::string description;
    std::vector<std::string> arguments;
};

// With this operator, gtest prints a failing case by its description rather than as raw bytes.
std::ostream& operator<< (std::ostream& stream, const RefusedCommand& command)
{
    return stream << command.description;
}

// Placeholders in the arguments, filled in by the test: the files it writes and the plug-in.
const std::string plugin = "<plugin>";
// An argument is swapped for a real path only when the whole argument equals one of these
// placeholders.
const std::string stereoIn = "<stereo.wav>";
const std::string surroundIn = "<surround.wav>";
const std::string out = "<out.wav>";
const std::string notAPlugin = "<not-a-plugin>";

// The cases cover unknown commands, missing or invalid files, and options that are absent,
// malformed or out of range. Several of them name out.wav as an output, so the test's check that
// out.wav does not exist also covers the host starting to write it.
const RefusedCommand refusedCommands[] = {
    { "NoArguments", {} },
    { "UnknownCommand", { "play", plugin } },
    { "MissingPlugin", { "info", "/nonexistent/ZYL-Krin.vst3" } },
    { "FileThatIsNoPlugin", { "info", notAPlugin } },
    { "InfoWithOptions", { "info", plugin, "--block", "64" } },
    { "RenderWithoutOutput", { "render", plugin, "--in", stereoIn } },
    { "RenderOfMissingInput", { "render", plugin, "--in", "/nonexistent/in.wav", "--out", out } },
    { "RenderOfThreeChannels", { "render", plugin, "--in", surroundIn, "--out", out } },
    { "UnknownOption", { "render", plugin, "--in", stereoIn, "--out", out, "--speed", "2" } },
    { "OptionWithoutValue", { "render", plugin, "--in", stereoIn, "--out", out, "--block" } },
    { "ZeroBlockSize", { "render", plugin, "--in", stereoIn, "--out", out, "--block", "0" } },
    { "RateOfZero", { "render", plugin, "--in", stereoIn, "--out", out, "--rate", "0" } },
    { "TextBlockSize", { "render", plugin, "--in", stereoIn, "--out", out, "--block", "many" } },
    { "UnknownParameterName", { "render", plugin, "--in", stereoIn, "--out", out, "--set", "Loudness=0.5" } },
    { "UnknownParameterIndex", { "render", plugin, "--in", stereoIn, "--out", out, "--set", "99999=0.5" } },
    { "ValueAboveOne", { "render", plugin, "--in", stereoIn, "--out", out, "--set", "Volume=1.5" } },
    { "ValueNotANumber", { "render", plugin, "--in", stereoIn, "--out", out, "--set", "Volume=loud" } },
    { "SettingWithoutValue", { "render", plugin, "--in", stereoIn, "--out", out, "--set", "Volume" } },
    { "StateWithoutSaveOrLoad", { "state", plugin, "--set", "Volume=0.5" } },
    { "StateWithSaveAndLoad", { "state", plugin, "--save", out, "--load", out } },
    { "StateLoadOfMissingFile", { "state", plugin, "--load", "/nonexistent/state.bin" } },
    { "EditorWithRenderOption", { "editor", plugin, "--in", stereoIn } },
    { "EditorResizeWithoutHeight", { "editor", plugin, "--resize", "600" } },
    { "EditorResizeToZeroWidth", { "editor", plugin, "--resize", "0x472" } },
    { "EditorClickWithOneNumber", { "editor", plugin, "--click", "10" } },
    { "EditorClickNotANumber", { "editor", plugin, "--click", "left,top" } },
    { "EditorClickFarOffScreen", { "editor", plugin, "--click", "10,1e9" } },
    { "EditorDragWithThreeNumbers", { "editor", plugin, "--drag", "1,2,3" } },
    { "EditorDoubleClickWithoutValue", { "editor", plugin, "--double-click" } },
    { "EditorEmptyText", { "editor", plugin, "--type", "" } },
    { "EditorSnapshotThatIsNoPng", { "editor", plugin, "--snapshot", out } },
    { "EditorNegativeWait", { "editor", plugin, "--wait", "-1" } },
    { "EditorWaitGivenTwice", { "editor", plugin, "--wait", "10", "--wait", "20" } },
    { "EditorReopenNoTimes", { "editor", plugin, "--reopen", "0" } },
    { "EditorWaitForPixelWithoutColour", { "editor", plugin, "--wait-for-pixel", "10,10" } },
    { "EditorWaitForPixelWithAColourName", { "editor", plugin, "--wait-for-pixel", "10,10,black" } },
};

using RefusalCase = std::tuple<Deliverable, RefusedCommand>;

// Each parameter pairs one deliverable with one refused command.
class RefusedCommandTest : public HostTest, public ::testing::WithParamInterface<RefusalCase>
{
protected:
    // The input files are written fresh for each test. The stereo file has 2 channels of 2400
    // samples. The surround file has 3 channels, which RenderOfThreeChannels relies on.
    std::vector<std::string> fillIn (const std::vector<std::string>& arguments)
    {
        AudioFiles::writeFloat (files.file ("stereo.wav"), AudioFiles::testSignal (2, 48000.0, 0.05), 48000.0);
        AudioFiles::writeFloat (files.file ("surround.wav"), AudioFiles::testSignal (3, 48000.0, 0.05), 48000.0);
        // This file exists but is not a plug-in, which is the case FileThatIsNoPlugin tests, as
        // opposed to a missing path.
        files.file ("not-a-plugin.so").replaceWithText ("no plug-in here");

        const std::map<std::string, std::string> places {
            { plugin, std::get<0> (GetParam()).path },
            { stereoIn, path ("stereo.wav") },
            { surroundIn, path ("surround.wav") },
            { out, path ("out.wav") },
            { notAPlugin, path ("not-a-plugin.so") },
        };

        std::vector<std::string> filled;

        for (const auto& argument : arguments)
            filled.push_back (places.count (argument) != 0 ? places.at (argument) : argument);

        return filled;
    }

    std::string path (const char* name) const { return files.file (name).getFullPathName().toStdString(); }
};

TEST_P (RefusedCommandTest, FailsWithAMessageAndWritesNoOutput)
{
    const auto result = host.run (fillIn (std::get<1> (GetParam()).arguments));

    EXPECT_NE (result.exitStatus, 0);
    // Every refusal must report itself on stderr with the host's prefix.
    EXPECT_NE (result.err.find ("zylkrin-host: "), std::string::npos) << result.err;
    // Empty stdout means the host printed no JSON, not even a partial result.
    EXPECT_TRUE (result.out.empty()) << result.out;
    EXPECT_FALSE (files.file ("out.wav").exists());
}

// Combine builds the cross product: 3 deliverables times 36 commands gives 108 test instances.
INSTANTIATE_TEST_SUITE_P (Deliverables, RefusedCommandTest,
                          ::testing::Combine (::testing::ValuesIn (Deliverable::all()), ::testing::ValuesIn (refusedCommands)),
                          [] (const auto& paramInfo) {
                              // Instance names such as "VST3_NoArguments" use only letters, digits
                              // and underscores, which is what gtest requires of names.
                              return std::get<0> (paramInfo.param).format + "_" + std::get<1> (paramInfo.param).description;
                          });

} // namespace
