// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClapInputEventList.h"

#include "clap/ClapEvents.h"

#include <cstring>

ClapInputEventList::ClapInputEventList()
{
    // ctx points to this object so the static size and get callbacks can find it; the object must
    // stay at this address while the plug-in uses the list.
    events.ctx = this;
    events.size = size;
    events.get = get;
}

void ClapInputEventList::clear() noexcept
{
    // Clearing keeps the vector's capacity, so refilling up to the reserved count does not
    // allocate.
    stored.clear();
}

void ClapInputEventList::reserve (size_t count)
{
    stored.reserve (count);
}

void ClapInputEventList::addParameterValue (clap_id id, double value, uint32_t time)
{
    // The union is zeroed first, so fields the event does not set are zero.
    Event event {};
    event.paramValue = makeClapParamValueEvent (id, nullptr, value, time);
    stored.push_back (event);
}

void ClapInputEventList::addMidi (const juce::MidiMessageMetadata& message)
{
    // Short messages only: sysex has its own event type, which the plug-in does not take.
    if (message.numBytes < 1 || message.numBytes > 3)
        return;

    Event event {};
    auto& e = event.midi;
    // A negative sample position is clamped to time 0; the flags field is 0.
    e.header = { sizeof (clap_event_midi_t), (uint32_t) juce::jmax (0, message.samplePosition),
                 CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0 };
    e.port_index = 0;
    // Only the message's one to three bytes are copied; any remaining data bytes stay zero.
    std::memcpy (e.data, message.data, (size_t) message.numBytes);
    stored.push_back (event);
}

uint32_t ClapInputEventList::size (const clap_input_events_t* list)
{
    return (uint32_t) static_cast<const ClapInputEventList*> (list->ctx)->stored.size();
}

const clap_event_header_t* ClapInputEventList::get (const clap_input_events_t* list, uint32_t index)
{
    const auto& stored = static_cast<const ClapInputEventList*> (list->ctx)->stored;
    // An index past the end gives nullptr rather than reading outside the vector.
    return index < stored.size() ? &stored[index].header : nullptr;
}
