// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "processor/ZylPropertiesBase.h"

// The settings object the processor owns; everything it offers lives in ZylPropertiesBase.
class ZylProperties : public ZylPropertiesBase
{
public:
    ZylProperties();

    // Lets tests stand in a folder for the one that holds the plug-in's shared object.
    explicit ZylProperties (const juce::File& folderOfPlugin);
};
