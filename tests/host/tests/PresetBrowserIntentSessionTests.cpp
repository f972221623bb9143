// SPDX-License-Identifier: GPL-3.0-or-later
// The preset browser through the built plug-ins: no key, click, vanished or locked file, or missing
// preset changes a preset or a favourite the user did not mean. Places are those of the browser at
// its default scale of 0.75 (see PresetBrowserSessionTests.cpp): rows 24 high from y 37, the info
// panel's captions from x 15 and its fields from x 112, one 25-pixel row each (soundbank at y 56,
// tags 81, author 106, description 131), SAVE at (221, 0, 75, 37), the message line across the
// table's bottom at (296, 411, 305, 30).
#include "BrowserPlaces.h"
#include "EditorSessionFixtures.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>

namespace
{
const std::string rightArrow = "273,19";
const std::string nameHeader = "380,18";

const juce::Rectangle<int> nameInTheBar { 40, 8, 220, 22 };

// Three presets of the user's own; in the table's scan order Zed (Mine/Pads, volume 0.1), Alpha
// (Other/Keys, 0.9) and Beta (Other/Keys, 0.5); sorted by name Alpha, Beta, Zed.
class PresetBrowserIntentTest : public PresetBarSessionTest
{
protected:
    void SetUp() override
    {
        PresetBarSessionTest::SetUp();

        for (const auto& [path, volume] : { std::pair { "Mine/Pads/Zed", "0.1" }, std::pair { "Other/Keys/Alpha", "0.9" },
                                            std::pair { "Other/Keys/Beta", "0.5" } })
            writePreset (path, "volume=\"" + juce::String (volume) + "\"");
    }

    juce::File favourites() const { return presetFolder().getChildFile ("favorite.txt"); }

    std::string favouritesBytes() const
    {
        juce::MemoryBlock bytes;
        favourites().loadFileAsData (bytes);
        return std::string ((const char*) bytes.getData(), bytes.getSize());
    }

    // A row's ground right of its name: lighter when the row is selected.
    static bool rowIsSelected (const juce::Image& picture, int index)
    {
        return picture.getPixelAt (470, 49 + 24 * index).getARGB() == 0xff3b3f40;
    }

    // A lit star is blue; an unlit one grey.
    static bool starIsLit (const juce::Image& picture, int index) { return picture.getPixelAt (313, 49 + 24 * index).getBlue() > 200; }

    // The message line's ground is that of the panel's text buttons; the table's bottom shows there
    // otherwise.
    static bool messageShown (const juce::Image& picture) { return picture.getPixelAt (590, 413).getARGB() == 0xff303030; }

    static bool samePixels (const juce::Image& first, const juce::Image& second)
    {
        if (first.getBounds() != second.getBounds())
            return false;

        for (int y = 0; y < first.getHeight(); ++y)
            for (int x = 0; x < first.getWidth(); ++x)
                if (first.getPixelAt (x, y) != second.getPixelAt (x, y))
                    return false;

        return true;
    }

    // Root reads every file whatever its permissions, so the session runs as the user "nobody", who
    // then owns the test's folders; without root it runs as it is. The build folder may lie where
    // nobody cannot reach (a checkout in a private folder of root's), so the host and the plug-in
    // run from copies among the test's files.
    HostProcess::Result runSessionWithoutRoot (const std::vector<std::string>& steps)
    {
        auto deliverable = GetParam();

        if (geteuid() == 0)
        {
            const auto* nobody = getpwnam ("nobody");

            if (nobody == nullptr)
                return { 1, {}, "no user nobody to run the session as" };

            const auto programs = files.getFolder().getChildFile ("programs");
            const juce::File plugin (deliverable.path);
            const juce::File hostProgram (ZYL_HOST_EXECUTABLE);
            const auto pluginCopy = programs.getChildFile (plugin.getFileName());
            const auto hostCopy = programs.getChildFile (hostProgram.getFileName());

            if (! programs.createDirectory() || ! hostProgram.copyFileTo (hostCopy) || ! hostCopy.setExecutePermission (true)
                || ! (plugin.isDirectory() ? plugin.copyDirectoryTo (pluginCopy) : plugin.copyFileTo (pluginCopy)))
                return { 1, {}, "could not copy the host and the plug-in among the test's files" };

            deliverable.path = pluginCopy.getFullPathName().toStdString();
            host = HostProcess (home.getFolder(), hostCopy.getFullPathName().toStdString());

            for (const auto& folder : { home.getFolder(), files.getFolder() })
            {
                giveAway (folder, *nobody);

                for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories,
                                                                        juce::File::FollowSymlinks::no))
                    giveAway (entry.getFile(), *nobody);
            }

