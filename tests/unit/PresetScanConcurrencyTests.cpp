// SPDX-License-Identifier: GPL-3.0-or-later
// The scan's hand-over between its worker and the message thread: a scan replaced while it runs, many
// scans started in a row, and the list destroyed in the middle of a scan. The worker is held at known
// points through the list's test seam.
#include "presets/PresetFileFinder.h"
#include "tests/unit/FolderOpenCounter.h"
#include "tests/unit/PresetListFixture.h"

#include <atomic>
#include <thread>

namespace
{
class PresetScanConcurrencyTest : public PresetListFixture
{
protected:
    PresetScanConcurrencyTest()
    {
        for (int i = 0; i < 40; ++i)
            firstFiles.add (writePreset ("First/" + juce::String (i) + ".zylkrin"));

        for (int i = 0; i < 25; ++i)
            secondFiles.add (writePreset ("Second/" + juce::String (i) + ".zylkrin"));
    }

    // True when the records are exactly one complete scan of these files, in order.
    bool holdsExactly (const juce::Array<juce::File>& files) const
    {
        if (list->allPresets.size() != files.size() || list->shownPresets.size() != files.size())
            return false;

        for (int i = 0; i < files.size(); ++i)
            if (list->allPresets[i].fullPath != files[i].getFullPathName() || list->allPresets[i].fileIndex != i
                || list->shownPresets[i].fileIndex != i)
                return false;

        return true;
    }

    juce::Array<juce::File> firstFiles, secondFiles;
};

TEST_F (PresetScanConcurrencyTest, AScanReplacedWhileRunningHandsOverNothing)
{
    juce::WaitableEvent reached, release;
    list->beforeReadingPresetFile = [&] (int fileIndex) {
        if (fileIndex == 5)
        {
            reached.signal();
            release.wait (10000);
        }
    };

    list->loadList (firstFiles);
    ASSERT_TRUE (reached.wait (10000));

    // The replacing scan is queued behind the held one; the held one then runs on to its end.
    list->beforeReadingPresetFile = nullptr;
    list->loadList (secondFiles);
    release.signal();

    ASSERT_TRUE (list->waitForScanJobs (10000));
    list->handleUpdateNowIfNeeded();
    EXPECT_TRUE (list->presetsLoaded);
    EXPECT_TRUE (holdsExactly (secondFiles));

    // Nothing of the first scan arrives later either.
    list->presetsLoaded = false;
    pumpMessagesFor (50);
    EXPECT_FALSE (list->presetsLoaded);
    EXPECT_TRUE (holdsExactly (secondFiles));
}

TEST_F (PresetScanConcurrencyTest, RapidReloadsDeliverOnlyCompleteScans)
{
    list->beforeReadingPresetFile = [] (int) { std::this_thread::yield(); };

    for (int round = 0; round < 60; ++round)
    {
        const auto& files = (round % 2 == 0) ? firstFiles : secondFiles;
        list->loadList (files);
        pumpMessagesFor (round % 7);

        // Whatever has been taken over by now is one whole scan.
        if (list->presetsLoaded)
        {
            EXPECT_TRUE (holdsExactly (firstFiles) || holdsExactly (secondFiles)) << "round " << round;
        }

        list->presetsLoaded = false;
    }

    ASSERT_TRUE (list->waitForScanJobs (10000));
    list->handleUpdateNowIfNeeded();
    EXPECT_TRUE (holdsExactly (secondFiles));
}

TEST_F (PresetScanConcurrencyTest, ClearDropsTheRunningScan)
{
    list->beforeReadingPresetFile = [] (int) { juce::Thread::sleep (1); };
    list->loadList (firstFiles);
    list->clear();

    ASSERT_TRUE (list->waitForScanJobs (10000));
    pumpMessagesFor (30);
    EXPECT_FALSE (list->presetsLoaded);
    EXPECT_TRUE (list->allPresets.isEmpty());
}

// Lets a held scan go from inside the call that tells its job to stop (the pool sets the job's stop
// flag and then calls its listeners), once the list has sent that call a given number of times.
class ReleaseAtStop : public juce::Thread::Listener
{
public:
    explicit ReleaseAtStop (int stopsBeforeRelease) : stopsLeft (stopsBeforeRelease) {}

