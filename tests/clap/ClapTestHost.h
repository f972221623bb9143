// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clap/ClapAbi.h"

#include <string>
#include <vector>

// The plug-in's entry point, linked in from the wrapper library.
extern "C" const clap_plugin_entry_t clap_entry;

// A minimal CLAP host for driving the plug-in in-process through clap_entry: it offers the
// params, timer-support and gui host extensions and records what the plug-in asks of them.
class ClapTestHost
{
public:
    explicit ClapTestHost (bool offerTimers = true);
    ~ClapTestHost();

    // Creates and initialises the plug-in; null on failure.
    const clap_plugin_t* createPlugin();

    template <typename Extension>
    const Extension* extension (const char* id) const
    {
        return static_cast<const Extension*> (plugin->get_extension (plugin, id));
    }

    const clap_plugin_t* plugin = nullptr;
    std::vector<clap_id> registeredTimers;
    int flushRequests = 0;
    int rescans = 0;

private:
    static ClapTestHost& from (const clap_host_t* host);
    static const void* getExtension (const clap_host_t* host, const char* id);

    clap_host_t host {};
    bool offerTimers;
};
