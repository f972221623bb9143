#pragma once

#include "clap/ClapAbi.h"

// The library's single CLAP plug-in: its descriptor and the entry and factory that create it.
class ClapEntry
{
public:
    static const clap_plugin_descriptor_t& descriptor();
    static const clap_plugin_factory_t& factory();

    // The entry's functions.
    static bool init (const char* pluginPath);
    static void deinit();
    static const void* getFactory (const char* factoryId);
    static uint32_t getPluginCount (const clap_plugin_factory_t* factory);
    static const clap_plugin_descriptor_t* getPluginDescriptor (const clap_plugin_factory_t* factory, uint32_t index);
    static const clap_plugin_t* createPlugin (const clap_plugin_factory_t* factory, const clap_host_t* host, const char* pluginId);
};

// The id hosts store in their projects; it never changes.
#define ZYL_CLAP_PLUGIN_ID "com.zyl-orvumark.zyl-krin"
