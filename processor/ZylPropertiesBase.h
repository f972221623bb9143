// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The per-user settings file (~/.orvumark/ZYL-Krin.xml, shared by every instance), the rule that picks
// the preset folder, and the installation of the embedded factory presets into that folder.
class ZylPropertiesBase
{
public:
    // pluginFolder: the folder holding the plug-in's own shared object; a folder ZYL-Krin/presets
    // beside it takes precedence over every other preset folder. pluginPathIsWellFormed: false when
    // the system named that folder in bytes that are not UTF-8, so that pluginFolder is another one.
    // With such a path, or a home folder like it (or one that is empty or relative), the settings and
    // the preset folder are left alone altogether: nothing is read from or written below a folder that
    // is not the user's.
    ZylPropertiesBase (const juce::File& pluginFolder, bool pluginPathIsWellFormed);
    virtual ~ZylPropertiesBase();

    virtual juce::String getDefaultPresetDirectory();
    virtual void createFactoryPresets();
    virtual void setProperty (juce::String key, juce::String value);
    virtual juce::String getProperty (juce::String key, juce::String defaultValue);

    juce::String addPresetSubFolder (juce::String path);

    // Stores value under key and writes the settings file at once if that changed it. Every store of
    // the plug-in goes through here. The file keeps every other entry as it was read, and the key's
    // value goes in as a plain value; a file its owner marked read-only, or one that would come out
    // over maximumSettingsFileSize, is left as it is (the value is then not stored).
    void storeValue (const juce::String& key, const juce::var& value);

    // The value stored under key as the file holds it now (another instance may have stored it since),
    // or defaultValue.
    double readStoredDouble (const juce::String& key, double defaultValue);

    // The folder of the shared object this code was loaded from (the test executable in unit tests).
    static juce::File getOwnBinaryFolder();

    const juce::String scaleProperty { "scale" };
    const juce::String presetExtension;
    const juce::String specialPresetsDirectoryProperty { "specialPresetsDirectory" };
    juce::PropertiesFile::Options settingsOptions;
    juce::ApplicationProperties applicationProperties;
    // The settings file is read only up to this size: it holds a handful of values, and the framework
    // takes time that grows with the square of the number of entries to read a file.
    static constexpr juce::int64 maximumSettingsFileSize = 64 * 1024;
    const char* factoryBankData = nullptr;
    int factoryBankSize = 0;
    const float defaultScale = 1.0f;

private:
    static juce::PropertiesFile::Options makeSettingsOptions();
    juce::PropertiesFile* openSettings();
    static bool mayBeRead (const juce::File& settingsFile);
    // The settings file's text with the value under key: the file's other entries as it holds them, or
    // (when it holds no XML) the entries read from it.
    static juce::String settingsTextWith (const juce::File& settingsFile, const juce::StringPairArray& read,
                                          const juce::String& key, const juce::var& value);
    void replaceUnusableSpecialPresetsDirectory();
    juce::String getUserChosenPresetDirectory();
    juce::String getSettingsFolderPresetDirectory();
    juce::String productPresetFolderIn (const juce::File& base);
    static bool hasSubFolder (const juce::File& folder);
    void installFactoryPreset (const juce::XmlElement& preset, const juce::File& presetFolder);

    const juce::File pluginFolder;
    const bool systemPathsAreWellFormed;

    JUCE_DECLARE_NON_COPYABLE (ZylPropertiesBase)
};
