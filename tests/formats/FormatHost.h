// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "HostProcess.h"
#include "TemporaryFolder.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <string>
#include <vector>

// A parameter, by its name, at a normalised value.
struct Setting
{
    std::string name;
    float value;
};

// Drives a built deliverable through zylkrin-host, with a home folder and files of its own.
class FormatHost
{
public:
    FormatHost();

    // The host's render of the input; fails the test and returns an empty buffer when the host fails.
    juce::AudioBuffer<float> render (const char* pluginPath, const juce::AudioBuffer<float>& input, double rate,
                                     int blockSize, const std::vector<Setting>& settings);

    // The host state of a fresh instance after the settings; fails the test when the host fails.
    juce::MemoryBlock saveState (const char* pluginPath, const std::vector<Setting>& settings);

private:
    static void addSettings (std::vector<std::string>& arguments, const std::vector<Setting>& settings);

    TemporaryFolder home, files;
    HostProcess host { home.getFolder() };
    int runs = 0;
};

// The same render through the processor itself, fresh, prepared at the rate and fed in blocks.
juce::AudioBuffer<float> renderDirectly (const juce::AudioBuffer<float>& input, double rate, int blockSize,
                                         const std::vector<Setting>& settings);
