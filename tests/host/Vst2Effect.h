// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The AEffect of a VST2 plug-in that the framework's hosting loaded, for calls that the hosting
// itself does not make.
class Vst2Effect
{
public:
    // The plug-in's AEffect; null unless the instance is a VST2 plug-in.
    static void* of (juce::AudioPluginInstance& instance);

    // Has a VST2 plug-in handle, on the calling thread, the messages it has posted to itself, as an
    // editor's idle call does: a framework plug-in on Linux tells the host of a changed state
    // (audioMasterUpdateDisplay) from its own message thread, some time after the change. Nothing for
    // other formats.
    static void runPendingMessages (juce::AudioPluginInstance& instance);
};
