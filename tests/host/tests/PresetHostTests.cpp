// SPDX-License-Identifier: GPL-3.0-or-later
// Presets and host state through the built deliverables: the preset element inside each format's
// state, round trips between two instances, the settings file and factory presets that a first start
// creates under HOME, the start-up preset, and the preset folder beside the plug-in's own file.
#include "HostTest.h"

namespace
{
// Positions in the parameter list the info report returns; the tests read these entries' "value"
// back after loading a state or a preset.
constexpr int volumeIndex = 0;
constexpr int jitterIndex = 10;

// A version-3 preset with CRLF line endings; written as default.zylkrin, it is expected to set
// Volume to 0.25 and Jitter to 0.5, which the start-up tests read back.
const char* const startUpPreset = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                  "<ZYL-Krin version=\"3\" presetName=\"Start\" volume=\"0.25\" jitter=\"0.5\">\r\n"
                                  "  <midimap/>\r\n</ZYL-Krin>\r\n";

class PresetHostTest : public HostTest, public ::testing::WithParamInterface<Deliverable>
{
protected:
    // Keeps the current format and its client flag but takes any path, so the same report can be
    // asked of a copied plug-in as well as the installed deliverable.
    juce::var infoOf (const std::string& plugin)
    {
        return parameterList (info (Deliverable { GetParam().format, plugin, GetParam().clientAddsParameters }));
    }

    // The format's client wraps the plug-in's own state (and JUCE's VST3 hosting stores the component
    // state base64-encoded in an XML of its own); find the preset element inside.
    static std::unique_ptr<juce::XmlElement> presetElementIn (const juce::File& stateFile)
    {
        juce::MemoryBlock state;
        stateFile.loadFileAsData (state);
        return presetElementIn (state);
    }

    // Scans for the first four-byte marker, then reads a little-endian length and that many bytes
    // of XML followed by a zero byte; the loop bound of nine guarantees room for marker, length
    // and terminator. For example, a marker at offset 0 with length 100 needs at least 109 bytes
    // and a zero at byte 108.
    static std::unique_ptr<juce::XmlElement> presetElementIn (const juce::MemoryBlock& state)
    {
        const auto* bytes = static_cast<const char*> (state.getData());

        for (size_t offset = 0; offset + 9 <= state.getSize(); ++offset)
        {
            if (std::memcmp (bytes + offset, "VC2!", 4) != 0)
                continue;

            const auto length = juce::ByteOrder::littleEndianInt (bytes + offset + 4);
            // Only the first marker counts: a length that runs past the data or a missing
            // terminator gives null rather than a search for a later marker.
            if (offset + 8 + length + 1 > state.getSize() || bytes[offset + 8 + length] != 0)
                return {};

            auto xml = juce::parseXML (juce::String::fromUTF8 (bytes + offset + 8, (int) length));

            // JUCE's VST3 hosting wraps the component state, so its base64 IComponent text is
            // decoded and searched again for the inner marker.
            if (xml != nullptr && xml->hasTagName ("VST3PluginState"))
            {
                juce::MemoryBlock component;
                if (auto* text = xml->getChildByName ("IComponent"))
                    component.fromBase64Encoding (text->getAllSubText());
                return presetElementIn (component);
            }

            // Any other parsed element is returned whatever its tag, and a failed parse returns
            // null.
            return xml;
        }

        return {};
    }

    // A copy of the deliverable in a folder of its own, with a preset folder beside its shared object.
    std::string copyWithPresetFolderBeside (const juce::String& presetText)
    {
        // A bundle directory keeps its shared object under Contents/x86_64-linux, while a single
        // file's folder is its parent, so the preset folder lands beside the shared object in both
        // cases; the returned path is what infoOf loads.
        const juce::File original (GetParam().path);
        const auto copy = files.file ("plugin").getChildFile (original.getFileName());
        copy.getParentDirectory().createDirectory();

        if (original.isDirectory())
            original.copyDirectoryTo (copy);
        else
            original.copyFileTo (copy);

        const auto sharedObjectFolder = original.isDirectory() ? copy.getChildFile ("Contents/x86_64-linux")
                                                               : copy.getParentDirectory();
        const auto beside = sharedObjectFolder.getChildFile ("ZYL-Krin/presets/Mine");
        beside.createDirectory();
        beside.getChildFile ("default.zylkrin").replaceWithText (presetText);
        return copy.getFullPathName().toStdString();
    }