    // On the worker, inside the job the scan runs in.
    void listenToTheRunningJob()
    {
        auto* job = juce::ThreadPoolJob::getCurrentThreadPoolJob();
        ASSERT_NE (job, nullptr);
        job->addListener (this);
    }

    void exitSignalSent() override
    {
        if (--stopsLeft == 0)
            release.signal();
    }

    bool waitForRelease() { return release.wait (60000); }

private:
    std::atomic<int> stopsLeft;
    juce::WaitableEvent release;
};

TEST_F (PresetScanConcurrencyTest, DestroyingTheListStopsAndJoinsTheWorker)
{
    // The one stop this scan gets is the destructor's.
    ReleaseAtStop releaseAtStop (1);
    std::atomic<int> filesRead { 0 };
    juce::WaitableEvent reached;
    list->beforeReadingPresetFile = [&] (int fileIndex) {
        if (fileIndex == 3)
        {
            releaseAtStop.listenToTheRunningJob();
            reached.signal();
            EXPECT_TRUE (releaseAtStop.waitForRelease()) << "the destructor never stopped the scan";
        }

        ++filesRead;
    };

    list->loadPresetFolder ("zylkrin");
    ASSERT_TRUE (reached.wait (10000));

    // Returns only once the worker has left: it reads file 3, which it was held before, and then
    // finds the stop flag before file 4.
    list.reset();
    EXPECT_EQ (filesRead.load(), 4);
}

TEST_F (PresetScanConcurrencyTest, DestroyingTheListWithScansQueuedBehindARunningOne)
{
    // Each of the two scans started behind the running one stops it once; the third stop is the
    // destructor's, sent after it has dropped the queued scan.
    ReleaseAtStop releaseAtStop (3);
    std::atomic<int> filesRead { 0 };
    juce::WaitableEvent reached;
    list->beforeReadingPresetFile = [&] (int fileIndex) {
        if (fileIndex == 0 && filesRead == 0)
        {
            releaseAtStop.listenToTheRunningJob();
            reached.signal();
            EXPECT_TRUE (releaseAtStop.waitForRelease()) << "the destructor never stopped the scan";
        }

        ++filesRead;
    };

    list->loadList (firstFiles);
    ASSERT_TRUE (reached.wait (10000));
    list->loadList (secondFiles);
    list->loadList (firstFiles);
    list.reset();

    // The running scan left after its first file, and the queued one never started.
    EXPECT_EQ (filesRead.load(), 1) << "a queued scan ran after the list went";
}
// A link out of the tree into a huge folder elsewhere: the scan walks it on its worker, and
// destroying the list (closing the editor, unloading the plug-in) stops the walk at its next folder
// instead of waiting for the rest of it. The worker is held as it opens a folder early in the link's
// tree and let go by the destructor's stop, so the test knows where the walk was.
TEST_F (PresetScanConcurrencyTest, DestroyingTheListStopsTheWalkOfALinkIntoAHugeFolder)
{
    const auto huge = base.getChildFile ("Huge");

    for (int i = 1; i <= 40; ++i)
        ASSERT_TRUE (huge.getChildFile ("Folder " + juce::String (i).paddedLeft ('0', 2)).createDirectory());

    ASSERT_TRUE (huge.createSymbolicLink (root.getChildFile ("Z link"), true));

    // The one stop this scan gets is the destructor's.
    ReleaseAtStop releaseAtStop (1);
    juce::WaitableEvent reached;
    std::atomic<long> openedBeforeTheHeldFolder { 0 };
    const FolderOpenCounter::Hold hold ("Folder 05", [&] {
        releaseAtStop.listenToTheRunningJob();
        openedBeforeTheHeldFolder = FolderOpenCounter::opened();
        reached.signal();
        EXPECT_TRUE (releaseAtStop.waitForRelease()) << "the destructor never stopped the scan";
    });

    list->loadPresetFolder ("zylkrin");
    ASSERT_TRUE (reached.wait (60000)) << "the walk never reached the link's folders";

    // Returns only once the worker has left: it opens the folder it was held before, and then
    // finds the stop flag before the next one.
    list.reset();
    EXPECT_EQ (FolderOpenCounter::opened() - openedBeforeTheHeldFolder.load(), 1);
}

} // namespace
