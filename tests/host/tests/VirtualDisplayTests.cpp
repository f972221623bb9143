// SPDX-License-Identifier: GPL-3.0-or-later
// A session runs one host process after another on its display. An X server by default resets when
// its last client leaves, dropping what clients made (atoms, properties) and the connections that
// arrive meanwhile; a test's display must stay as it is between them.
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <csignal>

// Last: Xlib defines macros (None, Bool, Status) that clash with names in other headers.
#include <X11/Xlib.h>

TEST (VirtualDisplay, ClientsAfterTheLastOneLeftFindTheServerAsItWas)
{
    // A connection the server dropped would otherwise end the test program with SIGPIPE.
    const auto previousHandler = std::signal (SIGPIPE, SIG_IGN);
    VirtualDisplay display;

    auto* first = XOpenDisplay (display.name().c_str());
    ASSERT_NE (first, nullptr);
    XInternAtom (first, "ZYL_SESSION_MARK", False);
    XSync (first, False);
    XCloseDisplay (first);

    for (int client = 0; client < 20; ++client)
    {
        auto* next = XOpenDisplay (display.name().c_str());
        ASSERT_NE (next, nullptr) << "client " << client << " was refused";
        EXPECT_NE (XInternAtom (next, "ZYL_SESSION_MARK", True), (Atom) None) << "the server reset before client " << client;
        XCloseDisplay (next);
    }

    std::signal (SIGPIPE, previousHandler);
}
