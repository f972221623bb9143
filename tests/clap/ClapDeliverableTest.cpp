// SPDX-License-Identifier: GPL-3.0-or-later
// The built ZYL-Krin.clap driven from outside: by Debian's qtractor scanner and by zylkrin-host.
#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
// status stays -1 when popen fails; otherwise it holds pclose's wait status, so 0 means the
// command exited with code 0.
struct CommandResult
{
    int status = -1;
    std::string output;
};

// Runs a shell command with HOME in a fresh folder, so that the plug-in's settings stay there.
CommandResult runWithTemporaryHome (const std::string& command)
{
    // TemporaryFile only supplies an unused name; the folder is created here and deleted
    // recursively before returning, whatever the command did.
    const juce::TemporaryFile home;
    home.getFile().createDirectory();
    // Stderr is discarded, so output holds only what the command prints to stdout.
    const auto full = "HOME='" + home.getFile().getFullPathName().toStdString() + "' " + command + " 2>/dev/null";

    CommandResult result;
    if (auto* pipe = popen (full.c_str(), "r"))
    {
        char chunk[4096];
        // Reads until end of file so the command never stalls on a full pipe before pclose waits
        // for it.
        for (size_t n; (n = fread (chunk, 1, sizeof (chunk), pipe)) > 0;)
            result.output.append (chunk, n);

        result.status = pclose (pipe);
    }

    home.getFile().deleteRecursively();
    return result;
}

juce::String quoted (const juce::String& text)
{
    // Single-quotes text for the shell; each embedded quote becomes '\'' (close, escaped quote,
    // reopen), so it's turns into 'it'\''s'.
    return "'" + text.replace ("'", "'\\''") + "'";
}

const juce::File qtractorScanner ("/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan");
} // namespace

TEST (ClapDeliverable, QtractorScansOneEffectWithStereoAudioMidiInAnd21Parameters)
{
    if (! qtractorScanner.existsAsFile())
        GTEST_SKIP() << "qtractor is not installed";

    // The scanner reads one line on stdin naming the plug-in type and file, and prints one line of
    // fields separated by '|'.
    const auto result = runWithTemporaryHome ("printf 'CLAP:%s\\n' " + quoted (ZYL_CLAP_FILE).toStdString() + " | "
                                              + quoted (qtractorScanner.getFullPathName()).toStdString());
    const auto lines = juce::StringArray::fromLines (juce::String (result.output).trim());

    // One line means one plug-in found in the file; the raw output is shown on failure.
    ASSERT_EQ (lines.size(), 1) << result.output;
    const auto fields = juce::StringArray::fromTokens (lines[0], "|", "");
    ASSERT_GE (fields.size(), 7) << result.output;
    EXPECT_EQ (fields[0], "CLAP");
    EXPECT_EQ (fields[1], "ZYL KRIN plugin");
    // Expected counts: 2:2 for stereo audio in and out, 1:0 for MIDI, 21 for parameters; field 5
    // is not checked.
    EXPECT_EQ (fields[2], "2:2");
    EXPECT_EQ (fields[3], "1:0");
    EXPECT_EQ (fields[4], "21:0");
    EXPECT_EQ (fields[6], ZYL_CLAP_FILE);
}

#ifdef ZYL_HOST_PROGRAM
namespace
{
std::string host (const juce::String& arguments)
{
    return quoted (ZYL_HOST_PROGRAM).toStdString() + " " + arguments.toStdString();
}

juce::var parseJson (const std::string& text)
{
    return juce::JSON::parse (juce::String (text));
}

// A 32-bit float stereo WAV file with a sine pair and a little noise.
void writeTestSignal (const juce::File& file)
{
    constexpr int frames = 30000, channels = 2;
    juce::MemoryOutputStream wav;
    // 30000 frames × 2 channels × 4 bytes = 240000 data bytes; the RIFF size adds 36 for WAVE, the
    // fmt chunk and the data chunk header.
    const auto dataBytes = (juce::uint32) (frames * channels * 4);

    wav.write ("RIFF", 4);
    wav.writeInt ((int) (36 + dataBytes));
    wav.write ("WAVEfmt ", 8);
    wav.writeInt (16);
    // Format tag 3 is IEEE float; then byte rate 44100 × 2 × 4 = 352800, block align 8 and 32 bits
    // per sample.
    wav.writeShort (3);
    wav.writeShort (channels);
    wav.writeInt (44100);
    wav.writeInt (44100 * channels * 4);
    wav.writeShort (channels * 4);
    wav.writeShort (32);
    wav.write ("data", 4);
    wav.writeInt ((int) dataBytes);

    // A fixed seed makes the noise, and so the file, the same on every run.
    juce::Random random (7);

    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            wav.writeFloat (0.6f * std::sin ((float) i * (0.01f + 0.007f * (float) c)) + 0.1f * (random.nextFloat() - 0.5f));

    ASSERT_TRUE (file.replaceWithData (wav.getData(), wav.getDataSize()));
}
} // namespace

