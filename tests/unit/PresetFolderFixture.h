// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "processor/PluginProcessor.h"
#include "tests/unit/ScopedTestHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Texts written in the tests' sources are UTF-8; juce::String would read a plain char pointer as ASCII.
inline juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

// A processor whose preset folder is a tree the test lays out: "A/B/name.zylkrin" makes a file with
// its folders, "A/B/" only the folders. Every file holds a valid preset whose volume tells it apart.
class PresetFolderFixture : public ::testing::Test
{
protected:
    PresetFolderFixture()
    {
        presetRoot().createDirectory();
        processor->properties->setProperty ("specialPresetsDirectory", presetRoot().getFullPathName());
    }

    juce::File presetRoot() const { return home.get().getChildFile ("presets"); }

    juce::File makeTree (const juce::StringArray& entries)
    {
        for (const auto& entry : entries)
            makeEntry (entry);

        return presetRoot();
    }

    juce::File makeEntry (const juce::String& entry, float volume = 0.25f)
    {
        const auto target = presetRoot().getChildFile (entry);

        if (entry.endsWith ("/"))
        {
            target.createDirectory();
            return target;
        }

        target.getParentDirectory().createDirectory();
        target.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZYL-Krin version=\"3\" volume=\""
                                + juce::String (volume) + "\"><midimap/></ZYL-Krin>\n");
        return target;
    }

    // Both the chosen folder and the one under the settings folder, which stands in when the chosen is
    // missing; a file where the latter's parent belongs keeps it from being created again.
    void removePresetFolders()
    {
        presetRoot().deleteRecursively();
        const auto productFolder = home.settingsPresetFolder().getParentDirectory();
        productFolder.deleteRecursively();
        productFolder.replaceWithText ("in the way");
    }

    juce::String path (const juce::String& entry) const { return presetRoot().getChildFile (entry).getFullPathName(); }

    void makeCurrent (const juce::String& fullPath) { processor->programFullPath.set (fullPath); }

    // A table case's tree, its entries written in UTF-8, and its current preset: an entry of the tree,
    // an absolute path, or empty for none. Gives the current preset's full path.
    juce::String layOut (const std::vector<const char*>& tree, const char* current)
    {
        for (const auto* entry : tree)
            makeEntry (utf8 (entry));

        const auto currentEntry = utf8 (current);
        const auto fullPath = currentEntry.isEmpty() || currentEntry.startsWith ("/") ? currentEntry : path (currentEntry);
        makeCurrent (fullPath);
        return fullPath;
    }

    float volume() const { return processor->params->getValue ("volume"); }

    ScopedTestHome home;
    std::unique_ptr<ZylAudioProcessor> processor = std::make_unique<ZylAudioProcessor>();
};
