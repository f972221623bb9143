// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "HostTest.h"
#include "VirtualDisplay.h"

#include <juce_graphics/juce_graphics.h>

// The fixtures of the editor session tests: a session on an X server of the test's own, the
// editor page's settings file, and the preset folder with its preset files.
constexpr int volumeIndex = 0;
constexpr double volumeDefault = 0.6666667;

inline std::vector<std::string> editorCommand (const Deliverable& deliverable, const std::vector<std::string>& steps)
{
    std::vector<std::string> arguments { "editor", deliverable.path };
    arguments.insert (arguments.end(), steps.begin(), steps.end());
    return arguments;
}

// Every session runs on an X server of the test's own (see VirtualDisplay).
class EditorSessionTest : public HostTest, public ::testing::WithParamInterface<Deliverable>
{
protected:
    HostProcess::Result runSession (const std::vector<std::string>& steps, const HostProcess::Environment& environment)
    {
        return host.run (editorCommand (GetParam(), steps), environment);
    }

    HostProcess::Result runSession (const std::vector<std::string>& steps)
    {
        return runSession (steps, { { "DISPLAY", display.name() } });
    }

    // The session's JSON; fails the test when the session fails.
    juce::var session (const std::vector<std::string>& steps)
    {
        return parseJson (runSession (steps));
    }

    std::string path (const char* name) const { return files.file (name).getFullPathName().toStdString(); }

    VirtualDisplay display;
};

class EditorPageTest : public EditorSessionTest
{
protected:
    juce::File settingsFile() const { return home.getFolder().getChildFile (".orvumark/ZYL-Krin.xml"); }

    void storeScale (const juce::String& scale)
    {
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                                     "  <VALUE name=\"scale\" val=\""
                                                     + scale + "\"/>\n</PROPERTIES>\n"));
    }

    double storedScale() const
    {
        const auto settings = juce::parseXML (settingsFile());

        if (settings != nullptr)
            for (auto* value : settings->getChildWithTagNameIterator ("VALUE"))
                if (value->getStringAttribute ("name") == "scale")
                    return value->getDoubleAttribute ("val");

        ADD_FAILURE() << "no scale in " << settingsFile().getFullPathName();
        return 0.0;
    }

    static double valueOf (const juce::var& json, int index)
    {
        return (double) parameterList (json)[index]["value"];
    }
};

// Parameter ids in the host's parameter order.
const char* const parameterIds[] = { "volume", "samplerate", "recordingvolume", "mulaw", "mulawdeltamode", "bits",
                                     "bias", "reconstructionmode", "recosntructionfilter1", "recosntructionfilter2",
                                     "jitter", "hiss", "low", "drive", "drivein", "drywet", "enableEq",
                                     "stereojitter", "adcQuality", "oversamplingEnabled", "ditherenabled" };

class PresetBarSessionTest : public EditorPageTest
{
protected:
    juce::File presetFolder() const { return home.getFolder().getChildFile (".orvumark/ZYL-Krin/presets"); }

    juce::Image snapshot (const char* name) const { return juce::ImageFileFormat::loadFrom (files.file (name)); }

    juce::File preset (const char* path) const { return presetFolder().getChildFile (juce::String (path) + ".zylkrin"); }

    // A version-3 preset below the preset folder, its folders made, with the attributes given.
    void writePreset (const char* path, const juce::String& attributes) const
    {
        const auto file = preset (path);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZYL-Krin version=\"3\" " + attributes
                                           + "><midimap/></ZYL-Krin>\n"));
    }

    juce::String attributeOf (const char* path, const char* name) const
    {
        const auto element = juce::parseXML (preset (path));
        return element == nullptr ? "<unreadable>" : element->getStringAttribute (name, "<none>");
    }

    // Every preset file's name below the preset folder, sorted.
    juce::StringArray presetNames() const
    {
        juce::StringArray names;
        for (const auto& file : presetFolder().findChildFiles (juce::File::findFiles, true, "*.zylkrin"))
            names.add (file.getRelativePathFrom (presetFolder()));
        names.sort (false);
        return names;
    }

    // A folder of the user's own, whose top level holds A (volume 0.1) and B (volume 0.9); its
    // subfolder keeps the factory presets out.
    void makeOwnPresets()
    {
        ASSERT_TRUE (presetFolder().getChildFile ("Mine").createDirectory());
        for (const auto& [name, volume] : { std::pair { "A", "0.1" }, std::pair { "B", "0.9" } })
            ASSERT_TRUE (presetFolder().getChildFile (juce::String (name) + ".zylkrin").replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZYL-Krin version=\"3\" "
                                                                                                         "volume=\""
                                                                                                         + juce::String (volume) + "\"><midimap/></ZYL-Krin>\n"));
    }

    // Every parameter of the session holds the value the preset file gives it (its default where the
    // file has none), as loading converts the values of a version-1 file: the sample rate to its wider
    // range, the jitter to a tenth.
    static void expectValuesOf (const juce::File& presetFile, const juce::var& json)
    {
        const auto preset = juce::parseXML (presetFile);
        ASSERT_NE (preset, nullptr) << presetFile.getFullPathName();
        const bool versionOne = preset->getIntAttribute ("version", 1) == 1;

        for (int index = 0; index < (int) std::size (parameterIds); ++index)
        {
            const juce::String id (parameterIds[index]);
            auto expected = preset->getDoubleAttribute (id, (double) parameterList (json)[index]["default"]);

            if (versionOne && id == "samplerate")
                expected = (expected * 43100.0 + 500.0) / 47500.0;
            if (versionOne && id == "jitter")
                expected /= 10.0;

            EXPECT_NEAR (valueOf (json, index), expected, 1.0e-5) << id;
        }
    }
};
