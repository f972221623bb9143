// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a test program with a message manager, and with HOME pointing at a fresh folder so that the
// settings file and preset folder of the plug-in never touch the real user's files. Tests may open
// windows on the X server the tests run under.
#include "tests/unit/ExpectedJuceAssertion.h"
#include "tests/unit/ScopedTestHome.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace
{
// Where JUCE reports failed assertions to the logger (JUCE_LOG_ASSERTIONS, as in the sanitizer
// build), a failed jassert fails the running test, or the whole program outside a test (for
// instance the leak check at exit), instead of only being printed.
class AssertionsFailTests final : public juce::Logger
{
    void logMessage (const juce::String& message) override
    {
        std::cerr << message << std::endl;

        if (! message.startsWith ("JUCE Assertion failure") || ExpectedJuceAssertion::covers (message))
            return;

        if (::testing::UnitTest::GetInstance()->current_test_info() == nullptr)
            std::abort();

        ADD_FAILURE() << message;
    }
};
} // namespace

// Last: Xlib defines macros (None, Bool, Status) that clash with names in the headers above.
#include "tests/unit/WindowManagerAtoms.h"

int main (int argc, char** argv)
{
    // Never destroyed, so that it outlives every object whose destructor may still assert after main.
    static auto* const assertionsFailTests = new AssertionsFailTests();
    juce::Logger::setCurrentLogger (assertionsFailTests);
    const ScopedTestHome home;
    ::testing::InitGoogleTest (&argc, argv);
    internWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
