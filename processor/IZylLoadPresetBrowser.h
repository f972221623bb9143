// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// What the preset browser needs of the processor. Objects are never deleted through this interface.
class IZylLoadPresetBrowser
{
public:
    // False when the file cannot be read as a preset; the current preset then stays as it was.
    virtual bool loadPreset (juce::String path) = 0;
    // Writes the current settings into the file; only once that succeeded do they take its name and
    // path. False, with the current preset as it was, when the file could not be written.
    virtual bool savePreset (juce::String path) = 0;
    virtual juce::String getProgramFullPath() = 0;
    virtual juce::String getProgramNameInternal() = 0;
    virtual void setProgramFullPath (juce::String path) = 0;
    virtual void setProgramNameInternal (juce::String name) = 0;
};
