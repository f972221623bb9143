// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClapPluginFormat.h"

#include "ClapLibrary.h"
#include "ClapPluginInstance.h"

// Each descriptor in the file becomes one description. Descriptors that are null, or whose plug-in
// fails to create or initialise, are skipped, and their error text is dropped.
void ClapPluginFormat::findAllTypesForFile (juce::OwnedArray<juce::PluginDescription>& results, const juce::String& fileOrIdentifier)
{
    if (! fileMightContainThisPluginType (fileOrIdentifier))
        return;

    juce::String error;
    auto library = ClapLibrary::open (juce::File (fileOrIdentifier), error);

    if (library == nullptr)
        return;

    const auto& factory = library->factory();
    // The library pointer is passed to every instance, so the file stays loaded until the last
    // scanned instance is gone.
    const auto count = factory.get_plugin_count (&factory);

    for (uint32_t i = 0; i < count; ++i)
    {
        const auto* descriptor = factory.get_plugin_descriptor (&factory, i);

        if (descriptor == nullptr)
            continue;

        // The channel counts need a running instance.
        if (auto instance = ClapPluginInstance::create (library, *descriptor, error))
        {
            auto description = std::make_unique<juce::PluginDescription>();
            instance->fillInPluginDescription (*description);
            results.add (description.release());
        }
    }
}

bool ClapPluginFormat::fileMightContainThisPluginType (const juce::String& fileOrIdentifier)
{
    const juce::File file (fileOrIdentifier);
    // A missing file, a directory or any other extension gives false, so findAllTypesForFile
    // returns with no results.
    return file.hasFileExtension (".clap") && file.existsAsFile();
}

juce::String ClapPluginFormat::getNameOfPluginFromIdentifier (const juce::String& fileOrIdentifier)
{
    return juce::File (fileOrIdentifier).getFileNameWithoutExtension();
}

bool ClapPluginFormat::pluginNeedsRescanning (const juce::PluginDescription& description)
{
    // Any difference in modification time, earlier or later, counts as needing a rescan.
    return juce::File (description.fileOrIdentifier).getLastModificationTime() != description.lastFileModTime;
}

bool ClapPluginFormat::doesPluginStillExist (const juce::PluginDescription& description)
{
    return juce::File (description.fileOrIdentifier).existsAsFile();
}

// The asynchronous flag is ignored. Every directory is searched synchronously, recursing only when
// asked, for files whose names end in .clap.
juce::StringArray ClapPluginFormat::searchPathsForPlugins (const juce::FileSearchPath& directories, bool recursive, bool)
{
    juce::StringArray found;

    for (int i = 0; i < directories.getNumPaths(); ++i)
        for (const auto& file : directories[i].findChildFiles (juce::File::findFiles, recursive, "*.clap"))
            found.add (file.getFullPathName());

    return found;
}

juce::FileSearchPath ClapPluginFormat::getDefaultLocationsToSearch()
{
    // Two directories separated by a semicolon; juce::File resolves the leading ~ to the home
    // directory.
    return juce::FileSearchPath ("~/.clap;/usr/lib/clap");
}

// The callback runs synchronously and exactly once on every path through this method.
void ClapPluginFormat::createPluginInstance (const juce::PluginDescription& description, double sampleRate, int blockSize,
                                             PluginCreationCallback callback)
{
    juce::String error;
    auto library = ClapLibrary::open (juce::File (description.fileOrIdentifier), error);

    if (library == nullptr)
    {
        callback (nullptr, error);
        return;
    }

    const auto& factory = library->factory();
    const auto count = factory.get_plugin_count (&factory);

    for (uint32_t i = 0; i < count; ++i)
    {
        const auto* descriptor = factory.get_plugin_descriptor (&factory, i);

        // Descriptions identify a plug-in by the hash of its CLAP id string, as describe writes
        // it. If two ids hash alike, the first one in factory order is taken.
        if (descriptor == nullptr || juce::String (descriptor->id).hashCode() != description.uniqueId)
            continue;

        auto instance = ClapPluginInstance::create (library, *descriptor, error);

        // Only the first matching descriptor is tried. If its creation fails, the callback
        // receives null with that error, and no later descriptor is searched.
        if (instance != nullptr)
            instance->setRateAndBufferSizeDetails (sampleRate, blockSize);

        callback (std::move (instance), error);
        return;
    }

    // Reached when no id hash matches, which includes a factory reporting zero plug-ins.
    callback (nullptr, "no plug-in with that id in " + description.fileOrIdentifier);
}