            host.launcher = { "/usr/bin/setpriv", "--reuid=" + std::to_string (nobody->pw_uid),
                              "--regid=" + std::to_string (nobody->pw_gid), "--clear-groups", "--" };
        }

        return host.run (editorCommand (deliverable, steps), { { "DISPLAY", display.name() } });
    }

    static void giveAway (const juce::File& file, const passwd& user)
    {
        EXPECT_EQ (lchown (file.getFullPathName().toRawUTF8(), user.pw_uid, user.pw_gid), 0) << file.getFullPathName();
    }
};

// The browser icon as the window's first click, and the clicks after it that take no text: the keys
// typed next go nowhere, and SAVE writes only the author typed into its field.
TEST_P (PresetBrowserIntentTest, OnlyAClickIntoAFieldGivesItTheKeyboard)
{
    writePreset ("Mine/Pads/default", "volume=\"0.3\"");
    const auto before = presetNames();

    const std::vector<std::pair<const char*, std::vector<std::string>>> cases {
        { "browser icon", { "--click", browserIcon } },
        { "RELOAD", { "--click", browserIcon, "--click", reloadButton } },
        { "soundbank chip", { "--click", browserIcon, "--click", firstSoundbankChip } },
        { "caption Tags:", { "--click", browserIcon, "--click", "40,81" } },
        { "caption Author:", { "--click", browserIcon, "--click", "40,106" } },
        { "caption Description:", { "--click", browserIcon, "--click", "40,131" } },
    };

    for (const auto& [what, clicks] : cases)
    {
        // What the case before renamed goes; the loaded preset starts afresh.
        for (const auto& file : presetFolder().findChildFiles (juce::File::findFiles, true, "*.zylkrin"))
            if (! before.contains (file.getRelativePathFrom (presetFolder())))
                file.deleteFile();
        writePreset ("Mine/Pads/default", "volume=\"0.3\"");
        auto steps = clicks;
        for (const auto& step : { "--type", "pad", "--click", authorField.c_str(), "--type", "Me", "--click", saveButton.c_str() })
            steps.push_back (step);

        const auto result = runSession (steps);
        ASSERT_EQ (result.exitStatus, 0) << what << ": " << result.err;

        EXPECT_EQ (presetNames(), before) << what << ": a preset was renamed";
        EXPECT_EQ (attributeOf ("Mine/Pads/default", "author"), "Me") << what;
        EXPECT_EQ (attributeOf ("Mine/Pads/default", "soundbank"), "<none>") << what << ": the keys went into the soundbank";
    }
}

// Alpha is loaded and shown; then Beta's file goes. A click on Beta's row says so and leaves Alpha
// selected and shown, and what is typed next goes into Alpha, whose values the fields show.
TEST_P (PresetBrowserIntentTest, ARowWhoseFileIsGoneIsNotSelected)
{
    const auto json = session ({ "--click", browserIcon, "--click", row (1), "--remove", preset ("Other/Keys/Beta").getFullPathName().toStdString(),
                                 "--click", row (2), "--snapshot", path ("clicked.png"), "--double-click", row (2), "--snapshot",
                                 path ("double.png"), "--click", authorField, "--type", "Me", "--click", saveButton });

    for (const auto* picture : { "clicked.png", "double.png" })
    {
        const auto shown = snapshot (picture);
        EXPECT_TRUE (rowIsSelected (shown, 1)) << picture << ": Alpha stays selected";
        EXPECT_FALSE (rowIsSelected (shown, 2)) << picture << ": Beta's row lit";
        EXPECT_TRUE (messageShown (shown)) << picture << ": no message";
    }

    EXPECT_NEAR (valueOf (json, volumeIndex), 0.9, 1.0e-6) << "Alpha's values stay";
    EXPECT_EQ (attributeOf ("Other/Keys/Alpha", "author"), "Me");
    EXPECT_FALSE (preset ("Other/Keys/Beta").exists()) << "SAVE brought Beta back";
}

