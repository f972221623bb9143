// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// A preset's name is the name of its file without the extension; a name that comes from elsewhere (a
// host state, crafted or damaged, or a preset file's own attribute) is held to what a file could give.
class PresetName
{
public:
    // A file name holds at most 255 bytes, the extension and its dot among them.
    static constexpr size_t maxFileNameBytes = 255;

    // The name's longest start that a preset file's name can hold with the extension, cut between
    // characters. Only that start of a name of any length is read.
    static juce::String bounded (const juce::String& name, const juce::String& extension);

    // The part after the name's last "/" (trailing ones dropped): what a file beside other presets is
    // named by, so that a name such as "../../elsewhere/x" names no file outside the preset folder.
    static juce::String lastPart (const juce::String& name);
};
