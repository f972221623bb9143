// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

// Root may read and write whatever the permissions say, so as root a check of them runs as the
// unprivileged user "nobody", real and effective ids alike (access(), which the file classes use,
// goes by the real ones); root stays the saved user and comes back after the check. Without root the
// check simply runs. (A forked child would drop root too, but a fork copies the locks that the
// test's other threads, JUCE's timer thread among them, hold at that moment, and a check that met
// one waited for ever.)
inline void runWithoutRoot (const std::function<void()>& check)
{
    if (geteuid() != 0)
        return check();

    const auto* nobody = getpwnam ("nobody");
    ASSERT_NE (nobody, nullptr) << "no user nobody to run the check as";

    struct RootIdsBack
    {
        uid_t users[3] {};
        gid_t groups[3] {};
        std::vector<gid_t> supplementaryGroups;

        ~RootIdsBack()
        {
            EXPECT_EQ (setresuid (users[0], users[1], users[2]), 0);
            EXPECT_EQ (setresgid (groups[0], groups[1], groups[2]), 0);
            EXPECT_EQ (setgroups (supplementaryGroups.size(), supplementaryGroups.data()), 0);
        }
    };

    RootIdsBack back;
    back.supplementaryGroups.resize ((size_t) std::max (0, getgroups (0, nullptr)));
    const auto groupCount = (int) back.supplementaryGroups.size();
    ASSERT_EQ (getgroups (groupCount, back.supplementaryGroups.data()), groupCount);
    ASSERT_EQ (getresuid (&back.users[0], &back.users[1], &back.users[2]), 0);
    ASSERT_EQ (getresgid (&back.groups[0], &back.groups[1], &back.groups[2]), 0);

    ASSERT_EQ (setgroups (0, nullptr), 0);
    ASSERT_EQ (setresgid (nobody->pw_gid, nobody->pw_gid, back.groups[2]), 0);
    ASSERT_EQ (setresuid (nobody->pw_uid, nobody->pw_uid, back.users[2]), 0);
    check();
}

// Makes a tree that root laid out belong to the user runWithoutRoot's check runs as, so that the
// check meets only the permissions the test sets. Does nothing without root.
inline void giveToCheckUser (const juce::File& tree)
{
    const auto* nobody = geteuid() == 0 ? getpwnam ("nobody") : nullptr;

    if (nobody == nullptr)
        return;

    const auto giveAway = [nobody] (const juce::File& file) {
        ASSERT_EQ (lchown (file.getFullPathName().toRawUTF8(), nobody->pw_uid, nobody->pw_gid), 0);
    };

    giveAway (tree);

    for (const auto& entry : juce::RangedDirectoryIterator (tree, true, "*", juce::File::findFilesAndDirectories, juce::File::FollowSymlinks::no))
        giveAway (entry.getFile());
}
