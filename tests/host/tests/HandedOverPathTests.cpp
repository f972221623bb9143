// SPDX-License-Identifier: GPL-3.0-or-later
// Home and install folders whose names are not UTF-8 (Latin-1 names, an overlong form, a truncated
// sequence), as the system hands them to the built plug-ins: the host neither aborts nor crashes, the
// plug-in runs with its defaults, and nothing appears outside the folders the test made. A
// well-formed name beside them shows that the same runs do write settings where they may.
#include "BrowserPlaces.h"
#include "HostTest.h"
#include "VirtualDisplay.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <set>
#include <thread>
#include <tuple>

namespace
{
namespace fs = std::filesystem;

struct FolderName
{
    const char* name;
    std::string bytes;
    bool wellFormed;
};

const FolderName folderNames[] = {
    { "LatinA", "Voil\xe0 mon dossier", false },
    { "LatinEth", "Gu\xf0r\xfan", false },
    { "LatinE", "h\xe9me", false },
    { "Overlong", "ho\xc0\xafme", false },
    { "Truncated", "home\xe2\x82", false },
    { "WellFormed", "Voil\xc3\xa0 mon dossier", true },
};

void PrintTo (const FolderName& folderName, std::ostream* stream)
{
    *stream << folderName.name;
}

constexpr int designWidth = 602;

// A folder of the test's own, made and removed through its raw bytes: the framework's listing skips
// names that are not UTF-8, so it could not remove what the test puts there.
class RawFolder
{
public:
    explicit RawFolder (const juce::File& parent) : path (parent.getFullPathName().toStdString() + "/raw")
    {
        fs::create_directory (path);
    }

    ~RawFolder()
    {
        std::error_code ignored;
        fs::remove_all (path, ignored);
    }

    std::set<std::string> everythingBelow() const
    {
        std::set<std::string> paths;

        for (const auto& entry : fs::recursive_directory_iterator (path))
            paths.insert (entry.path().native());

        return paths;
    }

    const std::string path;
};

class HandedOverFolderTest : public HostTest, public ::testing::WithParamInterface<std::tuple<Deliverable, FolderName>>
{
protected:
    const Deliverable& deliverable() const { return std::get<0> (GetParam()); }
    const FolderName& folderName() const { return std::get<1> (GetParam()); }

    RawFolder neighbourhood { files.getFolder() };
};

std::string caseName (const ::testing::TestParamInfo<std::tuple<Deliverable, FolderName>>& info)
{
    return std::get<0> (info.param).format + "_" + std::get<1> (info.param).name;
}

//==============================================================================
class HomeFolderTest : public HandedOverFolderTest
{
protected:
    HomeFolderTest() { fs::create_directory (rawHome); }

    HostProcess::Result run (const std::vector<std::string>& arguments)
    {
        return host.run (arguments, { { "HOME", rawHome }, { "DISPLAY", display.name() } });
    }

    // Nothing outside the home folder, and inside it the plug-in's folder only where its name is
    // well-formed. (The desktop libraries of the host keep caches of their own in the home folder.)
    void expectWrittenOnlyWhereMeant() const
    {
        const auto written = neighbourhood.everythingBelow();
        const auto pluginFolder = rawHome + "/.orvumark";

        for (const auto& path : written)
            EXPECT_EQ (path.rfind (rawHome, 0), 0u) << "written outside the home folder: " << path;

        EXPECT_EQ (written.count (pluginFolder + "/ZYL-Krin.xml"), folderName().wellFormed ? 1u : 0u);
        EXPECT_EQ (written.count (pluginFolder), folderName().wellFormed ? 1u : 0u);
    }

