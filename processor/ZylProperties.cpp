// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/ZylProperties.h"

#include "filesystem/HandedOverPaths.h"

// Uses the loaded binary's folder, counted as well formed only when
// HandedOverPaths::ownFileIsWellFormed says so.
ZylProperties::ZylProperties()
    : ZylPropertiesBase (getOwnBinaryFolder(), HandedOverPaths::ownFileIsWellFormed())
{
}

ZylProperties::ZylProperties (const juce::File& folderOfPlugin)
    : ZylPropertiesBase (folderOfPlugin, true)
{
}
