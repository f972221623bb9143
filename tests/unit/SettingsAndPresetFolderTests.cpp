// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file, the three preset folder rules and the installation of the factory presets.
#include "processor/ZylProperties.h"
#include "tests/unit/RunWithoutRoot.h"
#include "tests/unit/ScopedTestHome.h"

#include <gtest/gtest.h>

namespace
{
// The value the settings file holds for specialPresetsDirectory when no usable folder has been
// set; tests compare with it to see that a value was reset.
const juce::String placeholder ("enter presets directory path here (needs write permissions)!");

// A plugin folder that does not exist, so the folder beside the plugin never counts and the other
// rules decide.
juce::File nowhere() { return juce::File ("/nonexistent-zylkrin-plugin-folder"); }

// getDefaultPresetDirectory returns a path ending in a slash, so every expected folder is written
// the same way.
juce::String slash (const juce::File& folder) { return folder.getFullPathName() + "/"; }

// Counts only the files directly in the folder; those in its subfolders are not included.
int countFiles (const juce::File& folder)
{
    return folder.getNumberOfChildFiles (juce::File::findFiles);
}

// A settings object with a bank of the test's own, installed again into the current preset folder.
struct PropertiesWithBank : public ZylProperties
{
    // The base constructor installs the factory bank into the settings preset folder, which is why
    // the tests delete ZYL before installing a bank of their own.
    PropertiesWithBank() : ZylProperties (nowhere()) {}

    // factoryBankData points into the bank member, so the text stays alive for as long as this
    // object does; createFactoryPresets then reads the test's bank in place of the factory one.
    void installBank (const juce::String& bankText)
    {
        bank = bankText.toStdString();
        factoryBankData = bank.data();
        factoryBankSize = (int) bank.size();
        createFactoryPresets();
    }

    std::string bank;
};

// Wraps one ZYL-Krin element per path in a <programs> root. Paths go in without escaping, so they
// must hold no quote or ampersand.
juce::String bankWith (const juce::StringArray& paths)
{
    juce::String text ("<programs>");
    for (const auto& path : paths)
        text << "<ZYL-Krin version=\"1\" presetName=\"x\" path=\"" << path << "\"><midimap/></ZYL-Krin>";
    return text + "</programs>";
}
} // namespace

// On a first start the settings file holds the placeholder, the preset folder is the one beside
// the settings file, and the factory bank puts 3 files in ZYL/Extreme and 11 in ZYL/Gentle.
TEST (Settings, FirstStartCreatesSettingsFileAndInstallsFactoryBank)
{
    ScopedTestHome home;
    ZylProperties properties (nowhere());

    ASSERT_TRUE (home.settingsFile().existsAsFile());
    const auto settings = juce::parseXML (home.settingsFile());
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (properties.getProperty ("specialPresetsDirectory", {}), placeholder);
    EXPECT_TRUE (home.settingsFile().loadFileAsString().contains (placeholder));

    const auto presets = home.settingsPresetFolder();
    EXPECT_EQ (properties.getDefaultPresetDirectory(), slash (presets));
    EXPECT_EQ (countFiles (presets.getChildFile ("ZYL/Extreme")), 3);
    EXPECT_EQ (countFiles (presets.getChildFile ("ZYL/Gentle")), 11);

    const auto installed = juce::parseXML (presets.getChildFile ("ZYL/Gentle/S1000.zylkrin"));
    ASSERT_NE (installed, nullptr);
    EXPECT_EQ (installed->getTagName(), "ZYL-Krin");
    EXPECT_EQ (installed->getStringAttribute ("path"), "ZYL/Gentle/S1000.zylkrin");
    EXPECT_EQ (installed->getStringAttribute ("presetName"), "S1000");
}

// An installed preset must read exactly as toString writes its parsed element, so rewriting it
// later produces the same bytes.
TEST (Settings, InstalledFactoryFileHasThePresetFileTextForm)
{
    ScopedTestHome home;
    ZylProperties properties (nowhere());

    const auto file = home.settingsPresetFolder().getChildFile ("ZYL/Extreme/Jitter Panic.zylkrin");
    const auto text = file.loadFileAsString();
    const auto element = juce::parseXML (text);
    ASSERT_NE (element, nullptr);

    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<ZYL-Krin version=\"1\""));
    EXPECT_EQ (text, element->toString());
    // Once every CRLF is removed no newline is left, so no line ends in a bare LF.
    EXPECT_FALSE (text.replace ("\r\n", {}).containsChar ('\n'));
}

