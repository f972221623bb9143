/*
 * Records parameter changes made outside host calls into per-parameter atomic slots, and later
 * turns them into CLAP gesture and value events. Listener callbacks on any thread write a slot,
 * set the shared anyPending flag and fire onChangeQueued. drainInto, run by the single consumer,
 * swaps each slot's flags out and pushes events. The slot array is sized once from the parameter
 * count at construction, and indices outside it are ignored.
 */
#include "clap/ClapParameterOutbox.h"

#include "clap/ClapEvents.h"

ClapParameterOutbox::ClapParameterOutbox (juce::AudioProcessor& processorToWatch, const ClapParameterMap& parameterMap)
    : processor (processorToWatch),
      map (parameterMap),
      numParameters (processorToWatch.getParameters().size()),
      pending (new Pending[(size_t) numParameters])
{
    for (auto* parameter : processor.getParameters())
        parameter->addListener (this);
}

ClapParameterOutbox::~ClapParameterOutbox()
{
    for (auto* parameter : processor.getParameters())
        parameter->removeListener (this);
}

int& ClapParameterOutbox::ScopedHostChange::depth() noexcept
{
    // Initial-exec: the dynamic model may allocate on a thread's first access, here the audio thread's.
    thread_local int hostChangeDepth __attribute__ ((tls_model ("initial-exec"))) = 0;
    return hostChangeDepth;
}

void ClapParameterOutbox::parameterValueChanged (int parameterIndex, float newValue)
{
    if (ScopedHostChange::depth() > 0 || parameterIndex < 0 || parameterIndex >= numParameters)
        return;

    auto& slot = pending[(size_t) parameterIndex];
    // The value is stored before the flag, so a drain that sees the flag set also reads this value
    // or a newer one.
    slot.value.store (newValue);
    slot.valueChanged.store (true);
    markPending();
}

void ClapParameterOutbox::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    if (ScopedHostChange::depth() > 0 || parameterIndex < 0 || parameterIndex >= numParameters)
        return;

    auto& slot = pending[(size_t) parameterIndex];
    (gestureIsStarting ? slot.gestureBegins : slot.gestureEnds).fetch_add (1);
    markPending();
}

void ClapParameterOutbox::markPending()
{
    anyPending.store (true);

    if (onChangeQueued)
        onChangeQueued();
}

void ClapParameterOutbox::drainInto (const clap_output_events_t& out, uint32_t time) noexcept
{
    // Cleared before the scan, so a change that lands during the drain sets the flag again and is
    // picked up next time rather than lost.
    if (! anyPending.exchange (false))
        return;

    const auto& parameters = processor.getParameters();

    for (int i = 0; i < numParameters; ++i)
    {
        auto& slot = pending[(size_t) i];
        // Several begins or ends since the last drain collapse into one event each. Per parameter
        // they are pushed as begin, then value, then end, so the host sees the value inside the
        // gesture.
        const auto begins = slot.gestureBegins.exchange (0);
        const auto changed = slot.valueChanged.exchange (false);
        const auto ends = slot.gestureEnds.exchange (0);
        const auto id = map.idOf (i);

        if (begins > 0)
            pushGesture (out, CLAP_EVENT_PARAM_GESTURE_BEGIN, id, time);

        if (changed && ! pushValue (out, id, parameters[i], slot.value.load(), time))
        {
            // The host's queue is full: keep the value for the next chance.
            slot.valueChanged.store (true);
            anyPending.store (true);
        }

        if (ends > 0)
            pushGesture (out, CLAP_EVENT_PARAM_GESTURE_END, id, time);
    }
}

bool ClapParameterOutbox::pushGesture (const clap_output_events_t& out, uint16_t type, clap_id id, uint32_t time) const noexcept
{
    const auto event = makeClapParamGestureEvent (type, id, time);
    return out.try_push (&out, &event.header);
}

bool ClapParameterOutbox::pushValue (const clap_output_events_t& out, clap_id id, void* cookie, double value, uint32_t time) const noexcept
{
    const auto event = makeClapParamValueEvent (id, cookie, value, time);
    return out.try_push (&out, &event.header);
}
