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
          folder (makeUniqueFolder())
    {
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
    // mkdtemp, so that tests running in parallel processes never share a folder.
    static juce::File makeUniqueFolder()
    {
        char path[] = "/tmp/zylkrin-home-XXXXXX";
        if (mkdtemp (path) == nullptr)
            std::abort();

        return juce::File (path);
    }

    const juce::String previous;
    const juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScopedTestHome)
};
