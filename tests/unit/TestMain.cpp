// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a test program with a message manager, and with HOME pointing at a fresh folder so that the
// settings file and preset folder of the plug-in never touch the real user's files. Tests may open
// windows on the X server the tests run under.
#include "tests/unit/ScopedTestHome.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

// Last: Xlib defines macros (None, Bool, Status) that clash with names in the headers above.
#include "tests/unit/WindowManagerAtoms.h"

int main (int argc, char** argv)
{
    const ScopedTestHome home;
    ::testing::InitGoogleTest (&argc, argv);
    internWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
