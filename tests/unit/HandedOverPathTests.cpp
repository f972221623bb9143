// SPDX-License-Identifier: GPL-3.0-or-later
// What the system hands the settings: a home folder whose path is not UTF-8, and a settings file
// that is no settings file (a FIFO, a huge foreign file). Nothing is written where the user did not
// mean, and nothing blocks.
#include "processor/ZylProperties.h"
#include "tests/unit/RunWithoutRoot.h"
#include "tests/unit/ScopedTestHome.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <set>
#include <string>

namespace
{
namespace fs = std::filesystem;

juce::File nowhere() { return juce::File ("/nonexistent-zylkrin-plugin-folder"); }

// Every path below the folder, as raw bytes.
std::set<std::string> everythingBelow (const std::string& folder)
{
    std::set<std::string> paths;

    for (const auto& entry : fs::recursive_directory_iterator (folder))
        paths.insert (entry.path().native());

    return paths;
}

// Points HOME at a folder with the given raw name inside a fresh folder of the test's own (the
// "neighbourhood", where the decoded path would land), and back afterwards.
class ScopedRawHome
{
public:
    explicit ScopedRawHome (const std::string& name)
        : previous (std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : "")
    {
        char path[] = "/tmp/zylkrin-raw-home-XXXXXX";
        if (mkdtemp (path) == nullptr)
            std::abort();

        neighbourhood = path;
        home = neighbourhood + "/" + name;
        if (::mkdir (home.c_str(), 0755) != 0)
            std::abort();

        setenv ("HOME", home.c_str(), 1);
    }

    ~ScopedRawHome()
    {
        setenv ("HOME", previous.c_str(), 1);
        std::error_code ignored;
        fs::remove_all (neighbourhood, ignored);
    }

