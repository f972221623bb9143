// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/unit/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// For the buttons that light up for a while after a click. Their flash ends by the millisecond
// counter that they read themselves, so a test reads the same counter: the button is never seen dark
// before the flash's length has passed, and the message loop finds it dark soon after. Soon is
// generous, for a loaded machine runs the timer and this loop late, yet a flash many times too long
// still shows.
constexpr juce::uint32 flashEndSlackMilliseconds = 3000;

// The counter's reading when the message loop first finds the button off; 0 when it never does.
inline juce::uint32 timeSeenOff (const juce::Button& button)
{
    juce::uint32 seen = 0;

    EXPECT_TRUE (pumpMessagesUntil ([&] {
        seen = juce::Time::getMillisecondCounter();
        return ! button.getToggleState();
    })) << "the flash never ends";

    return seen;
}

// That the button went off after the flash's length from `clickedBy`, a reading taken before the
// click, and not long after.
inline void expectFlashEndsOnTime (const juce::Button& button, juce::uint32 clickedBy, int flashMilliseconds)
{
    const auto lit = timeSeenOff (button) - clickedBy;
    EXPECT_GE (lit, (juce::uint32) flashMilliseconds) << "the flash ended early";
    EXPECT_LE (lit, (juce::uint32) flashMilliseconds + flashEndSlackMilliseconds) << "the flash lasted too long";
}
