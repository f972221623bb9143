// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "processor/IZylLoadPresetBrowser.h"

// The processor's preset interface as the editor page, preset bar and toolbar use it.
class IZylProcessorInterface : public IZylLoadPresetBrowser
{
public:
    virtual juce::String getDefaultPresetDirectory() = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
};
