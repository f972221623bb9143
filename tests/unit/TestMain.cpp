// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a test program with a message manager, and with HOME pointing at a fresh folder so that the
// settings file and preset folder of the plug-in never touch the real user's files.
#include "tests/unit/ScopedTestHome.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    const ScopedTestHome home;
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