TEST (ClapDeliverable, TheHostListsTheNameAnd21Parameters)
{
    const auto result = runWithTemporaryHome (host ("info " + quoted (ZYL_CLAP_FILE)));
    ASSERT_EQ (result.status, 0);

    const auto info = parseJson (result.output);
    EXPECT_EQ (info["name"].toString(), "ZYL KRIN plugin");
    EXPECT_EQ (info["vendor"].toString(), "ZYL-Orvumark");
    EXPECT_EQ (info["version"].toString(), "2.0.3");
    EXPECT_EQ ((int) info["inputs"], 2);
    EXPECT_EQ ((int) info["outputs"], 2);
    EXPECT_TRUE ((bool) info["acceptsMidi"]);

    // Reference values from the VST3 build, read through the same host in its own temporary home.
    const auto vst3 = parseJson (runWithTemporaryHome (host ("info " + quoted (ZYL_VST3_FILE))).output);
    const auto* parameters = info["parameters"].getArray();
    ASSERT_NE (parameters, nullptr);
    ASSERT_EQ (parameters->size(), 21);

    // Same names, defaults and texts as the VST3 deliverable shows for its first 21 parameters.
    for (int i = 0; i < 21; ++i)
    {
        const auto& clap = parameters->getReference (i);
        const auto& other = vst3["parameters"][i];
        EXPECT_EQ (clap["name"].toString(), other["name"].toString()) << i;
        EXPECT_EQ (clap["text"].toString(), other["text"].toString()) << i;
        EXPECT_FLOAT_EQ ((float) clap["default"], (float) other["default"]) << i;
    }
}

TEST (ClapDeliverable, RendersBitIdenticallyToTheVst3)
{
    const juce::TemporaryFile input (".wav"), clapOutput (".wav"), vst3Output (".wav");
    writeTestSignal (input.getFile());

    // Appended to each render: no changes, parameters set by index and by name, and a block size
    // of 77.
    const std::vector<juce::String> settings { "", "--set 0=0.3 --set Drive=0.5", "--set 13=1 --set 15=0.25 --block 77" };

    for (const auto& set : settings)
    {
        const auto common = " --in " + quoted (input.getFile().getFullPathName()) + " " + set;
        // Both renders overwrite the same two output files each round, so each comparison sees
        // only this setting's output.
        ASSERT_EQ (runWithTemporaryHome (host ("render " + quoted (ZYL_CLAP_FILE) + " --out " + quoted (clapOutput.getFile().getFullPathName()) + common)).status, 0);
        ASSERT_EQ (runWithTemporaryHome (host ("render " + quoted (ZYL_VST3_FILE) + " --out " + quoted (vst3Output.getFile().getFullPathName()) + common)).status, 0);

        juce::MemoryBlock clap, vst3;
        ASSERT_TRUE (clapOutput.getFile().loadFileAsData (clap));
        ASSERT_TRUE (vst3Output.getFile().loadFileAsData (vst3));
        // A size floor keeps two equally empty or broken outputs from passing as equal.
        EXPECT_GT (clap.getSize(), 100000u);
        EXPECT_TRUE (clap == vst3) << "settings: " << set;
    }
}

TEST (ClapDeliverable, StateSavedThroughClapLoadsBack)
{
    const juce::TemporaryFile state (".state");
    const auto plugin = quoted (ZYL_CLAP_FILE);

    // Each run has its own temporary home, so only the state file carries the values from save to
    // load.
    ASSERT_EQ (runWithTemporaryHome (host ("state " + plugin + " --set 13=0.75 --set 0=0.25 --save " + quoted (state.getFile().getFullPathName()))).status, 0);

    ASSERT_GT (state.getFile().getSize(), 0);

    const auto result = runWithTemporaryHome (host ("state " + plugin + " --load " + quoted (state.getFile().getFullPathName())));
    ASSERT_EQ (result.status, 0);
    const auto loaded = parseJson (result.output);
    EXPECT_FLOAT_EQ ((float) loaded["parameters"][13]["value"], 0.75f);
    EXPECT_FLOAT_EQ ((float) loaded["parameters"][0]["value"], 0.25f);
}

TEST (ClapDeliverable, OpensItsEditorInsideTheHostsWindow)
{
    // Needs an X display to open the editor; without DISPLAY the test is skipped.
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no X display (the test suite runs under xvfb-run)";

    const auto result = runWithTemporaryHome (host ("editor " + quoted (ZYL_CLAP_FILE)));
    ASSERT_EQ (result.status, 0) << result.output;

    const auto size = parseJson (result.output);
    EXPECT_GT ((int) size["editorWidth"], 100);
    EXPECT_GT ((int) size["editorHeight"], 100);
}
#endif
