// SPDX-License-Identifier: GPL-3.0-or-later
// The built ZYL-Krin.clap driven from outside: by Debian's qtractor scanner and by zylkrin-host.
#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
struct CommandResult
{
    int status = -1;
    std::string output;
};

// Runs a shell command with HOME in a fresh folder, so that the plug-in's settings stay there.
CommandResult runWithTemporaryHome (const std::string& command)
{
    const juce::TemporaryFile home;
    home.getFile().createDirectory();
    const auto full = "HOME='" + home.getFile().getFullPathName().toStdString() + "' " + command + " 2>/dev/null";

    CommandResult result;
    if (auto* pipe = popen (full.c_str(), "r"))
    {
        char chunk[4096];
        for (size_t n; (n = fread (chunk, 1, sizeof (chunk), pipe)) > 0;)
            result.output.append (chunk, n);

        result.status = pclose (pipe);
    }

    home.getFile().deleteRecursively();
    return result;
}

juce::String quoted (const juce::String& text)
{
    return "'" + text.replace ("'", "'\\''") + "'";
}

const juce::File qtractorScanner ("/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan");
} // namespace

TEST (ClapDeliverable, QtractorScansOneEffectWithStereoAudioMidiInAnd21Parameters)
{
    if (! qtractorScanner.existsAsFile())
        GTEST_SKIP() << "qtractor is not installed";

    const auto result = runWithTemporaryHome ("printf 'CLAP:%s\\n' " + quoted (ZYL_CLAP_FILE).toStdString() + " | "
                                              + quoted (qtractorScanner.getFullPathName()).toStdString());
    const auto lines = juce::StringArray::fromLines (juce::String (result.output).trim());

    ASSERT_EQ (lines.size(), 1) << result.output;
    const auto fields = juce::StringArray::fromTokens (lines[0], "|", "");
    ASSERT_GE (fields.size(), 7) << result.output;
    EXPECT_EQ (fields[0], "CLAP");
    EXPECT_EQ (fields[1], "ZYL KRIN plugin");
    EXPECT_EQ (fields[2], "2:2");
    EXPECT_EQ (fields[3], "1:0");
    EXPECT_EQ (fields[4], "21:0");
    EXPECT_EQ (fields[6], ZYL_CLAP_FILE);
}
