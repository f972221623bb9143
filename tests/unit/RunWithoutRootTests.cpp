// SPDX-License-Identifier: GPL-3.0-or-later
// The permission checks that must not run as root run as an unprivileged user, and the test process
// is root again afterwards. A check may wait for a lock that another thread of the test holds when
// the check begins, as the framework's timer thread's lock can be held whenever a check starts.
#include "tests/unit/RunWithoutRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

TEST (RunWithoutRoot, TheCheckRunsUnprivilegedAndRootComesBack)
{
    const auto userBefore = geteuid();
    const auto temporaryFolder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    const auto rootOnly = temporaryFolder.getNonexistentChildFile ("root-only", {});
    ASSERT_TRUE (rootOnly.createDirectory());
    chmod (rootOnly.getFullPathName().toRawUTF8(), 0700);

    runWithoutRoot ([&] {
        EXPECT_NE (geteuid(), 0u);

        // Without root the check runs as the folder's owner, who may write to it.
        if (userBefore == 0)
        {
            EXPECT_FALSE (rootOnly.getChildFile ("x").create().wasOk()) << "the check could write into a folder only root may write to";
        }
    });

    EXPECT_EQ (geteuid(), userBefore);
    EXPECT_TRUE (rootOnly.getChildFile ("x").create().wasOk());
    rootOnly.deleteRecursively();
}

TEST (RunWithoutRoot, TheCheckMeetsLocksThatOtherThreadsLetGoMeanwhile)
{
    std::timed_mutex lock;
    std::mutex handshake;
    std::condition_variable changed;
    bool held = false, letGo = false;

    const auto tellToLetGo = [&] {
        {
            const std::lock_guard<std::mutex> telling (handshake);
            letGo = true;
        }
        changed.notify_all();
    };

    std::thread holder ([&] {
        const std::lock_guard<std::timed_mutex> holding (lock);
        std::unique_lock<std::mutex> waiting (handshake);
        held = true;
        changed.notify_all();
        changed.wait (waiting, [&] { return letGo; });
    });

    {
        std::unique_lock<std::mutex> waiting (handshake);
        changed.wait (waiting, [&] { return held; });
    }

    runWithoutRoot ([&] {
        tellToLetGo();

        // The holder lets go at once; the minute is for a busy machine. Only a lock that no thread
        // will ever let go, such as the copy a forked process has, is still held after it.
        const bool taken = lock.try_lock_for (std::chrono::seconds (60));
        EXPECT_TRUE (taken) << "the check could not take a lock that its holder had let go";

        if (taken)
            lock.unlock();
    });

    tellToLetGo();
    holder.join();
}
