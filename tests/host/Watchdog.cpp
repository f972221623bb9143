// SPDX-License-Identifier: GPL-3.0-or-later
#include "Watchdog.h"

#include <cstdlib>
#include <unistd.h>

Watchdog::Watchdog (int milliseconds, const juce::String& whatTookTooLong)
    : thread ([this, milliseconds, message = whatTookTooLong.toStdString()] { watch (milliseconds, message); })
{
}

Watchdog::~Watchdog()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        finished = true;
    }

    wakeUp.notify_one();
    thread.join();
}

void Watchdog::watch (int milliseconds, std::string message)
{
    std::unique_lock<std::mutex> lock (mutex);

    if (wakeUp.wait_for (lock, std::chrono::milliseconds (milliseconds), [this] { return finished; }))
        return;

    // The stuck thread may hold any lock, so nothing here may need one: a raw write, then _exit.
    message = "zylkrin-host: " + message + "\n";
    [[maybe_unused]] const auto written = ::write (STDERR_FILENO, message.data(), message.size());
    ::_exit (1);
}
