// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// Runs zylkrin-host (or another test program) as a child process with HOME pointing at a folder of
// the test's own, so that the plug-in's settings and presets never reach the real home folder.
class HostProcess
{
public:
    struct Result
    {
        int exitStatus = -1;
        std::string out;
        std::string err;
    };

    // Variables to set for the child, or to remove from its environment (no value); a HOME given here
    // takes the place of the test's own.
    using Environment = std::map<std::string, std::optional<std::string>>;

    explicit HostProcess (const juce::File& homeFolder, std::string executableToRun = ZYL_HOST_EXECUTABLE);

    Result run (const std::vector<std::string>& arguments, const Environment& changes = {}) const;

    // A program and its arguments that start the host in its stead (setpriv, to drop root); empty:
    // the host is started itself.
    std::vector<std::string> launcher;

private:
    std::vector<std::string> environmentFor (const Environment& changes) const;
    static std::string readAll (const juce::File& file);

    juce::File home;
    std::string executable;
};
