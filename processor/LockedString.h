// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

// A string that one thread may replace while another copies it. Never used on the audio thread.
class LockedString
{
public:
    explicit LockedString (juce::String initial = {});

    juce::String get() const;
    void set (const juce::String& newValue);

private:
    mutable std::mutex mutex;
    juce::String value;
};