// After the first start the folder holds ZYL, which counts as an organised folder, so a deleted
// factory file is not brought back: 11 files minus one leaves 10.
TEST (Settings, SecondStartWritesNothingEvenWhenFactoryFilesWereDeleted)
{
    ScopedTestHome home;
    {
        ZylProperties first (nowhere());
    }

    const auto deleted = home.settingsPresetFolder().getChildFile ("ZYL/Gentle/EMU II.zylkrin");
    ASSERT_TRUE (deleted.deleteFile());

    ZylProperties second (nowhere());
    EXPECT_FALSE (deleted.exists());
    EXPECT_EQ (countFiles (home.settingsPresetFolder().getChildFile ("ZYL/Gentle")), 10);
}

// A top-level file alone does not make the folder organised; the bank is installed and the user's
// file keeps its content.
TEST (Settings, FolderWithFilesButNoSubFolderGetsTheBankAndKeepsItsFiles)
{
    ScopedTestHome home;
    const auto presets = home.settingsPresetFolder();
    presets.createDirectory();
    const auto own = presets.getChildFile ("Mine.zylkrin");
    own.replaceWithText ("mine");

    ZylProperties properties (nowhere());

    EXPECT_EQ (own.loadFileAsString(), "mine");
    EXPECT_EQ (countFiles (presets.getChildFile ("ZYL/Extreme")), 3);
    EXPECT_EQ (countFiles (presets.getChildFile ("ZYL/Gentle")), 11);
}

// Any subfolder counts, a hidden one included, so no ZYL folder appears.
TEST (Settings, HiddenSubFolderAlsoCountsAsOrganisedFolder)
{
    ScopedTestHome home;
    home.settingsPresetFolder().getChildFile (".hidden").createDirectory();

    ZylProperties properties (nowhere());

    EXPECT_FALSE (home.settingsPresetFolder().getChildFile ("ZYL").exists());
}

TEST (Settings, ExistingFileIsNeverOverwrittenWhileTheOthersAreWritten)
{
    ScopedTestHome home;
    PropertiesWithBank properties;
    const auto presets = home.settingsPresetFolder();
    presets.getChildFile ("ZYL").deleteRecursively();
    // The bank also names Default.zylkrin. That file must keep "kept", while A and B are still
    // written, so one existing file does not stop the rest of the install.
    presets.getChildFile ("Default.zylkrin").replaceWithText ("kept");

    properties.installBank (bankWith ({ "Default.zylkrin", "A.zylkrin", "B.zylkrin" }));

    EXPECT_EQ (presets.getChildFile ("Default.zylkrin").loadFileAsString(), "kept");
    EXPECT_TRUE (presets.getChildFile ("A.zylkrin").existsAsFile());
    EXPECT_TRUE (presets.getChildFile ("B.zylkrin").existsAsFile());
}

TEST (Settings, BankPathsCannotLeaveThePresetFolder)
{
    ScopedTestHome home;
    PropertiesWithBank properties;
    const auto presets = home.settingsPresetFolder();
    presets.getChildFile ("ZYL").deleteRecursively();
    const auto outside = home.get().getChildFile ("outside.zylkrin");

    // Climbing with "..", climbing through a subfolder, an absolute path, a "~" path, an empty
    // path and ".." alone must each be skipped, while the last entry, in a new subfolder, is still
    // written.
    properties.installBank (bankWith ({ "../../../outside.zylkrin", "sub/../../../../outside.zylkrin",
                                        outside.getFullPathName(), "~/outside.zylkrin", "", "..", "ok/inside.zylkrin" }));

    EXPECT_FALSE (outside.exists());
    // Searches all of HOME, subfolders included, so a copy written anywhere outside the preset
    // folder is caught as well.
    EXPECT_EQ (home.get().findChildFiles (juce::File::findFiles, true, "outside*").size(), 0);
    EXPECT_TRUE (presets.getChildFile ("ok/inside.zylkrin").existsAsFile());
}

