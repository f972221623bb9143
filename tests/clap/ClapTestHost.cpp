// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClapTestHost.h"

#include <cstring>

// The host struct handed to the plug-in points back here through host_data, so the static
// callbacks below can reach this object through from(); the entry point is initialised once per
// host with a plug-in path, and the destructor's deinit matches it.
ClapTestHost::ClapTestHost (bool timers) : offerTimers (timers)
{
    host.clap_version = CLAP_VERSION_1_1_8;
    host.host_data = this;
    host.name = "test host";
    host.vendor = "";
    host.url = "";
    host.version = "1";
    host.get_extension = getExtension;
    // Restart, process and callback requests are accepted and ignored.
    host.request_restart = [] (const clap_host_t*) {};
    host.request_process = [] (const clap_host_t*) {};
    host.request_callback = [] (const clap_host_t*) {};
    clap_entry.init ("/nowhere/ZYL-Krin.clap");
}

ClapTestHost::~ClapTestHost()
{
    // Only a plug-in that create_plugin returned is destroyed; deinit runs in every case, after
    // that.
    if (plugin != nullptr)
        plugin->destroy (plugin);

    clap_entry.deinit();
}

const clap_plugin_t* ClapTestHost::createPlugin()
{
    const auto* factory = static_cast<const clap_plugin_factory_t*> (clap_entry.get_factory (CLAP_PLUGIN_FACTORY_ID));
    const auto* descriptor = factory->get_plugin_descriptor (factory, 0);
    // The pointer is stored before init is checked, so a plug-in that fails init is still
    // destroyed by the destructor.
    plugin = factory->create_plugin (factory, &host, descriptor->id);

    if (plugin == nullptr || ! plugin->init (plugin))
        return nullptr;

    return plugin;
}

ClapTestHost& ClapTestHost::from (const clap_host_t* h)
{
    return *static_cast<ClapTestHost*> (h->host_data);
}

const void* ClapTestHost::getExtension (const clap_host_t* h, const char* id)
{
    // These extension tables are static and shared by every host; each callback finds its own
    // ClapTestHost through the host pointer. Rescans and flush requests only raise the counters
    // that tests read.
    static const clap_host_params_t params {
        [] (const clap_host_t* hh, uint32_t) { ++from (hh).rescans; },
        [] (const clap_host_t*, clap_id, uint32_t) {},
        [] (const clap_host_t* hh) { ++from (hh).flushRequests; }
    };

    static const clap_host_timer_support_t timers {
        [] (const clap_host_t* hh, uint32_t, clap_id* timerId) {
            // Ids start at 7 and rise by one per registration, so the first timer is 7; the period
            // is ignored, and unregistering always succeeds.
            auto& self = from (hh);
            *timerId = (clap_id) self.registeredTimers.size() + 7;
            self.registeredTimers.push_back (*timerId);
            return true;
        },
        [] (const clap_host_t*, clap_id) { return true; }
    };

    if (std::strcmp (id, CLAP_EXT_PARAMS) == 0)
        return &params;

    // Timer support is withheld when the host was made without timers, so a test can see the
    // plug-in without it.
    if (std::strcmp (id, CLAP_EXT_TIMER_SUPPORT) == 0 && from (h).offerTimers)
        return &timers;

    // Every other extension id yields null.
    return nullptr;
}
