#pragma once

#include "clap/ClapAbi.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Runs the framework's message loop on the host's main thread. The framework is initialised on
// that thread, which becomes its message thread; queued messages, timers and X11 events are then
// dispatched from a 20 ms host timer, or, when the host offers no timers, whenever the host calls
// in on its main thread.
class ClapMessagePump
{
public:
    explicit ClapMessagePump (const clap_host_t& host);
    ~ClapMessagePump();

    bool hasHostTimer() const noexcept { return timerId != CLAP_INVALID_ID; }
    bool isOurTimer (clap_id id) const noexcept { return hasHostTimer() && id == timerId; }

    void dispatchPendingMessages();
    void dispatchIfHostHasNoTimer();

    static constexpr uint32_t timerPeriodMs = 20;

private:
    const clap_host_t& host;
    juce::ScopedJuceInitialiser_GUI frameworkInitialiser;
    const clap_host_timer_support_t* hostTimers = nullptr;
    clap_id timerId = CLAP_INVALID_ID;
};
