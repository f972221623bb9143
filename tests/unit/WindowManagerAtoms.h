// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <X11/Xlib.h>

// JUCE looks up the window manager's atoms without creating them, once, when it opens the display;
// on a bare X server (Xvfb without a window manager) they do not exist and JUCE's first window fails
// with BadAtom. Interning them first, on a connection that stays open so that the server keeps
// them, lets the tests and the test host open real windows.
inline void internWindowManagerAtoms (Display* connectionThatStaysOpen)
{
    for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                        "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
        XInternAtom (connectionThatStaysOpen, name, False);

    XSync (connectionThatStaysOpen, False);
}

// The same for a test program, on a connection of its own kept for the program's life. Without a
// display nothing happens.
inline void internWindowManagerAtoms()
{
    static Display* display = XOpenDisplay (nullptr);

    if (display != nullptr)
        internWindowManagerAtoms (display);
}
