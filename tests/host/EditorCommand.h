// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PluginLoader.h"
#include "ReservedStdout.h"

// zylkrin-host editor PLUGIN: opens the plug-in's editor in a window of its own for a moment,
// keeps the message loop running meanwhile, prints the editor's size as JSON and closes it.
class EditorCommand
{
public:
    EditorCommand (const juce::File& plugin, PluginLoader& loader, const ReservedStdout& out);

    void run();

    static constexpr int openMilliseconds = 1000;

private:
    static void internWindowManagerAtoms();

    const juce::File& plugin;
    PluginLoader& loader;
    const ReservedStdout& out;
};
