// SPDX-License-Identifier: GPL-3.0-or-later
// Links whose targets are named in another encoding (Latin-1 "Voil\xe0", the "\xe0" one byte), as an
// archive from an older system unpacks them, through the built plug-ins: a preset folder that is a
// link into such a folder, and a preset that is a link to such a file. The link's own name is UTF-8,
// so the user sees it and works with it; only where it leads has no name a string can hold.
#include "BrowserPlaces.h"
#include "EditorSessionFixtures.h"

#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

namespace
{
const std::string previousArrow = "27,19";

std::string presetText (double volume)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZYL-Krin version=\"3\" volume=\"" + std::to_string (volume)
           + "\"><midimap/></ZYL-Krin>\n";
}

void writeBytes (const std::string& path, const std::string& bytes) { std::ofstream (path, std::ios::binary) << bytes; }

std::string readBytes (const std::string& path)
{
    std::ifstream stream (path, std::ios::binary);
    std::stringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

// The names in the folder, as raw bytes.
std::set<std::string> namesIn (const std::string& folder)
{
    std::set<std::string> names;

    if (auto* listing = ::opendir (folder.c_str()))
    {
        while (const auto* entry = ::readdir (listing))
            if (std::string (entry->d_name) != "." && std::string (entry->d_name) != "..")
                names.insert (entry->d_name);

        ::closedir (listing);
    }

    return names;
}

class ForeignEncodingTargetSessionTest : public PresetBarSessionTest
{
protected:
    // Everything is removed through its bytes before the home folder goes: the framework's removal
    // takes names and link targets for UTF-8.
    ~ForeignEncodingTargetSessionTest() override
    {
        std::error_code ignored;
        std::filesystem::remove_all (homeBytes(), ignored);
    }

    std::string homeBytes() const { return home.getFolder().getFullPathName().toStdString(); }

    // Every shown row of the browser's table draws its star in the star column.
    static int shownRows (const juce::Image& picture)
    {
        int rows = 0;

        while (rows < 16 && picture.getPixelAt (313, 49 + 24 * rows).getBrightness() > 0.2f)
            ++rows;

        return rows;
    }
};

// ~/.orvumark/ZYL-Krin/presets links to ~/Voil\xe0/presets, whose presets lie in subfolders only:
// Mine/Pads/A (0.1), Mine/Pads/B (0.9) and Other/default.zylkrin (0.25). The start-up search finds
// the default preset, the left arrow steps from it to B, and the browser lists all three.
TEST_P (ForeignEncodingTargetSessionTest, APresetFolderLinkedIntoAForeignNamedFolderKeepsItsSubfolders)
{
    const auto target = homeBytes() + "/Voil\xe0";
    ASSERT_EQ (::mkdir (target.c_str(), 0755), 0);

    for (const auto* folder : { "/presets", "/presets/Mine", "/presets/Mine/Pads", "/presets/Other" })
        ASSERT_EQ (::mkdir ((target + folder).c_str(), 0755), 0);

    writeBytes (target + "/presets/Mine/Pads/A.zylkrin", presetText (0.1));
    writeBytes (target + "/presets/Mine/Pads/B.zylkrin", presetText (0.9));
    writeBytes (target + "/presets/Other/default.zylkrin", presetText (0.25));
    ASSERT_TRUE (presetFolder().getParentDirectory().createDirectory());
    ASSERT_EQ (::symlink ((target + "/presets").c_str(), presetFolder().getFullPathName().toRawUTF8()), 0);

    const auto json = session ({ "--click", previousArrow, "--click", browserIcon, "--snapshot", path ("browser.png") });

    ASSERT_TRUE (parameterList (json).isArray()) << "the session failed";
    EXPECT_NEAR (valueOf (json, volumeIndex), 0.9, 1.0e-6) << "default.zylkrin loaded at the start, then B";
    EXPECT_EQ (shownRows (snapshot ("browser.png")), 3) << "A, B and the default preset";
}

// Mine/Pads/p.zylkrin links to ~/store/Voil\xe0.zylkrin. Its path cannot be named by a string, so SAVE
// writes nothing: neither the linked preset, nor a file of a name that only looks like it; and the
// browser tells why in the line under the table.
TEST_P (ForeignEncodingTargetSessionTest, SaveThroughALinkToAForeignNamedFileWritesNoOtherFile)
{
    const auto store = homeBytes() + "/store";
    const auto original = store + "/Voil\xe0.zylkrin";
    ASSERT_EQ (::mkdir (store.c_str(), 0755), 0);
    writeBytes (original, presetText (0.1));
    const auto link = presetFolder().getChildFile ("Mine/Pads/p.zylkrin");
    ASSERT_TRUE (link.getParentDirectory().createDirectory());
    ASSERT_EQ (::symlink (original.c_str(), link.getFullPathName().toRawUTF8()), 0);

    session ({ "--click", browserIcon, "--click", row (0), "--click", authorField, "--type", "Somebody", "--snapshot",
               path ("typed.png"), "--click", saveButton, "--snapshot", path ("saved.png") });

    EXPECT_EQ (namesIn (store), std::set<std::string> { "Voil\xe0.zylkrin" }) << "no file beside the original";
    EXPECT_EQ (readBytes (original), presetText (0.1)) << "the original is as it was";
    EXPECT_EQ (namesIn (link.getParentDirectory().getFullPathName().toStdString()), std::set<std::string> { "p.zylkrin" });
    struct stat linkStatus = {};
    EXPECT_TRUE (::lstat (link.getFullPathName().toRawUTF8(), &linkStatus) == 0 && S_ISLNK (linkStatus.st_mode))
        << "the link is still a link";

    // The message lies across the bottom of the table (296, 411, 305, 30), empty before the SAVE.
    const auto typed = snapshot ("typed.png"), saved = snapshot ("saved.png");
    for (const auto& [x, y] : { std::pair { 310, 413 }, std::pair { 590, 413 } })
        EXPECT_NE (saved.getPixelAt (x, y), typed.getPixelAt (x, y)) << "no message at " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P (Deliverables, ForeignEncodingTargetSessionTest, ::testing::ValuesIn (Deliverable::all()),
                          [] (const auto& paramInfo) { return paramInfo.param.format; });
} // namespace
