// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The per-user settings file (~/.orvumark/ZYL-Krin.xml, shared by every instance), the rule that picks
// the preset folder, and the installation of the embedded factory presets into that folder.
class ZylPropertiesBase
{
public:
    // pluginFolder: the folder holding the plug-in's own shared object; a folder ZYL-Krin/presets
    // beside it takes precedence over every other preset folder.
    explicit ZylPropertiesBase (const juce::File& pluginFolder);
    virtual ~ZylPropertiesBase();

    virtual juce::String getDefaultPresetDirectory();
    virtual void createFactoryPresets();
    virtual void setProperty (juce::String key, juce::String value);
    virtual juce::String getProperty (juce::String key, juce::String defaultValue);

    juce::String addPresetSubFolder (juce::String path);

    // Stores value under key and writes the settings file at once if that changed it. Every store of
    // the plug-in goes through here.
    void storeValue (const juce::String& key, const juce::var& value);

    // The folder of the shared object this code was loaded from (the test executable in unit tests).
    static juce::File getOwnBinaryFolder();

    const juce::String scaleProperty { "scale" };
    const juce::String presetExtension;
    const juce::String specialPresetsDirectoryProperty { "specialPresetsDirectory" };
    juce::PropertiesFile::Options settingsOptions;
    juce::ApplicationProperties applicationProperties;
    const char* factoryBankData = nullptr;
    int factoryBankSize = 0;
    const float defaultScale = 1.0f;

private:
    static juce::PropertiesFile::Options makeSettingsOptions();
    void replaceUnusableSpecialPresetsDirectory();
    juce::String getUserChosenPresetDirectory();
    juce::String getSettingsFolderPresetDirectory();
    juce::String productPresetFolderIn (const juce::File& base);
    static bool hasSubFolder (const juce::File& folder);
    void installFactoryPreset (const juce::XmlElement& preset, const juce::File& presetFolder);

    const juce::File pluginFolder;

    JUCE_DECLARE_NON_COPYABLE (ZylPropertiesBase)
};