// A preset file nobody may read (mode 000) is never shown as loaded: not by a double click on its row,
// nor by the arrow that reaches it; the bar keeps the name of what is loaded and the browser says why.
TEST_P (PresetBrowserIntentTest, APresetThatCannotBeReadIsNotShownAsLoaded)
{
    ASSERT_EQ (::chmod (preset ("Other/Keys/Beta").getFullPathName().toRawUTF8(), 0), 0);

    const auto result = runSessionWithoutRoot ({ "--click", browserIcon, "--click", row (1), "--snapshot", path ("alpha.png"),
                                                 "--double-click", row (2), "--snapshot", path ("refused.png"), "--click", "550,452",
                                                 "--snapshot", path ("closed.png"), "--click", rightArrow, "--snapshot",
                                                 path ("arrow.png") });
    ASSERT_EQ (result.exitStatus, 0) << result.err;
    const auto json = parseJson (result);

    const auto alpha = snapshot ("alpha.png"), refused = snapshot ("refused.png");
    EXPECT_TRUE (rowIsSelected (refused, 1)) << "Alpha stays selected";
    EXPECT_FALSE (rowIsSelected (refused, 2)) << "the unreadable row is lit";
    EXPECT_TRUE (messageShown (refused)) << "no message";
    EXPECT_FALSE (messageShown (alpha));

    EXPECT_TRUE (samePixels (snapshot ("closed.png").getClippedImage (nameInTheBar), snapshot ("arrow.png").getClippedImage (nameInTheBar)))
        << "the arrow put the unreadable preset's name in the bar";
    EXPECT_NEAR (valueOf (json, volumeIndex), 0.9, 1.0e-6) << "Alpha's values stay";
}

// An entry of favorite.txt that matches no preset of the scan, and lines the browser cannot read,
// are kept, bytes and order, when a star adds a favourite.
TEST_P (PresetBrowserIntentTest, AStarKeepsEveryEntryItDoesNotOwn)
{
    const std::string original = std::string ("Special Pads Custom\r\nOther Keys Alpha \r\nCaf\xe9 Keys Old\r\nNul")
                                 + std::string (1, '\0') + "After\r\n";
    ASSERT_TRUE (favourites().replaceWithData (original.data(), original.size()));

    session ({ "--click", browserIcon, "--click", starOfRow (0) });

    EXPECT_EQ (favouritesBytes(), original + "Mine Pads Zed");
}

// A star changes its own preset's line in favorite.txt as the file is at the click, not as it was
// when the browser read it: another program (or another instance's browser) may have changed it
// meanwhile. Afterwards the stars show what the file holds.
TEST_P (PresetBrowserIntentTest, AStarChangesOnlyItsOwnLineInTheFileAsItIsNow)
{
    struct Case
    {
        const char* what;
        std::string before;
        int clickedRow;
        std::string after;
        std::vector<int> litRows;
    };

    const Case cases[] = {
        { "a star after the file went", "Other Keys Beta", 0, "Mine Pads Zed", { 0 } },
        { "a star taken away after the file went", "Other Keys Beta\r\nMine Pads Zed", 0, "", {} },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (favourites().replaceWithData (c.before.data(), c.before.size()));

        session ({ "--click", browserIcon, "--remove", favourites().getFullPathName().toStdString(), "--click",
                   starOfRow (c.clickedRow), "--snapshot", path ("clicked.png") });

        EXPECT_EQ (favouritesBytes(), c.after) << c.what;
        const auto clicked = snapshot ("clicked.png");

        for (int index = 0; index < 3; ++index)
            EXPECT_EQ (starIsLit (clicked, index), std::count (c.litRows.begin(), c.litRows.end(), index) > 0)
                << c.what << ": the star of row " << index;

        favourites().deleteFile();
    }
}

