// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClapOutputEventList.h"

#include "clap/ClapEvents.h"

// The plug-in is only ever handed the clap_output_events_t, so ctx carries this object back into
// the static tryPush callback.
ClapOutputEventList::ClapOutputEventList()
{
    events.ctx = this;
    events.try_push = tryPush;
}

bool ClapOutputEventList::tryPush (const clap_output_events_t* list, const clap_event_header_t* event)
{
    // A null event is refused: try_push reports failure and neither handler runs.
    if (event == nullptr)
        return false;

    static_cast<const ClapOutputEventList*> (list->ctx)->receive (*event);
    return true;
}

void ClapOutputEventList::receive (const clap_event_header_t& event) const
{
    const auto gestureBegins = isCoreEvent (event, CLAP_EVENT_PARAM_GESTURE_BEGIN);

    // The type is checked before each reinterpret_cast, so the cast always matches the event's
    // layout. Other event types, and events with no handler set, are accepted and dropped.
    if (isCoreEvent (event, CLAP_EVENT_PARAM_VALUE) && onParameterValue)
    {
        const auto& value = reinterpret_cast<const clap_event_param_value_t&> (event);
        onParameterValue (value.param_id, value.value);
    }
    else if ((gestureBegins || isCoreEvent (event, CLAP_EVENT_PARAM_GESTURE_END)) && onGesture)
    {
        const auto& gesture = reinterpret_cast<const clap_event_param_gesture_t&> (event);
        onGesture (gesture.param_id, gestureBegins);
    }
}
