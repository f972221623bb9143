// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <mutex>
#include <thread>

// Ends the whole process with a message and a non-zero status when it is still alive after the
// deadline: a plug-in that hangs the message loop, a modal loop nobody closes or a lost X event
// must not leave a test waiting for ever.
class Watchdog
{
public:
    Watchdog (int milliseconds, const juce::String& whatTookTooLong);
    ~Watchdog();

private:
    void watch (int milliseconds, std::string message);

    std::mutex mutex;
    std::condition_variable wakeUp;
    bool finished = false;
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (Watchdog)
};
