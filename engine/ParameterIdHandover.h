// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>

// Hands the id of the last changed parameter from whichever thread changed it to the audio thread
// without a data race. Known ids travel as an index into strings that never change, so the reader only
// copies an immutable string; any other id goes through a small sequence-locked text buffer.
class ParameterIdHandover
{
public:
    explicit ParameterIdHandover (juce::Array<const juce::String*> knownIds);

    void store (const juce::String& id) noexcept;
    juce::String load() const;

private:
    static constexpr int noId = -1;
    static constexpr int otherId = -2;
    static constexpr size_t maxOtherIdBytes = 128;

    void storeOther (const juce::String& id) noexcept;
    juce::String loadOther() const;

    juce::Array<const juce::String*> ids;
    std::atomic<int> index { noId };
    std::atomic<std::uint32_t> sequence { 0 };
    std::array<std::atomic<char>, maxOtherIdBytes> otherText {};
};
