// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

// Points HOME at a fresh, empty folder for the lifetime of the object, so that every test sees a
// first start of its own; the previous HOME comes back and the folder is removed afterwards.
class ScopedTestHome
{
public:
    ScopedTestHome()
        : previous (juce::SystemStats::getEnvironmentVariable ("HOME", {})),
          folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("zylkrin-home", {}, false))
    {
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedTestHome()
    {
        setenv ("HOME", previous.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    const juce::File& get() const { return folder; }
    juce::File settingsFile() const { return folder.getChildFile (".orvumark/ZYL-Krin.xml"); }
    juce::File settingsPresetFolder() const { return folder.getChildFile (".orvumark/ZYL-Krin/presets"); }

private:
    const juce::String previous;
    const juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScopedTestHome)
};
