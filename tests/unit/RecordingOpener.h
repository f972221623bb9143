// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

// Puts a stand-in "xdg-open" first on the search path that records what it was asked to open.
class RecordingOpener
{
public:
    explicit RecordingOpener (const juce::File& folder)
        : previousPath (juce::SystemStats::getEnvironmentVariable ("PATH", {})), record (folder.getChildFile ("opened"))
    {
        const auto script = folder.getChildFile ("bin/xdg-open");
        script.getParentDirectory().createDirectory();
        script.replaceWithText ("#!/bin/sh\nprintf '%s' \"$1\" > '" + record.getFullPathName() + ".part' && mv '"
                                    + record.getFullPathName() + ".part' '" + record.getFullPathName() + "'\n",
                                false, false, "\n");
        script.setExecutePermission (true);
        setenv ("PATH", (script.getParentDirectory().getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
    }

    ~RecordingOpener() { setenv ("PATH", previousPath.toRawUTF8(), 1); }

    // What the opener received, waiting up to the given time for the started process.
    juce::String opened (int milliseconds) const
    {
        for (int waited = 0; waited < milliseconds && ! record.existsAsFile(); waited += 10)
            juce::Thread::sleep (10);

        return record.loadFileAsString();
    }

private:
    const juce::String previousPath;
    const juce::File record;
};
