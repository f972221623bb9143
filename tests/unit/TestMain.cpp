// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a test program with a message manager, and with HOME pointing at a fresh folder so that the
// settings file and preset folder of the plug-in never touch the real user's files.
#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

int main (int argc, char** argv)
{
    std::string home = "/tmp/zylkrin-unit-XXXXXX";
    if (mkdtemp (home.data()) == nullptr || setenv ("HOME", home.c_str(), 1) != 0)
        return 2;

    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    const int result = RUN_ALL_TESTS();

    juce::File (home).deleteRecursively();
    return result;
}
