/*
 * Publishes a single plug-in to CLAP hosts. The exported clap_entry hands out the factory for the
 * plug-in factory id only, and that factory lists exactly one descriptor. createPlugin builds a
 * ClapPluginWrapper for that descriptor's id.
 */
#include "clap/ClapEntry.h"

#include "clap/ClapPluginWrapper.h"

#include <cstring>

const clap_plugin_descriptor_t& ClapEntry::descriptor()
{
    // CLAP requires the feature list to end with a null pointer.
    static const char* const features[] = { "audio-effect", "lo-fi", nullptr };

    // A function-local static, built once and then shared by every caller as the same object.
    static const clap_plugin_descriptor_t descriptor {
        CLAP_VERSION_1_1_8,
        ZYL_CLAP_PLUGIN_ID,
        JucePlugin_Name,
        JucePlugin_Manufacturer,
        "",
        "",
        "",
        JucePlugin_VersionString,
        JucePlugin_Desc,
        features
    };

    return descriptor;
}

const clap_plugin_factory_t& ClapEntry::factory()
{
    static const clap_plugin_factory_t factory { getPluginCount, getPluginDescriptor, createPlugin };
    return factory;
}

bool ClapEntry::init (const char*)
{
    // There is nothing to set up, so loading always succeeds.
    return true;
}

void ClapEntry::deinit()
{
}

const void* ClapEntry::getFactory (const char* factoryId)
{
    return factoryId != nullptr && std::strcmp (factoryId, CLAP_PLUGIN_FACTORY_ID) == 0 ? &factory() : nullptr;
}

uint32_t ClapEntry::getPluginCount (const clap_plugin_factory_t*)
{
    return 1;
}

const clap_plugin_descriptor_t* ClapEntry::getPluginDescriptor (const clap_plugin_factory_t*, uint32_t index)
{
    return index == 0 ? &descriptor() : nullptr;
}

const clap_plugin_t* ClapEntry::createPlugin (const clap_plugin_factory_t*, const clap_host_t* host, const char* pluginId)
{
    // Refuses any host below CLAP major version 1 and any id other than the descriptor's own.
    if (host == nullptr || host->clap_version.major < 1 || pluginId == nullptr
        || std::strcmp (pluginId, descriptor().id) != 0)
        return nullptr;

    // The wrapper is allocated here and reaches the host only as its clap_plugin handle.
    return (new ClapPluginWrapper (*host, descriptor()))->clapPlugin();
}

// The one symbol a CLAP host looks for.
extern "C" __attribute__ ((visibility ("default"))) const clap_plugin_entry_t clap_entry {
    CLAP_VERSION_1_1_8, ClapEntry::init, ClapEntry::deinit, ClapEntry::getFactory
};
