// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

// Root may read and write whatever the permissions say, so as root a check of them runs in a child
// process that has become the unprivileged user "nobody"; its failures are reported there and fail
// the test here. Without root the check simply runs.
inline void runWithoutRoot (const std::function<void()>& check)
{
    if (geteuid() != 0)
        return check();

    const auto* nobody = getpwnam ("nobody");
    ASSERT_NE (nobody, nullptr) << "no user nobody to run the check as";
    const auto uid = nobody->pw_uid;
    const auto gid = nobody->pw_gid;

    const auto child = fork();
    ASSERT_NE (child, -1);

    if (child == 0)
    {
        const bool unprivileged = setgroups (0, nullptr) == 0 && setgid (gid) == 0 && setuid (uid) == 0;
        if (unprivileged)
            check();

        std::fflush (stdout);
        _exit (unprivileged && ! ::testing::Test::HasFailure() ? 0 : 1);
    }

    int status = 0;
    ASSERT_EQ (waitpid (child, &status, 0), child);
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "the check failed as user nobody";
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
