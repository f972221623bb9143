// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClapLibrary.h"

#include <dlfcn.h>

ClapLibrary::~ClapLibrary()
{
    // deinit runs only if init succeeded, and it runs before the library is closed.
    if (initialised)
        entry->deinit();

    if (handle != nullptr)
        dlclose (handle);
}

std::shared_ptr<ClapLibrary> ClapLibrary::open (const juce::File& file, juce::String& error)
{
    std::shared_ptr<ClapLibrary> library (new ClapLibrary());
    library->libraryFile = file;
    // RTLD_NOW resolves every symbol at load time, so a missing one fails here; RTLD_LOCAL keeps
    // the library's symbols out of libraries loaded after it.
    library->handle = dlopen (file.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

    if (library->handle == nullptr)
    {
        error = "cannot load " + file.getFullPathName() + ": " + juce::String (dlerror());
        // On each failure the partly built library is dropped, and its destructor undoes only the
        // steps that were completed.
        return nullptr;
    }

    library->entry = static_cast<const clap_plugin_entry_t*> (dlsym (library->handle, "clap_entry"));

    // A missing clap_entry or one declaring a major CLAP version below 1 is rejected.
    if (library->entry == nullptr || library->entry->clap_version.major < 1)
    {
        error = file.getFullPathName() + " has no usable clap_entry";
        return nullptr;
    }

    if (! library->entry->init (file.getFullPathName().toRawUTF8()))
    {
        error = "the clap_entry of " + file.getFullPathName() + " refused to start";
        return nullptr;
    }

    // This is set before the factory lookup, so a library with no factory still has deinit called
    // when it is dropped.
    library->initialised = true;
    library->pluginFactory = static_cast<const clap_plugin_factory_t*> (library->entry->get_factory (CLAP_PLUGIN_FACTORY_ID));

    if (library->pluginFactory == nullptr)
    {
        error = file.getFullPathName() + " has no plug-in factory";
        return nullptr;
    }

    return library;
}
