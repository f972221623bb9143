#pragma once

#include "clap/ClapAbi.h"

// The function tables of the extensions the plug-in offers. Each entry forwards to the
// ClapPluginWrapper behind the clap_plugin it is called with.
class ClapExtensionTables
{
public:
    // The table for an extension id, or null for extensions the plug-in does not offer.
    static const void* find (const char* id);
};
