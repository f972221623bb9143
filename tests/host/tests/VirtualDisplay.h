// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <sys/types.h>

// An X server of its own (Xvfb, one 1280 x 1024 screen) for one test. Editor sessions send real
// pointer and key events and read the screen, so two of them on a shared server would click into
// each other's windows; each test gets a private one instead. The server picks a free display
// number itself, so tests running in parallel never race for one.
class VirtualDisplay
{
public:
    VirtualDisplay();
    ~VirtualDisplay();

    // The value for DISPLAY, such as ":3".
    const std::string& name() const { return displayName; }

private:
    void stop();

    pid_t server = -1;
    std::string displayName;

    VirtualDisplay (const VirtualDisplay&) = delete;
    VirtualDisplay& operator= (const VirtualDisplay&) = delete;
};
