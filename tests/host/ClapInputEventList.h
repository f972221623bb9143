// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clap/ClapAbi.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// Events the host hands to a CLAP plug-in for one process or flush call, kept in time order.
class ClapInputEventList
{
public:
    ClapInputEventList();

    void clear() noexcept;
    void reserve (size_t events);

    // Parameter values are added first (time 0), then MIDI in buffer order.
    void addParameterValue (clap_id id, double value, uint32_t time);
    void addMidi (const juce::MidiMessageMetadata& message);

    const clap_input_events_t* list() const noexcept { return &events; }

private:
    union Event
    {
        clap_event_header_t header;
        clap_event_param_value_t paramValue;
        clap_event_midi_t midi;
    };

    static uint32_t size (const clap_input_events_t* list);
    static const clap_event_header_t* get (const clap_input_events_t* list, uint32_t index);

    std::vector<Event> stored;
    clap_input_events_t events;
};