// A favorite.txt that is a symbolic link, into a folder of the preset folder or out of it, is
// written where the link points and stays a link: notes and lines of presets not found stay there.
TEST_P (PresetBrowserIntentTest, AStarWritesTheFileAFavouritesLinkNames)
{
    const std::string original = "Other Keys Beta\r\n# my notes\r\nBackup Bank Lead 7";
    const juce::File targets[] = { presetFolder().getChildFile ("shared/favs.txt"), files.file ("elsewhere/favs.txt") };

    for (const auto& target : targets)
    {
        ASSERT_TRUE (target.getParentDirectory().createDirectory());
        ASSERT_TRUE (target.replaceWithData (original.data(), original.size()));
        ASSERT_TRUE (target.createSymbolicLink (favourites(), true));

        session ({ "--click", browserIcon, "--click", starOfRow (0) });

        EXPECT_TRUE (favourites().isSymbolicLink()) << target.getFullPathName();
        EXPECT_EQ (favourites().getLinkedTarget().getFullPathName(), target.getFullPathName());
        juce::MemoryBlock written;
        target.loadFileAsData (written);
        EXPECT_EQ (written.toString().toStdString(), original + "\r\nMine Pads Zed") << target.getFullPathName();

        favourites().deleteFile();
    }
}

// A favourite that cannot be saved is not shown as saved: after the star click the stars show what
// the file holds (a file over the reader's limit gives none), the file is as it was, and the message
// line says so; for a file the browser cannot read (over the limit, a folder) already when it opens.
TEST_P (PresetBrowserIntentTest, AFavouriteThatCannotBeSavedIsNotShownAsSaved)
{
    struct Case
    {
        const char* what;
        std::function<void()> prepare;
        bool toldAtOpening;
        std::vector<int> litRows;
    };

    std::string huge = "Other Keys Alpha\r\n";
    huge.resize (1024 * 1024 + 1, '#');

    const Case cases[] = {
        { "favorite.txt read-only", [this] { ASSERT_TRUE (favourites().setReadOnly (true)); }, false, { 1 } },
        { "the preset folder read-only", [this] { ASSERT_EQ (::chmod (presetFolder().getFullPathName().toRawUTF8(), 0555), 0); }, false, { 1 } },
        { "a folder in its place", [this] { ASSERT_TRUE (favourites().deleteFile() && favourites().createDirectory()); }, true, {} },
        { "over the reader's limit", [&] { ASSERT_TRUE (favourites().replaceWithData (huge.data(), huge.size())); }, true, {} },
    };

    for (const auto& c : cases)
    {
        const std::string original = "Other Keys Alpha\r\n";
        ASSERT_TRUE (favourites().replaceWithData (original.data(), original.size()));
        c.prepare();
        const auto before = favourites().isDirectory() ? std::string() : favouritesBytes();

        const auto result = runSessionWithoutRoot ({ "--click", browserIcon, "--snapshot", path ("opened.png"), "--click",
                                                     starOfRow (0), "--snapshot", path ("clicked.png") });
        EXPECT_EQ (result.exitStatus, 0) << c.what << ": " << result.err;

        ::chmod (presetFolder().getFullPathName().toRawUTF8(), 0755);
        favourites().setReadOnly (false);
        EXPECT_EQ (favourites().isDirectory() ? std::string() : favouritesBytes(), before) << c.what;

        const auto opened = snapshot ("opened.png"), clicked = snapshot ("clicked.png");
        EXPECT_EQ (messageShown (opened), c.toldAtOpening) << c.what;
        EXPECT_TRUE (messageShown (clicked)) << c.what << ": nothing says the favourite was not saved";

        for (int index = 0; index < 3; ++index)
            EXPECT_EQ (starIsLit (clicked, index), std::count (c.litRows.begin(), c.litRows.end(), index) > 0)
                << c.what << ": the star of row " << index;

        favourites().deleteRecursively();
    }
}

