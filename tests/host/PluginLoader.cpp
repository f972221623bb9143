// SPDX-License-Identifier: GPL-3.0-or-later
#include "PluginLoader.h"

#include "HostError.h"

// registerFormats runs in the constructor, so load can search the formats as soon as a loader
// exists.
PluginLoader::PluginLoader()
{
    registerFormats();
}

// Every plug-in format the host can load is listed here and nowhere else.
void PluginLoader::registerFormats()
{
    formats.addFormat (new juce::VST3PluginFormat());
    formats.addFormat (new juce::VSTPluginFormat());
}

std::unique_ptr<juce::AudioPluginInstance> PluginLoader::load (const juce::File& file, double sampleRate, int blockSize)
{
    const auto description = describe (file);

    juce::String error;
    // When createPluginInstance returns null it leaves the format's reason in error, and that
    // reason goes into the thrown message.
    auto instance = formats.createPluginInstance (description, sampleRate, blockSize, error);

    if (instance == nullptr)
        throw HostError (("cannot create the plug-in in " + file.getFullPathName() + ": " + error).toStdString());

    return instance;
}

juce::PluginDescription PluginLoader::describe (const juce::File& file)
{
    if (! file.exists())
        throw HostError (("no such file: " + file.getFullPathName()).toStdString());

    // Formats are tried in the order they were added, VST3 before VST2. The first format that
    // finds any type in the file wins, and of several types in one file only the first is loaded.
    for (auto* format : formats.getFormats())
    {
        // A format whose check rejects the path is skipped before findAllTypesForFile scans the
        // file.
        if (! format->fileMightContainThisPluginType (file.getFullPathName()))
            continue;

        juce::OwnedArray<juce::PluginDescription> found;
        format->findAllTypesForFile (found, file.getFullPathName());

        if (! found.isEmpty())
            return *found.getFirst();
    }

    // This is reached when the file exists but no registered format found a plug-in type in it.
    throw HostError (("no loadable plug-in in " + file.getFullPathName()).toStdString());
}