    const std::string rawHome = neighbourhood.path + "/" + folderName().bytes;
    VirtualDisplay display;
};

TEST_P (HomeFolderTest, InfoLoadsThePlugin)
{
    const auto json = parseJson (run ({ "info", deliverable().path }));
    EXPECT_EQ (json["name"].toString(), "ZYL KRIN plugin");
    expectWrittenOnlyWhereMeant();
}

TEST_P (HomeFolderTest, TheEditorOpensAtTheDefaultScaleWithTheBrowser)
{
    const auto snapshot = files.file ("browser.png").getFullPathName().toStdString();
    const auto json = parseJson (run ({ "editor", deliverable().path, "--click", browserIcon, "--snapshot", snapshot }));

    EXPECT_EQ ((int) json["editorWidth"], designWidth);
    EXPECT_TRUE (files.file ("browser.png").existsAsFile());
    expectWrittenOnlyWhereMeant();
}

INSTANTIATE_TEST_SUITE_P (Names, HomeFolderTest,
                          ::testing::Combine (::testing::ValuesIn (Deliverable::all()), ::testing::ValuesIn (folderNames)), caseName);

//==============================================================================
// The plug-in's library copied below a folder of the given name and opened by its raw path.
class InstallFolderTest : public HandedOverFolderTest
{
protected:
    // The shared object inside the copy (a VST3 bundle holds it in its architecture folder).
    std::string installCopy() const
    {
        const fs::path built (deliverable().path);
        const fs::path folder (neighbourhood.path + "/" + folderName().bytes);
        fs::create_directory (folder);
        fs::copy (built, folder / built.filename(), fs::copy_options::recursive);

        if (deliverable().format == "VST3")
            return (folder / built.filename() / "Contents/x86_64-linux" / built.stem()).native() + ".so";

        return (folder / built.filename()).native();
    }
};

TEST_P (InstallFolderTest, TheBareLoaderCreatesAnInstance)
{
    const auto library = installCopy();
    const auto before = neighbourhood.everythingBelow();
    const HostProcess loader (home.getFolder(), ZYL_BARE_LOADER);

    const auto result = loader.run ({ deliverable().format, library });

    EXPECT_EQ (result.exitStatus, 0) << result.err;
    EXPECT_EQ (result.out, "created\n");
    EXPECT_EQ (neighbourhood.everythingBelow(), before) << "written beside the plug-in";
    EXPECT_EQ (home.file (".orvumark/ZYL-Krin.xml").existsAsFile(), folderName().wellFormed)
        << "the settings file is written only where the plug-in's folder is well-formed";
}

INSTANTIATE_TEST_SUITE_P (Names, InstallFolderTest,
                          ::testing::Combine (::testing::ValuesIn (Deliverable::all()), ::testing::ValuesIn (folderNames)), caseName);
//==============================================================================
class SettingsFifoTest : public HostTest, public ::testing::WithParamInterface<Deliverable>
{
};

// A FIFO where the settings file belongs: reading it would wait for a writer for ever. The host's
// run is given a generous time; after it a writer keeps opening the FIFO, so that a plug-in that
// waits for one fails the test instead of hanging it.
TEST_P (SettingsFifoTest, InfoDoesNotWaitForAWriterAndTheFifoStays)
{
    const auto fifo = home.file (".orvumark/ZYL-Krin.xml");
    ASSERT_TRUE (fifo.getParentDirectory().createDirectory());
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0644), 0);

    std::atomic<bool> waitedForAWriter { false };
    std::promise<void> finished;
    auto runFinished = finished.get_future();

    std::thread unblocker ([&] {
        if (runFinished.wait_for (std::chrono::minutes (2)) == std::future_status::ready)
            return;

        waitedForAWriter = true;

        do
        {
            const int fd = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close (fd);
        } while (runFinished.wait_for (std::chrono::milliseconds (100)) != std::future_status::ready);
    });

    const auto result = host.run ({ "info", GetParam().path });
    finished.set_value();
    unblocker.join();

    EXPECT_FALSE (waitedForAWriter) << "the plug-in waited for a writer of the FIFO";
    EXPECT_EQ (result.exitStatus, 0) << result.err;
    EXPECT_TRUE (fs::is_fifo (fifo.getFullPathName().toStdString())) << "the FIFO was replaced";
}

INSTANTIATE_TEST_SUITE_P (Formats, SettingsFifoTest, ::testing::ValuesIn (Deliverable::all()),
                          [] (const auto& testCase) { return testCase.param.format; });
} // namespace
