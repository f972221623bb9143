// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "HostArguments.h"
#include "PluginLoader.h"
#include "Renderer.h"
#include "ReservedStdout.h"

// The commands of zylkrin-host: info, render, state and editor.
class HostCommands
{
public:
    // Returns the exit status; failures are reported on stderr.
    static int run (const juce::StringArray& arguments);

private:
    HostCommands (const HostArguments& arguments, const ReservedStdout& out);

    void execute();
    void info();
    void render();
    void state();
    void saveState (juce::AudioPluginInstance& instance);
    void loadState (juce::AudioPluginInstance& instance);

    // The render command's report: the blocks processed and the heap calls made inside them.
    static juce::String heapCallsJson (const Renderer::HeapCalls& heapCalls);

    const HostArguments& arguments;
    const ReservedStdout& out;
    PluginLoader loader;
};