// A SAVE that changes a favourite's soundbank moves its entry to the new key: after RELOAD it is
// still a favourite, and the cleared soundbank gives way to the folders' one in the field and table.
TEST_P (PresetBrowserIntentTest, ASaveThatChangesTheSoundbankKeepsTheFavourite)
{
    writePreset ("Other/Keys/Alpha", "volume=\"0.9\" soundbank=\"Special\"");
    const std::string original = "Before\r\nSpecial Keys Alpha\r\nAfter";
    ASSERT_TRUE (favourites().replaceWithData (original.data(), original.size()));

    session ({ "--click", browserIcon, "--click", row (1), "--click", soundbankFieldEnd, "--type", "\b\b\b\b\b\b\b",
               "--click", saveButton, "--click", reloadButton, "--snapshot", path ("reloaded.png") });

    EXPECT_EQ (attributeOf ("Other/Keys/Alpha", "soundbank"), "");
    EXPECT_EQ (favouritesBytes(), "Before\r\nOther Keys Alpha\r\nAfter");

    EXPECT_TRUE (starIsLit (snapshot ("reloaded.png"), 1)) << "Alpha's star is no longer lit";
}

// SAVE over three selected presets, the middle one read-only: the other two are written, and the
// message line names the one that was not.
TEST_P (PresetBrowserIntentTest, ASaveOverSeveralPresetsWritesEveryOneItCan)
{
    ASSERT_TRUE (preset ("Other/Keys/Alpha").setReadOnly (true));

    session ({ "--click", browserIcon, "--click", row (0), "--shift-click", row (2), "--click", authorField, "--type", "Me",
               "--click", saveButton, "--snapshot", path ("saved.png") });

    EXPECT_EQ (attributeOf ("Mine/Pads/Zed", "author"), "Me");
    EXPECT_EQ (attributeOf ("Other/Keys/Beta", "author"), "Me");
    EXPECT_EQ (attributeOf ("Other/Keys/Alpha", "author"), "<none>");
    EXPECT_TRUE (messageShown (snapshot ("saved.png")));
    preset ("Other/Keys/Alpha").setReadOnly (false);
}

// The table keeps showing what its search and its header say: after RELOAD the search still applies,
// and after a sort by name a change of the search keeps the rows sorted. "a" finds Alpha and Beta;
// with the search cleared, the sort by name puts Alpha first, where the scan's order has Zed.
TEST_P (PresetBrowserIntentTest, RowsFollowTheSearchAndTheSortTheyShow)
{
    const auto json = session ({ "--click", browserIcon, "--click", searchField, "--type", "a", "--click", reloadButton,
                                 "--snapshot", path ("reloaded.png"), "--click", nameHeader, "--click", searchField, "--type", "\b", "--click", row (0) });

    // Rows are counted by their stars, light on the panel's dark ground.
    const auto reloaded = snapshot ("reloaded.png");
    int rows = 0;
    while (rows < 8 && reloaded.getPixelAt (313, 49 + 24 * rows).getBrightness() > 0.2f)
        ++rows;
    EXPECT_EQ (rows, 2) << "RELOAD showed presets the search does not find";

    EXPECT_NEAR (valueOf (json, volumeIndex), 0.9, 1.0e-6) << "the first row is not Alpha: the sort was lost";
}

INSTANTIATE_TEST_SUITE_P (Deliverables, PresetBrowserIntentTest, ::testing::ValuesIn (Deliverable::all()),
                          [] (const auto& paramInfo) { return paramInfo.param.format; });
} // namespace
