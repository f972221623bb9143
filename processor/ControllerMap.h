// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The MIDI controller map: for each controller number the id of the parameter it moves. It is a
// fixed table with a slot for every number that preset files and host states carry (0 to 255), so
// that putting an entry in never allocates and the audio thread can learn a controller while it
// processes. The caller holds the processor's midiMapLock around every call.
class ControllerMap
{
public:
    static constexpr int numControllers = 256;

    static bool isController (int controller) noexcept { return controller >= 0 && controller < numControllers; }

    bool contains (int controller) const noexcept;

    // The number of controllers with an entry.
    int size() const noexcept;

    // The id the controller maps to; an empty id when it has no entry.
    const juce::String& operator[] (int controller) const noexcept;

    // Creates or replaces the controller's entry. For the message thread: the map keeps a copy of
    // the id of its own, so that a later learn on the audio thread never releases the id's last
    // reference there.
    void set (int controller, const juce::String& id);

    // Creates or replaces the controller's entry from the audio thread while MIDI learn is on. The
    // id shares its text with a parameter id that outlives the map, so nothing is allocated or freed.
    void learn (int controller, const juce::String& id) noexcept;

    // Takes over every entry of the other map, replacing entries for the same controllers.
    void setAll (const ControllerMap& other);

    void clear();

    // Calls visit (controller, id) for every entry, in ascending controller order.
    template <typename Visit>
    void forEach (Visit&& visit) const
    {
        for (int controller = 0; controller < numControllers; ++controller)
            if (used[(size_t) controller])
                visit (controller, ids[(size_t) controller]);
    }

private:
    std::array<juce::String, numControllers> ids;
    std::array<juce::String, numControllers> keptForMessageThread;
    std::array<bool, numControllers> used {};
};