    // Both paths sit under the test's own HOME folder, so each test starts without settings.
    juce::File settingsFile() const { return home.file (".orvumark/ZYL-Krin.xml"); }
    juce::File settingsPresetFolder() const { return home.file (".orvumark/ZYL-Krin/presets"); }
};

TEST_P (PresetHostTest, StateCarriesThePresetElement)
{
    // Only Volume is set, so the preset name stays the default one.
    const auto element = presetElementIn (saveState (GetParam().path, { "Volume=0.25" }));

    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getTagName(), "ZYL-Krin");
    EXPECT_EQ (element->getStringAttribute ("version"), "3");
    EXPECT_EQ (element->getStringAttribute ("presetName"), "Default");
    EXPECT_EQ (element->getStringAttribute ("volume"), "0.25");
    EXPECT_NE (element->getChildByName ("midimap"), nullptr);
}

TEST_P (PresetHostTest, StateRoundTripRestoresEveryParameter)
{
    const std::vector<std::string> settings { "Volume=0.25", "Bits=0.5", "Jitter=0.125", "Dither Enabled=1",
                                              "Reconstruction Mode=0.6666667" };
    // The state is saved by one instance and loaded by another; each set value is then read back
    // at its index in the parameter list.
    const auto restored = parameterList (loadState (GetParam().path, saveState (GetParam().path, settings)));
    const auto fresh = infoOf (GetParam().path);

    ASSERT_TRUE (restored.isArray());
    EXPECT_NEAR ((double) restored[volumeIndex]["value"], 0.25, 1.0e-6);
    EXPECT_NEAR ((double) restored[5]["value"], 0.5, 1.0e-6);
    EXPECT_NEAR ((double) restored[jitterIndex]["value"], 0.125, 1.0e-6);
    EXPECT_NEAR ((double) restored[20]["value"], 1.0, 1.0e-6);
    EXPECT_NEAR ((double) restored[7]["value"], 0.6666667, 1.0e-6);
    // Index 1 was never set, so it must match a fresh instance, showing the restore leaves unset
    // parameters alone.
    EXPECT_NEAR ((double) restored[1]["value"], (double) fresh[1]["value"], 1.0e-6);
}

TEST_P (PresetHostTest, FirstStartCreatesTheSettingsFileAndFactoryPresets)
{
    // Called only for its side effect: starting the plug-in once is what creates the settings file
    // and factory presets.
    infoOf (GetParam().path);

    EXPECT_TRUE (settingsFile().existsAsFile());
    EXPECT_TRUE (settingsFile().loadFileAsString().contains ("needs write permissions"));
    EXPECT_EQ (settingsPresetFolder().getChildFile ("ZYL/Extreme").getNumberOfChildFiles (juce::File::findFiles), 3);
    EXPECT_EQ (settingsPresetFolder().getChildFile ("ZYL/Gentle").getNumberOfChildFiles (juce::File::findFiles), 11);
}

TEST_P (PresetHostTest, StartUpPresetInTheSettingsFolderIsLoaded)
{
    // The preset sits in a sub-folder, so the test also checks that a start-up preset below the
    // top preset folder is found.
    settingsPresetFolder().getChildFile ("Sub").createDirectory();
    settingsPresetFolder().getChildFile ("Sub/default.zylkrin").replaceWithText (startUpPreset);

    const auto parameters = infoOf (GetParam().path);

    EXPECT_NEAR ((double) parameters[volumeIndex]["value"], 0.25, 1.0e-6);
    EXPECT_NEAR ((double) parameters[jitterIndex]["value"], 0.5, 1.0e-6);
    EXPECT_FALSE (settingsPresetFolder().getChildFile ("ZYL").exists()); // the folder was organised already
}

TEST_P (PresetHostTest, PresetFolderBesideThePluginWins)
{
    settingsPresetFolder().getChildFile ("Sub").createDirectory();
    // The settings copy carries volume 0.75 and the copy beside the plug-in carries 0.25, so
    // reading 0.25 shows the folder beside the plug-in was chosen.
    settingsPresetFolder().getChildFile ("Sub/default.zylkrin").replaceWithText (juce::String (startUpPreset).replace ("0.25", "0.75"));
    const auto plugin = copyWithPresetFolderBeside (startUpPreset);

    const auto parameters = infoOf (plugin);

    EXPECT_NEAR ((double) parameters[volumeIndex]["value"], 0.25, 1.0e-6);
}

// Each instance is named after its format, giving one test per deliverable.
INSTANTIATE_TEST_SUITE_P (Deliverables, PresetHostTest, ::testing::ValuesIn (Deliverable::all()),
                          [] (const auto& paramInfo) { return paramInfo.param.format; });
} // namespace
