// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/LockedString.h"

LockedString::LockedString (juce::String initial)
    : value (std::move (initial))
{
}

juce::String LockedString::get() const
{
    // The copy is made while the lock is held, so a reader never sees a value halfway through
    // being replaced.
    std::lock_guard<std::mutex> lock (mutex);
    return value;
}

void LockedString::set (const juce::String& newValue)
{
    std::lock_guard<std::mutex> lock (mutex);
    value = newValue;
}
