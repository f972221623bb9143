// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_events/juce_events.h>

#include <memory>

namespace juce
{
// JUCE's Linux message loop step; the plug-in clients drive the loop with it, and so do these tests.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// Runs the message thread's queue (timers, async updates) for a while on the calling test thread.
// Whatever is queued already runs even when the thread gets no time before the period is over, as
// on a machine busy with other tests. For letting time pass only: a test that waits for something to
// happen waits with pumpMessagesUntil.
inline void pumpMessagesFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    for (int queued = 0; queued < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++queued)
    {
    }

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

// Runs the message thread's queue until the condition holds, and says whether it came to hold. The
// time-out is generous because a loaded machine runs timers late; a passing test never waits it out.
template <typename Condition>
bool pumpMessagesUntil (Condition&& condition, int timeoutMilliseconds = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

// Runs the message thread's queue until every message posted before the call has been handled: the
// queue is first in, first out, so a marker posted now runs after all of them.
inline bool pumpPostedMessages()
{
    // Shared, so a marker that runs after a time-out still has somewhere to write.
    auto handled = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([handled] { *handled = true; });
    return pumpMessagesUntil ([&handled] { return *handled; });
}
