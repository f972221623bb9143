// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// Marks the JUCE assertions from one framework source file that a test triggers knowingly, for
// the time the object lives, so that where assertions fail tests (tests/unit/TestMain.cpp) these
// do not. Use it only where the framework asserts about the test's setting, not about our code.
class ExpectedJuceAssertion
{
public:
    explicit ExpectedJuceAssertion (const char* frameworkSourceFile) { expectedFile().store (frameworkSourceFile); }
    ~ExpectedJuceAssertion() { expectedFile().store (nullptr); }

    static bool covers (const juce::String& assertionMessage)
    {
        const auto* file = expectedFile().load();
        return file != nullptr && assertionMessage.contains (file);
    }

private:
    static std::atomic<const char*>& expectedFile()
    {
        static std::atomic<const char*> file { nullptr };
        return file;
    }

    JUCE_DECLARE_NON_COPYABLE (ExpectedJuceAssertion)
};
