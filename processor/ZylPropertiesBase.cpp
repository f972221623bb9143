// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/ZylPropertiesBase.h"

#include "filesystem/AtomicFileWriter.h"
#include "filesystem/HandedOverPaths.h"
#include "processor/PresetFileFormat.h"
#include "processor/SafeXmlParser.h"
#include "processor/ZylConstants.h"

#include "BinaryData.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>
#include <utility>

namespace
{
const juce::String missingPresetsDirectory ("enter presets directory path here!");
const juce::String presetsDirectoryPlaceholder ("enter presets directory path here (needs write permissions)!");
const juce::String productFolderName ("ZYL-Krin");

bool isAbsoluteOrHomeRelative (const juce::String& path)
{
    return path.startsWithChar ('/') || path.startsWithChar ('~');
}
} // namespace

ZylPropertiesBase::ZylPropertiesBase (const juce::File& pluginFolderToUse, bool pluginPathIsWellFormed)
    : presetExtension (presetFileNameExtension),
      settingsOptions (makeSettingsOptions()),
      factoryBankData (BinaryData::factory_zylkrin_zylkrinAll),
      factoryBankSize (BinaryData::factory_zylkrin_zylkrinAllSize),
      pluginFolder (pluginFolderToUse),
      systemPathsAreWellFormed (pluginPathIsWellFormed && HandedOverPaths::homeFolderIsUsable())
{
    applicationProperties.setStorageParameters (settingsOptions);
    replaceUnusableSpecialPresetsDirectory();
    createFactoryPresets();
}

ZylPropertiesBase::~ZylPropertiesBase() = default;

juce::PropertiesFile::Options ZylPropertiesBase::makeSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "ZYL-Krin";
    options.filenameSuffix = "xml";
    options.folderName = ".orvumark";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = true;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::File ZylPropertiesBase::getOwnBinaryFolder()
{
    // In a plug-in this is the loaded library itself, not the host's executable.
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
}

void ZylPropertiesBase::replaceUnusableSpecialPresetsDirectory()
{
    // The key is there for the user to edit by hand; a value that cannot be a folder path is turned
    // into a hint telling what belongs there.
    const auto value = getProperty (specialPresetsDirectoryProperty, missingPresetsDirectory);

    if (! isAbsoluteOrHomeRelative (value))
        setProperty (specialPresetsDirectoryProperty, presetsDirectoryPlaceholder);
}

void ZylPropertiesBase::setProperty (juce::String key, juce::String value)
{
    storeValue (key, value);
}

bool ZylPropertiesBase::mayBeRead (const juce::File& settingsFile)
{
    // Reading a FIFO would wait for a writer for ever, and a device or a huge foreign file is no
    // settings file of this plug-in either: such a file counts as absent, and is never replaced.
    struct stat status = {};

    if (stat (settingsFile.getFullPathName().toRawUTF8(), &status) != 0)
        return true; // absent (or out of reach, which the framework finds the same way)

    if (! S_ISREG (status.st_mode) || status.st_size > maximumSettingsFileSize)
        return false;

    // The framework's reader recurses once per level of nesting: elements nested thousands deep, which
    // fit in the size limit, would overflow a thread's stack. The settings hold plain values.
    const auto text = SafeXmlParser::loadFileAsText (settingsFile);
    return text.isEmpty() || SafeXmlParser::isSafeToParse (text);
}

juce::PropertiesFile* ZylPropertiesBase::openSettings()
{
    // Opening the settings reads the file the first time, and every user of the file reads it again
    // before it writes, so the file is checked every time.
    if (! systemPathsAreWellFormed || ! mayBeRead (settingsOptions.getDefaultFile()))
        return nullptr;

    return applicationProperties.getUserSettings();
}

void ZylPropertiesBase::storeValue (const juce::String& key, const juce::var& value)
{
    if (auto* settings = openSettings())
    {
        // Every instance in the process keeps its own copy of the settings, which is read again before
        // the file is written, so that what other instances stored since counts.
        const juce::ScopedLock lock (settings->getLock());
        settings->reload();

        if (settings->getValue (key) == value.toString() && settings->containsKey (key))
            return;

        const auto file = settingsOptions.getDefaultFile();

        // The owner's mark keeps the file as it is, as it keeps a preset file.
        if (! AtomicFileWriter::mayReplace (file))
            return;

        const auto text = settingsTextWith (file, settings->getAllProperties(), key, value);
        const auto bytes = text.toRawUTF8();
        const auto numBytes = text.getNumBytesAsUTF8();

        // What is written must be read again: a file over the limit would be ignored from then on.
        if ((juce::int64) numBytes > maximumSettingsFileSize || ! file.getParentDirectory().createDirectory())
            return;

        // The copy is read again rather than set: a value set in it would be saved by the framework,
        // which writes values that look like XML as indented elements (one nested deep grows by the
        // square of its depth) and replaces a file its owner marked read-only.
        if (AtomicFileWriter::replaceFileBytes (file, bytes, numBytes))
            settings->reload();
    }
}

