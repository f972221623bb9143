// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ParameterIdHandover.h"

// load dereferences these pointers, so the strings must outlive this object.
ParameterIdHandover::ParameterIdHandover (juce::Array<const juce::String*> knownIds)
    : ids (std::move (knownIds))
{
}

void ParameterIdHandover::store (const juce::String& id) noexcept
{
    // Linear search; with duplicate ids the first match wins.
    for (int i = 0; i < ids.size(); ++i)
    {
        if (*ids.getUnchecked (i) == id)
        {
            // Release pairs with the acquire in load, so the reader sees the index only after
            // everything written before it.
            index.store (i, std::memory_order_release);
            return;
        }
    }

    storeOther (id);
}

juce::String ParameterIdHandover::load() const
{
    // noId, the initial state, falls through to an empty string.
    const int i = index.load (std::memory_order_acquire);

    if (i >= 0)
        return *ids.getUnchecked (i);

    return i == otherId ? loadOther() : juce::String();
}

void ParameterIdHandover::storeOther (const juce::String& id) noexcept
{
    // Writers may come from several threads; an odd sequence number marks a write in progress.
    auto seq = sequence.load (std::memory_order_relaxed);
    for (;;)
    {
        // Spins while another writer holds an odd sequence, then claims the lock by moving it to
        // odd.
        if ((seq & 1u) == 0 && sequence.compare_exchange_weak (seq, seq + 1, std::memory_order_acquire))
            break;
        seq = sequence.load (std::memory_order_relaxed);
    }

    const char* utf8 = id.toRawUTF8();
    size_t n = 0;
    // Longer ids are cut to 127 bytes so that a terminator always fits.
    for (; n + 1 < maxOtherIdBytes && utf8[n] != 0; ++n)
        otherText[n].store (utf8[n], std::memory_order_relaxed);
    otherText[n].store (0, std::memory_order_relaxed);

    // The index can be relaxed: the release on the sequence publishes it together with the text.
    index.store (otherId, std::memory_order_relaxed);
    sequence.store (seq + 2, std::memory_order_release);
}

juce::String ParameterIdHandover::loadOther() const
{
    char copy[maxOtherIdBytes];

    for (;;)
    {
        const auto before = sequence.load (std::memory_order_acquire);
        // A writer is mid-copy; retry until the sequence is even.
        if ((before & 1u) != 0)
            continue;

        for (size_t n = 0; n < maxOtherIdBytes; ++n)
            copy[n] = otherText[n].load (std::memory_order_relaxed);

        // Orders the relaxed text loads before the re-check; a changed sequence means the copy may
        // be torn, so it is repeated.
        std::atomic_thread_fence (std::memory_order_acquire);
        if (sequence.load (std::memory_order_relaxed) == before)
            break;
    }

    // The terminator is forced in case the buffer was filled to the end.
    copy[maxOtherIdBytes - 1] = 0;
    return juce::String::fromUTF8 (copy);
}
