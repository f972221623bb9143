// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/ControllerMap.h"

#include <algorithm>

namespace
{
// A single empty string with static lifetime, so operator[] can return a reference for absent
// controllers that stays valid.
const juce::String noId;
}

bool ControllerMap::contains (int controller) const noexcept
{
    // The range check comes first, so used is never indexed outside its 256 slots.
    return isController (controller) && used[(size_t) controller];
}

int ControllerMap::size() const noexcept
{
    // Counts the used flags across all slots; entries are never counted from ids, since an entry's
    // id may be empty.
    return (int) std::count (used.begin(), used.end(), true);
}

const juce::String& ControllerMap::operator[] (int controller) const noexcept
{
    return contains (controller) ? ids[(size_t) controller] : noId;
}

void ControllerMap::set (int controller, const juce::String& id)
{
    if (! isController (controller))
        return;

    keptForMessageThread[(size_t) controller] = id;
    learn (controller, id);
}

void ControllerMap::learn (int controller, const juce::String& id) noexcept
{
    if (! isController (controller))
        return;

    ids[(size_t) controller] = id;
    used[(size_t) controller] = true;
}

void ControllerMap::setAll (const ControllerMap& other)
{
    // Goes through set, not learn, so every copied entry also gets its message-thread copy.
    // Entries of this map for other controllers are kept.
    other.forEach ([this] (int controller, const juce::String& id) { set (controller, id); });
}

void ControllerMap::clear()
{
    for (int controller = 0; controller < numControllers; ++controller)
    {
        // After this every slot is empty and size() is 0.
        ids[(size_t) controller] = {};
        keptForMessageThread[(size_t) controller] = {};
        used[(size_t) controller] = false;
    }
}