juce::String ZylPropertiesBase::settingsTextWith (const juce::File& settingsFile, const juce::StringPairArray& read,
                                                  const juce::String& key, const juce::var& value)
{
    // Every other entry goes back as it was read, on one line: written with the framework's
    // indentation, an entry nested thousands deep would grow by the square of its depth.
    const auto document = juce::parseXMLIfTagMatches (settingsFile, "PROPERTIES");
    const auto singleLine = juce::XmlElement::TextFormat().singleLine().withoutHeader();

    juce::XmlElement entry ("VALUE");
    entry.setAttribute ("name", key);
    entry.setAttribute ("val", value.toString());
    const auto newEntry = "  " + entry.toString (singleLine) + "\n";

    juce::String entries;
    bool replaced = false;

    if (document != nullptr)
    {
        for (auto* child : document->getChildIterator())
        {
            const bool isTheKey = child->hasTagName ("VALUE") && child->getStringAttribute ("name").equalsIgnoreCase (key);

            if (! isTheKey)
                entries << "  " << child->toString (singleLine) << "\n";
            else if (! std::exchange (replaced, true))
                entries << newEntry;
        }
    }

    else
    {
        // A file in the framework's binary form, say: what was read of it goes back as plain values.
        for (const auto& readKey : read.getAllKeys())
        {
            if (readKey.equalsIgnoreCase (key))
                continue;

            juce::XmlElement other ("VALUE");
            other.setAttribute ("name", readKey);
            other.setAttribute ("val", read[readKey]);
            entries << "  " << other.toString (singleLine) << "\n";
        }
    }

    if (! replaced)
        entries << newEntry;

    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n" + entries + "</PROPERTIES>\n";
}

juce::String ZylPropertiesBase::getProperty (juce::String key, juce::String defaultValue)
{
    if (auto* settings = openSettings())
        return settings->getValue (key, defaultValue);

    return defaultValue;
}

double ZylPropertiesBase::readStoredDouble (const juce::String& key, double defaultValue)
{
    auto* settings = openSettings();

    if (settings == nullptr)
        return defaultValue;

    const juce::ScopedLock lock (settings->getLock());
    settings->reload();
    return settings->getDoubleValue (key, defaultValue);
}

juce::String ZylPropertiesBase::addPresetSubFolder (juce::String path)
{
    return juce::File::addTrailingSeparator (path + "presets");
}

// <base>/ZYL-Krin/presets/
juce::String ZylPropertiesBase::productPresetFolderIn (const juce::File& base)
{
    return addPresetSubFolder (juce::File::addTrailingSeparator (base.getFullPathName()) + productFolderName
                               + juce::File::getSeparatorString());
}

juce::String ZylPropertiesBase::getDefaultPresetDirectory()
{
    // No preset folder at all rather than one that the user did not mean: the browser and the menu
    // stay empty, and nothing (favourites, factory presets) is written.
    if (! systemPathsAreWellFormed)
        return {};

    // Nothing is cached, so a folder created beside the plug-in or a new user choice counts at once.
    const auto besidePlugin = productPresetFolderIn (pluginFolder);

    if (juce::File (besidePlugin).exists())
        return besidePlugin;

    const auto userChoice = getUserChosenPresetDirectory();

    if (userChoice.isNotEmpty())
        return userChoice;

    return getSettingsFolderPresetDirectory();
}

juce::String ZylPropertiesBase::getUserChosenPresetDirectory()
{
    const auto value = getProperty (specialPresetsDirectoryProperty, {});

    if (! isAbsoluteOrHomeRelative (value))
        return {};

    const juce::File folder (value); // a leading "~" stands for the home folder

    if (folder.getFullPathName().isEmpty() || ! folder.exists() || ! folder.hasWriteAccess())
        return {};

    return juce::File::addTrailingSeparator (folder.getFullPathName());
}

juce::String ZylPropertiesBase::getSettingsFolderPresetDirectory()
{
    // The settings file is always the options' default file, so its folder needs no open settings object.
    const auto path = productPresetFolderIn (settingsOptions.getDefaultFile().getParentDirectory());
    juce::File (path).createDirectory();
    return path;
}

bool ZylPropertiesBase::hasSubFolder (const juce::File& folder)
{
    // Only the entries' types are asked for: a name is never turned into a string here, so a folder
    // whose name is not UTF-8 counts as a subfolder like any other.
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator entry (folder.getFullPathName().toStdString(), error);

    for (; ! error && entry != fs::directory_iterator(); entry.increment (error))
    {
        std::error_code typeError; // a dangling link is no folder, and the listing goes on
        if (entry->is_directory (typeError))
            return true;
    }

    return false;
}

void ZylPropertiesBase::createFactoryPresets()
{
    if (factoryBankData == nullptr || factoryBankSize <= 0)
        return;

    const auto presetFolderPath = getDefaultPresetDirectory();

    if (presetFolderPath.isEmpty())
        return;

    const juce::File presetFolder (presetFolderPath);

    // The bank goes only into a folder the user has not organised yet: first use, or after every
    // sub-folder was removed.
    if (presetFolder.isDirectory() && hasSubFolder (presetFolder))
        return;

    const auto bankText = SafeXmlParser::decodeUtf8 (factoryBankData, (size_t) factoryBankSize);
    const auto bank = SafeXmlParser::parse (bankText);

    if (bank == nullptr || ! bank->getTagName().equalsIgnoreCase ("programs"))
        return;

    for (auto* preset : bank->getChildIterator())
        if (! preset->isTextElement())
            installFactoryPreset (*preset, presetFolder);
}

void ZylPropertiesBase::installFactoryPreset (const juce::XmlElement& preset, const juce::File& presetFolder)
{
    const auto target = PresetFileFormat::resolveInsideFolder (presetFolder,
                                                               preset.getStringAttribute ("path", "Not Saved"));

    // A path that would leave the preset folder is not followed.
    if (target == juce::File())
        return;

    target.getParentDirectory().createDirectory();

    if (target.exists())
        return;

    PresetFileFormat::writeFile (preset, target);
}
