// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clap/ClapAbi.h"

#include <functional>

// Receives the events a CLAP plug-in sends back (parameter values and gestures) and hands each
// to the host's handler at once.
class ClapOutputEventList
{
public:
    ClapOutputEventList();

    std::function<void (clap_id id, double value)> onParameterValue;
    std::function<void (clap_id id, bool starting)> onGesture;

    const clap_output_events_t* list() const noexcept { return &events; }

private:
    static bool tryPush (const clap_output_events_t* list, const clap_event_header_t* event);
    void receive (const clap_event_header_t& event) const;

    clap_output_events_t events;
};
