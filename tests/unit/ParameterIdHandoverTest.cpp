// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ParameterIdHandover.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Pointers to these strings are handed to each handover, and at namespace scope they outlive every
// test.
const juce::String volume ("volume"), drive ("drive");
} // namespace

TEST (ParameterIdHandover, HandsOverKnownAndOtherIds)
{
    ParameterIdHandover handover ({ &volume, &drive });
    // Before any store, the load is empty.
    EXPECT_EQ (handover.load(), "");

    handover.store ("drive");
    EXPECT_EQ (handover.load(), "drive");

    // An id outside the known list also comes back whole.
    handover.store ("not-a-parameter");
    EXPECT_EQ (handover.load(), "not-a-parameter");

    handover.store ("volume");
    EXPECT_EQ (handover.load(), "volume");
}

TEST (ParameterIdHandover, ReaderAlwaysSeesACompleteId)
{
    ParameterIdHandover handover ({ &volume, &drive });
    const juce::String otherA ("first-foreign-id"), otherB ("second-foreign-id-that-is-longer");
    std::atomic<bool> done { false };

    // The writer cycles through the two known ids and two foreign ones of different lengths, so a
    // torn read shows as a string equal to none of them.
    std::thread writer ([&] {
        for (int i = 0; i < 20000; ++i)
            handover.store ((i % 4 == 0) ? volume : (i % 4 == 1) ? otherA
                                                : (i % 4 == 2)   ? drive
                                                                 : otherB);
        done = true;
    });

    // A failed assertion inside the loop would return with the writer still joinable: note the first
    // torn id, stop reading, and assert once the writer is joined.
    int reads = 0;
    bool torn = false;
    juce::String tornId;
    // This keeps reading while the writer runs, and at least 1000 times, so a writer that finishes
    // first still leaves a real check.
    while (! done || reads < 1000)
    {
        const auto id = handover.load();
        if (! (id.isEmpty() || id == volume || id == drive || id == otherA || id == otherB))
        {
            torn = true;
            tornId = id;
            break;
        }
        ++reads;
    }
    writer.join();
    ASSERT_FALSE (torn) << tornId;
}
