// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clap/ClapAbi.h"

inline bool isCoreEvent (const clap_event_header_t& header, uint16_t type) noexcept
{
    return header.space_id == CLAP_CORE_EVENT_SPACE_ID && header.type == type;
}

// Core parameter events as both sides of the CLAP boundary build them: no note, port, channel or key.
inline clap_event_param_value_t makeClapParamValueEvent (clap_id id, void* cookie, double value, uint32_t time) noexcept
{
    clap_event_param_value_t event {};
    event.header = { sizeof (event), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
    event.param_id = id;
    event.cookie = cookie;
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    return event;
}

inline clap_event_param_gesture_t makeClapParamGestureEvent (uint16_t type, clap_id id, uint32_t time) noexcept
{
    clap_event_param_gesture_t event {};
    event.header = { sizeof (event), time, CLAP_CORE_EVENT_SPACE_ID, type, 0 };
    event.param_id = id;
    return event;
}
