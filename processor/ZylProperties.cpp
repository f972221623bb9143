// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/ZylProperties.h"

ZylProperties::ZylProperties()
    : ZylPropertiesBase (getOwnBinaryFolder())
{
}

ZylProperties::ZylProperties (const juce::File& folderOfPlugin)
    : ZylPropertiesBase (folderOfPlugin)
{
}
