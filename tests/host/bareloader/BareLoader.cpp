// SPDX-License-Identifier: GPL-3.0-or-later
// zylkrin-bare-loader FORMAT PATH: opens the plug-in library at PATH (taken as raw bytes, so that a
// test can name a file whose folder is not UTF-8, which the test host cannot) through the format's
// own entry point, creates one instance (the plug-in's processor, with its settings and presets) and
// destroys it again. FORMAT is VST3, VST2 or CLAP; PATH is the shared object itself (inside the
// bundle for VST3). Prints "created" and exits with 0 when all of it worked.
#include "clap/ClapAbi.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

//==============================================================================
// The few VST3 calls needed, by their places in the interfaces' tables: the factory lists its classes
// and creates one by its class id, asking for the interface every object has. (Outside the unnamed
// namespace: there the compiler would know that no class of this program implements them, and
// would turn every call into a pure virtual one.)
struct Vst3ClassInfo
{
    char classId[16];
    std::int32_t cardinality;
    char category[32];
    char name[64];
};

struct Vst3Unknown
{
    virtual std::int32_t queryInterface (const char* interfaceId, void** object) = 0;
    virtual std::uint32_t addRef() = 0;
    virtual std::uint32_t release() = 0;
};

struct Vst3Factory : public Vst3Unknown
{
    virtual std::int32_t getFactoryInfo (void* info) = 0;
    virtual std::int32_t countClasses() = 0;
    virtual std::int32_t getClassInfo (std::int32_t index, Vst3ClassInfo* info) = 0;
    virtual std::int32_t createInstance (const char* classId, const char* interfaceId, void** object) = 0;
};

namespace
{
int fail (const std::string& what)
{
    std::fprintf (stderr, "zylkrin-bare-loader: %s\n", what.c_str());
    return 2;
}

// The id of the interface that every object has, in the byte order of non-Windows systems.
const char unknownInterfaceId[16] = { 0, 0, 0, 0, 0, 0, 0, 0, (char) 0xc0, 0, 0, 0, 0, 0, 0, 0x46 };

int createVst3 (void* library)
{
    using ModuleEntry = bool (*) (void*);
    using ModuleExit = bool (*)();
    using GetFactory = Vst3Factory* (*) ();

    auto entry = reinterpret_cast<ModuleEntry> (dlsym (library, "ModuleEntry"));
    auto exit = reinterpret_cast<ModuleExit> (dlsym (library, "ModuleExit"));
    auto getFactory = reinterpret_cast<GetFactory> (dlsym (library, "GetPluginFactory"));

    if (entry == nullptr || exit == nullptr || getFactory == nullptr)
        return fail ("no VST3 entry points");

    if (! entry (library))
        return fail ("ModuleEntry failed");

    auto* factory = getFactory();
    int result = -1;

    for (std::int32_t i = 0; factory != nullptr && i < factory->countClasses(); ++i)
    {
        Vst3ClassInfo info {};

        if (factory->getClassInfo (i, &info) != 0 || std::strcmp (info.category, "Audio Module Class") != 0)
            continue;

        Vst3Unknown* component = nullptr;

        if (factory->createInstance (info.classId, unknownInterfaceId, reinterpret_cast<void**> (&component)) != 0 || component == nullptr)
        {
            result = fail ("the component was not created");
            break;
        }

        component->release();
        result = 0;
        break;
    }

    if (factory != nullptr)
        factory->release();

    exit();
    return result == -1 ? fail ("no audio module class") : result;
}

//==============================================================================
// The start of the VST2 effect record and the calls used, by their numbers. (Debian's full header
// raises #warning reminders of its own, which this project's warnings-as-errors would not take.)
struct Vst2Effect;
using Vst2Callback = std::intptr_t (*) (Vst2Effect*, std::int32_t opcode, std::int32_t index, std::intptr_t value, void* data, float option);

struct Vst2Effect
{
    std::int32_t magic;
    Vst2Callback dispatcher;
};

constexpr std::int32_t vst2Open = 0, vst2Close = 1, vst2HostVersion = 1;

std::intptr_t vst2HostCallback (Vst2Effect*, std::int32_t opcode, std::int32_t, std::intptr_t, void*, float)
{
    return opcode == vst2HostVersion ? 2400 : 0;
}

int createVst2 (void* library)
{
    using PluginMain = Vst2Effect* (*) (Vst2Callback);
    auto main = reinterpret_cast<PluginMain> (dlsym (library, "VSTPluginMain"));

    if (main == nullptr)
        return fail ("no VSTPluginMain");

    auto* effect = main (&vst2HostCallback);

    if (effect == nullptr)
        return fail ("the effect was not created");

    effect->dispatcher (effect, vst2Open, 0, 0, nullptr, 0.0f);
    effect->dispatcher (effect, vst2Close, 0, 0, nullptr, 0.0f);
    return 0;
}

//==============================================================================
const void* noExtension (const clap_host_t*, const char*) { return nullptr; }
void noRequest (const clap_host_t*) {}

int createClap (void* library, const char* path)
{
    auto* entry = static_cast<const clap_plugin_entry_t*> (dlsym (library, "clap_entry"));

    if (entry == nullptr || ! entry->init (path))
        return fail ("no CLAP entry, or it refused to start");

    auto* factory = static_cast<const clap_plugin_factory_t*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID));
    int result = 0;

    clap_host_t host {};
    host.clap_version = CLAP_VERSION_1_1_8;
    host.name = "zylkrin-bare-loader";
    host.vendor = "ZYL-Orvumark";
    host.url = "";
    host.version = "1";
    host.get_extension = &noExtension;
    host.request_restart = &noRequest;
    host.request_process = &noRequest;
    host.request_callback = &noRequest;

    if (factory == nullptr || factory->get_plugin_count (factory) == 0)
        result = fail ("no CLAP plug-in");
    else if (auto* plugin = factory->create_plugin (factory, &host, factory->get_plugin_descriptor (factory, 0)->id))
    {
        if (! plugin->init (plugin))
            result = fail ("the plug-in refused to start");

        plugin->destroy (plugin);
    }
    else
        result = fail ("the plug-in was not created");

    entry->deinit();
    return result;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
        return fail ("usage: zylkrin-bare-loader VST3|VST2|CLAP PATH");

    const std::string format (argv[1]);
    const char* path = argv[2];

    void* library = dlopen (path, RTLD_NOW | RTLD_LOCAL);

    if (library == nullptr)
        return fail (std::string ("cannot open the library: ") + dlerror());

    const int result = format == "VST3"   ? createVst3 (library)
                       : format == "VST2" ? createVst2 (library)
                       : format == "CLAP" ? createClap (library, path)
                                          : fail ("unknown format " + format);

    if (result == 0)
        std::printf ("created\n");

    // The library stays loaded: the framework's threads may still be winding down in it.
    return result;
}
