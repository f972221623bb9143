// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EditorWindow.h"
#include "PluginLoader.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A second instance of the plug-in in an editor session, as a host holds one per track: its editor
// opens in a window of its own below the first's, so that both share what a host shares between its
// plug-ins (the framework's VST3 host, as Ardour, hands every view the same run loop). The session
// closes its editor or deletes it while the first editor stays open, as a user closes a window or
// removes a plug-in from a mixer strip.
class SecondInstance
{
public:
    SecondInstance (PluginLoader& loader, const juce::File& plugin, double sampleRate, int blockSize);
    // As hosts do when they remove a plug-in: its editor goes first.
    ~SecondInstance();

    void openEditor();
    void closeEditor();
    bool isEditorShowing() const;
    // The editor's window as the X server knows it (0 while it is closed).
    unsigned long nativeWindow() const;

private:
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<EditorWindow> window;
};
