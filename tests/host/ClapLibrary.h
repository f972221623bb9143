// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clap/ClapAbi.h"

#include <juce_core/juce_core.h>

#include <memory>

// A loaded .clap file: the shared object, its initialised clap_entry and its plug-in factory.
// Instances keep the library alive through a shared pointer; the entry is deinitialised and the
// file unloaded after the last one is gone.
class ClapLibrary
{
public:
    ~ClapLibrary();

    // Null when the file is no usable CLAP library; the reason goes to error.
    static std::shared_ptr<ClapLibrary> open (const juce::File& file, juce::String& error);

    const clap_plugin_factory_t& factory() const noexcept { return *pluginFactory; }
    const juce::File& file() const noexcept { return libraryFile; }

private:
    ClapLibrary() = default;

    juce::File libraryFile;
    void* handle = nullptr;
    const clap_plugin_entry_t* entry = nullptr;
    const clap_plugin_factory_t* pluginFactory = nullptr;
    bool initialised = false;
};