    std::string previous, neighbourhood, home;
};

struct HomeName
{
    const char* name;
    std::string bytes;
};

const HomeName homeNames[] = {
    { "LatinA", "Voil\xe0 mon dossier personnel" },
    { "LatinEth", "Gu\xf0r\xfan" },
    { "LatinE", "h\xe9me" },
    { "Overlong", "ho\xc0\xafme" },
    { "Truncated", "home\xe2\x82" },
};

void PrintTo (const HomeName& homeName, std::ostream* stream)
{
    *stream << homeName.name;
}

class MalformedHome : public ::testing::TestWithParam<HomeName>
{
};

TEST_P (MalformedHome, NothingIsWrittenAndTheDefaultsApply)
{
    const ScopedRawHome home (GetParam().bytes);

    {
        ZylProperties properties (nowhere());

        EXPECT_EQ (properties.getDefaultPresetDirectory(), juce::String());
        properties.storeValue (properties.scaleProperty, 2.5);
        EXPECT_EQ (properties.readStoredDouble (properties.scaleProperty, properties.defaultScale), properties.defaultScale);
        EXPECT_EQ (properties.getProperty ("specialPresetsDirectory", "none"), "none");
    }

    EXPECT_EQ (everythingBelow (home.neighbourhood), std::set<std::string> { home.home })
        << "no settings file, no factory presets, in the home folder or beside it";
}

INSTANTIATE_TEST_SUITE_P (Names, MalformedHome, ::testing::ValuesIn (homeNames),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

// HOME set to an empty or a relative path: the framework puts "" in place of "~", so the settings would
// go to "/.orvumark", or below whatever folder the host was started in. Such a home folder is left
// alone like a malformed one.
struct UnusableHome
{
    const char* name;
    const char* value;
};

const UnusableHome unusableHomes[] = {
    { "Empty", "" },
    { "Relative", "relhome" },
    { "DotRelative", "./relhome" },
    { "Tilde", "~" },
    { "ClimbingRelative", "../relhome" },
};

void PrintTo (const UnusableHome& home, std::ostream* stream) { *stream << home.name; }

class EmptyOrRelativeHome : public ::testing::TestWithParam<UnusableHome>
{
};

TEST_P (EmptyOrRelativeHome, NothingIsWrittenAndTheDefaultsApply)
{
    const ScopedRawHome neighbourhood ("working");
    const auto previousFolder = fs::current_path();
    fs::current_path (neighbourhood.home);
    setenv ("HOME", GetParam().value, 1);
    const bool rootHeldSettings = fs::exists ("/.orvumark");

    {
        ZylProperties properties (nowhere());

        EXPECT_EQ (properties.getDefaultPresetDirectory(), juce::String());
        properties.storeValue (properties.scaleProperty, 2.5);
        EXPECT_EQ (properties.readStoredDouble (properties.scaleProperty, properties.defaultScale), properties.defaultScale);
    }

    fs::current_path (previousFolder);
    EXPECT_EQ (everythingBelow (neighbourhood.neighbourhood), std::set<std::string> { neighbourhood.home })
        << "nothing in the working folder or beside it";

    if (! rootHeldSettings)
    {
        EXPECT_FALSE (fs::exists ("/.orvumark")) << "settings made at the root";
        std::error_code ignored;
        fs::remove_all ("/.orvumark", ignored);
    }
}

INSTANTIATE_TEST_SUITE_P (Values, EmptyOrRelativeHome, ::testing::ValuesIn (unusableHomes),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (MalformedHomeCheck, AWellFormedHomeStillKeepsItsSettings)
{
    const ScopedRawHome home ("Voil\xc3\xa0 mon dossier personnel");

    ZylProperties (nowhere()).storeValue ("scale", 2.5);

    EXPECT_EQ (ZylProperties (nowhere()).readStoredDouble ("scale", 1.0), 2.5);
    EXPECT_TRUE (fs::is_regular_file (home.home + "/.orvumark/ZYL-Krin.xml"));
}

// Runs the work on a thread of its own and waits for it, up to a generous limit; a construction that
// blocks for ever fails the test instead of hanging it, and unblock() then lets the thread finish.
template <typename Work, typename Unblock>
bool finishes (Work work, Unblock unblock)
{
    auto done = std::async (std::launch::async, work);

    if (done.wait_for (std::chrono::minutes (2)) == std::future_status::ready)
        return true;

    // Each read of the FIFO waits for a writer anew: unblock until the work has got past all of them.
    do
        unblock();
    while (done.wait_for (std::chrono::milliseconds (100)) != std::future_status::ready);

    return false;
}

TEST (SettingsFile, AFifoCountsAsAbsentAndIsNotReplaced)
{
    ScopedTestHome home;
    ASSERT_TRUE (home.settingsFile().getParentDirectory().createDirectory());
    const auto fifo = home.settingsFile().getFullPathName().toStdString();
    ASSERT_EQ (mkfifo (fifo.c_str(), 0644), 0);

    double scale = 0.0;
    juce::String presetFolder;
    const auto constructed = finishes ([&] {
        ZylProperties properties (nowhere());
        properties.storeValue (properties.scaleProperty, 2.5);
        scale = properties.readStoredDouble (properties.scaleProperty, properties.defaultScale);
        presetFolder = properties.getDefaultPresetDirectory(); },
                                       [&] {
                                           // A writer that opens and closes lets a blocked reader see the end.
                                           const int fd = ::open (fifo.c_str(), O_WRONLY | O_NONBLOCK);
                                           if (fd >= 0)
                                               ::close (fd);
                                       });

    ASSERT_TRUE (constructed) << "reading the settings waited for a writer of the FIFO";
    EXPECT_EQ (scale, 1.0);
    EXPECT_TRUE (fs::is_fifo (fifo)) << "the FIFO was replaced";
    EXPECT_EQ (presetFolder, home.settingsPresetFolder().getFullPathName() + "/") << "the preset folder is as without a settings file";
    EXPECT_TRUE (home.settingsPresetFolder().getChildFile ("ZYL").isDirectory()) << "the factory presets are installed";
}

TEST (SettingsFile, AFileOverTheSizeLimitIsIgnoredAndLeftAsItIs)
{
    ScopedTestHome home;
    ASSERT_TRUE (home.settingsFile().getParentDirectory().createDirectory());

    // A foreign file of many entries: the framework reads one in time that grows with the square of
    // their number (40,000 took over half a minute), and each store reads the file again first.
    juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"scale\" val=\"2.5\"/>\n");
    for (int i = 0; text.getNumBytesAsUTF8() <= (size_t) ZylPropertiesBase::maximumSettingsFileSize; ++i)
        text << "  <VALUE name=\"key" << i << "\" val=\"" << i << "\"/>\n";
    text << "</PROPERTIES>\n";
    ASSERT_TRUE (home.settingsFile().replaceWithText (text, false, false, "\n"));

    {
        ZylProperties properties (nowhere());
        properties.storeValue ("browserScale", 0.5);
        EXPECT_EQ (properties.readStoredDouble (properties.scaleProperty, properties.defaultScale), 1.0);
    }

    EXPECT_EQ (home.settingsFile().loadFileAsString(), text) << "the file was replaced";
}

TEST (SettingsFile, AFileJustUnderTheSizeLimitIsRead)
{
    ScopedTestHome home;
    ASSERT_TRUE (home.settingsFile().getParentDirectory().createDirectory());

    juce::String entries;
    const juce::String head ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n");
    const juce::String tail ("  <VALUE name=\"scale\" val=\"2.5\"/>\n</PROPERTIES>\n");
    // Room left for what the first start adds when it stores the preset folder hint: the hint, and a
    // CR before every line feed, which the framework writes.
    for (int i = 0; (head + entries + tail).getNumBytesAsUTF8() + 4096 <= (size_t) ZylPropertiesBase::maximumSettingsFileSize; ++i)
        entries << "  <VALUE name=\"k" << i << "\" val=\"" << i << "\"/>\n";
    ASSERT_TRUE (home.settingsFile().replaceWithText (head + entries + tail, false, false, "\n"));

    ZylProperties properties (nowhere());
    EXPECT_EQ (properties.readStoredDouble (properties.scaleProperty, properties.defaultScale), 2.5);
}
// What the framework reads from a settings file, every entry.
juce::StringPairArray entriesOf (const juce::File& settingsFile)
{
    juce::PropertiesFile::Options options;
    options.ignoreCaseOfKeyNames = true;
    options.doNotSave = true;
    return juce::PropertiesFile (settingsFile, options).getAllProperties();
}

const juce::String settingsHead ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                 "  <VALUE name=\"scale\" val=\"2.5\"/>\n"
                                 "  <VALUE name=\"specialPresetsDirectory\" "
                                 "val=\"enter presets directory path here (needs write permissions)!\"/>\n");
const juce::String settingsTail ("</PROPERTIES>\n");

// Plain entries, one a line, up to a few bytes under the size limit.
juce::String settingsAtTheLimit()
{
    juce::String entries;
    const juce::String entry ("  <VALUE name=\"k00000\" val=\"0\"/>\n");

    for (int i = 0; (settingsHead + entries + settingsTail).getNumBytesAsUTF8() + (size_t) entry.length()
                    <= (size_t) ZylPropertiesBase::maximumSettingsFileSize;
         ++i)
        entries << "  <VALUE name=\"k" << juce::String (i).paddedLeft ('0', 5) << "\" val=\"0\"/>\n";

    return settingsHead + entries + settingsTail;
}

// Values holding elements nested 60 deep, a few KiB on one line each, which the framework would write
// back with a line and an indentation per level, far over the size limit.
juce::String settingsWithNestedValues()
{
    juce::String entries;

    for (int i = 0; i < 16; ++i)
        entries << "  <VALUE name=\"nested" << i << "\">" << juce::String::repeatedString ("<a x=\"1\">", 60)
                << juce::String::repeatedString ("</a>", 60) << "</VALUE>\n";

    return settingsHead + entries + settingsTail;
}

// One value holding elements nested 9,000 deep in 63 KB: deeper than the framework's reader may go.
juce::String settingsNestedTooDeep()
{
    return settingsHead + "  <VALUE name=\"deep\">" + juce::String::repeatedString ("<a>", 9000)
           + juce::String::repeatedString ("</a>", 9000) + "</VALUE>\n" + settingsTail;
}

struct SettingsCase
{
    const char* name;
    juce::String (*content)();
    bool markedReadOnly;
    double scaleAfter; // as a new instance reads it after the store
};

void PrintTo (const SettingsCase& settingsCase, std::ostream* stream) { *stream << settingsCase.name; }

const SettingsCase settingsCases[] = {
    { "ReadOnly", [] { return settingsHead + settingsTail; }, true, 2.5 },
    { "AtTheLimit", settingsAtTheLimit, false, 1.5 },
    { "Nested", settingsWithNestedValues, false, 1.5 },
    { "NestedTooDeep", settingsNestedTooDeep, false, 1.0 }, // not read at all, like an oversized file
};

class SettingsFileKept : public ::testing::TestWithParam<SettingsCase>
{
};

// The editor's scale, 1.5, is stored over the file's 2.5. A file its owner marked read-only stays
// as it is, marks and all, as does one too deep to read; any other takes the scale as a plain value,
// keeps every other entry as it was read, and stays one that is read again.
TEST_P (SettingsFileKept, AStoreChangesOnlyItsOwnValue)
{
    ScopedTestHome home;
    const auto file = home.settingsFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    const auto content = GetParam().content();
    ASSERT_LE (content.getNumBytesAsUTF8(), (size_t) ZylPropertiesBase::maximumSettingsFileSize);
    ASSERT_TRUE (file.replaceWithText (content, false, false, "\n"));
    const auto mode = GetParam().markedReadOnly ? 0444 : 0644;
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), (mode_t) mode), 0);
    const bool keptAsItIs = GetParam().scaleAfter != 1.5;
    // The framework's reader is not let near the file that is too deep for it.
    auto expected = keptAsItIs ? juce::StringPairArray() : entriesOf (file);
    expected.set ("scale", "1.5");
    giveToCheckUser (home.get());

    runWithoutRoot ([] { ZylProperties (nowhere()).storeValue ("scale", 1.5); });

    struct stat status = {};
    ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_EQ (status.st_mode & 0777, (mode_t) mode) << "the owner's marks are kept";

    if (keptAsItIs)
    {
        EXPECT_EQ (file.loadFileAsString(), content) << "the file was replaced";
    }
    else
    {
        EXPECT_LE (status.st_size, ZylPropertiesBase::maximumSettingsFileSize) << "written back over the size limit";
        EXPECT_TRUE (entriesOf (file) == expected) << "another entry changed";
    }

    EXPECT_EQ (ZylProperties (nowhere()).readStoredDouble ("scale", 1.0), GetParam().scaleAfter);
}

INSTANTIATE_TEST_SUITE_P (Files, SettingsFileKept, ::testing::ValuesIn (settingsCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });
} // namespace