TEST (Settings, PresetWithoutPathIsWrittenAsNotSaved)
{
    ScopedTestHome home;
    PropertiesWithBank properties;
    home.settingsPresetFolder().getChildFile ("ZYL").deleteRecursively();

    // An element with no path attribute is still written, under the name "Not Saved" at the top of
    // the preset folder.
    properties.installBank ("<programs><ZYL-Krin version=\"1\"/></programs>");

    EXPECT_TRUE (home.settingsPresetFolder().getChildFile ("Not Saved").existsAsFile());
}

TEST (Settings, BadBanksInstallNothing)
{
    // Text that is not XML, a root other than programs, and an unclosed root; each case gets a
    // fresh HOME.
    for (const auto* bank : { "not xml", "<other><ZYL-Krin path=\"a.zylkrin\"/></other>", "<programs><ZYL-Krin path=\"a.zylkrin\">" })
    {
        ScopedTestHome home;
        PropertiesWithBank properties;
        home.settingsPresetFolder().getChildFile ("ZYL").deleteRecursively();

        properties.installBank (bank);

        // Directories are counted too, so even an empty subfolder made for a bad bank fails the
        // case.
        EXPECT_EQ (home.settingsPresetFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << bank;
    }
}

// The folder ZYL-Krin/presets beside the plugin is chosen even over a special folder that exists,
// it receives the bank, and the settings preset folder is never made.
TEST (Settings, FolderBesideThePluginWinsOverEverythingElse)
{
    ScopedTestHome home;
    const auto pluginFolder = home.get().getChildFile ("plugins");
    const auto beside = pluginFolder.getChildFile ("ZYL-Krin/presets");
    beside.createDirectory();
    home.get().getChildFile ("mine").createDirectory();

    ZylProperties properties (pluginFolder);
    properties.setProperty ("specialPresetsDirectory", "~/mine");

    EXPECT_EQ (properties.getDefaultPresetDirectory(), slash (beside));
    EXPECT_EQ (countFiles (beside.getChildFile ("ZYL/Gentle")), 11);
    EXPECT_FALSE (home.settingsPresetFolder().exists());
}

// The choice is made on each call, not once at construction: the same object returns the new
// folder as soon as it exists.
TEST (Settings, FolderBesideThePluginCountsAsSoonAsItExists)
{
    ScopedTestHome home;
    const auto pluginFolder = home.get().getChildFile ("plugins");
    ZylProperties properties (pluginFolder);
    EXPECT_EQ (properties.getDefaultPresetDirectory(), slash (home.settingsPresetFolder()));

    pluginFolder.getChildFile ("ZYL-Krin/presets").createDirectory();

    EXPECT_EQ (properties.getDefaultPresetDirectory(), slash (pluginFolder.getChildFile ("ZYL-Krin/presets")));
}

TEST (Settings, SpecialPresetsDirectoryRules)
{
    struct Case
    {
        const char* value;
        bool createFolder;
        bool expectUserFolder;
    };
    // "~" and absolute paths to an existing folder are used; a missing folder, a relative path or
    // an empty value falls back to the settings preset folder. "HOME" in a value is replaced by
    // the test's home path.
    const Case cases[] = {
        { "~/mypresets", true, true },
        { "HOME/mypresets", true, true }, // absolute path
        { "~/mypresets", false, false },  // missing folder
        { "mypresets", true, false },     // relative path
        { "", true, false },
    };

    for (const auto& c : cases)
    {
        ScopedTestHome home;
        const auto folder = home.get().getChildFile ("mypresets");
        if (c.createFolder)
            folder.createDirectory();

        ZylProperties properties (nowhere());
        properties.setProperty ("specialPresetsDirectory",
                                juce::String (c.value).replace ("HOME", home.get().getFullPathName()));

        const auto expected = c.expectUserFolder ? slash (folder) : slash (home.settingsPresetFolder());
        EXPECT_EQ (properties.getDefaultPresetDirectory(), expected) << c.value;
    }
}

TEST (Settings, ReadOnlySpecialFolderFallsBackToTheSettingsFolder)
{
    // Root could write to the read-only folder anyway, so the check runs unprivileged.
    runWithoutRoot ([] {
        ScopedTestHome home;
        const auto folder = home.get().getChildFile ("readonly");
        folder.createDirectory();
        folder.setReadOnly (true);

        ZylProperties properties (nowhere());
        properties.setProperty ("specialPresetsDirectory", folder.getFullPathName());

        EXPECT_EQ (properties.getDefaultPresetDirectory(), slash (home.settingsPresetFolder()));
        // Write permission is given back before the lambda ends, so that ScopedTestHome's
        // destructor, which runs after this line, can delete the folder.
        folder.setReadOnly (false);
    });
}

// The first instance only stores the setting; the bank arrives in the user folder when the next
// instance starts, because that folder has no subfolder yet.
TEST (Settings, UserFolderWithoutSubFoldersGetsTheBankAtTheNextStart)
{
    ScopedTestHome home;
    const auto folder = home.get().getChildFile ("mypresets");
    folder.createDirectory();
    {
        ZylProperties first (nowhere());
        first.setProperty ("specialPresetsDirectory", "~/mypresets");
    }

    ZylProperties second (nowhere());

    EXPECT_EQ (second.getDefaultPresetDirectory(), slash (folder));
    EXPECT_EQ (countFiles (folder.getChildFile ("ZYL/Gentle")), 11);
}

TEST (Settings, UnusableSpecialValueIsReplacedAtTheNextStartAndPathsAreKept)
{
    // Relative, empty and backslash values are replaced by the placeholder at the next start.
    for (const auto* value : { "mypresets", "", "C:\\presets" })
    {
        ScopedTestHome home;
        {
            ZylProperties first (nowhere());
            first.setProperty ("specialPresetsDirectory", value);
        }
        ZylProperties second (nowhere());
        EXPECT_EQ (second.getProperty ("specialPresetsDirectory", {}), placeholder) << value;
    }

    // Absolute and "~" paths are kept even though their folders are missing.
    for (const auto* value : { "/does/not/exist", "~/missing" })
    {
        ScopedTestHome home;
        {
            ZylProperties first (nowhere());
            first.setProperty ("specialPresetsDirectory", value);
        }
        ZylProperties second (nowhere());
        EXPECT_EQ (second.getProperty ("specialPresetsDirectory", {}), value);
    }
}

TEST (Settings, KeysIgnoreCaseAndAbsentKeysGiveTheDefault)
{
    ScopedTestHome home;
    ZylProperties properties (nowhere());

    properties.setProperty ("BrowserScale", "0.8");

    EXPECT_EQ (properties.getProperty ("browserscale", "x"), "0.8");
    EXPECT_EQ (properties.getProperty ("absent", "fallback"), "fallback");
    // The value is in the file right after setProperty, with no save call and while the object
    // still exists.
    EXPECT_TRUE (home.settingsFile().loadFileAsString().contains ("0.8")); // written at once
}

TEST (Settings, SettingsAreSharedThroughTheFile)
{
    ScopedTestHome home;
    {
        ZylProperties first (nowhere());
        first.setProperty ("scale", "1.5");
    }
    ZylProperties second (nowhere());

    EXPECT_EQ (second.getProperty ("scale", {}), "1.5");
    // The same stored value can also be read as a number through the user settings under
    // scaleProperty.
    EXPECT_EQ (second.applicationProperties.getUserSettings()->getDoubleValue (second.scaleProperty, second.defaultScale), 1.5);
}

// Both instances are alive at once; the third sees both keys, so a store must not write back an
// older copy of the file that lacks the other instance's key.
TEST (Settings, StoringAKeyKeepsWhatOtherInstancesStoredMeanwhile)
{
    ScopedTestHome home;
    ZylProperties first (nowhere());
    ZylProperties second (nowhere());

    first.setProperty ("scale", "1.5");
    second.setProperty ("BrowserScale", "0.8");

    ZylProperties third (nowhere());
    EXPECT_EQ (third.getProperty ("scale", {}), "1.5");
    EXPECT_EQ (third.getProperty ("BrowserScale", {}), "0.8");
}

TEST (Settings, AddPresetSubFolderAppendsWithoutASeparatorOfItsOwn)
{
    ScopedTestHome home;
    ZylProperties properties (nowhere());

    EXPECT_EQ (properties.addPresetSubFolder ("/a/b/"), "/a/b/presets/");
    // "presets/" is appended as it stands, so a path without a trailing slash runs into it: "/a/b"
    // becomes "/a/bpresets/". Callers must pass a path that ends in a separator, as
    // getDefaultPresetDirectory's results do.
    EXPECT_EQ (properties.addPresetSubFolder ("/a/b"), "/a/bpresets/");
}
