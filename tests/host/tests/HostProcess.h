// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// Runs zylkrin-host as a child process with HOME pointing at a folder of the test's own, so that
// the plug-in's settings and presets never reach the real home folder.
class HostProcess
{
public:
    struct Result
    {
        int exitStatus = -1;
        std::string out;
        std::string err;
    };

    explicit HostProcess (const juce::File& homeFolder);

    Result run (const std::vector<std::string>& arguments) const;

private:
    std::vector<std::string> environmentWithHome() const;
    static std::string readAll (const juce::File& file);

    juce::File home;
};
