#include "clap/ClapMessagePump.h"

namespace juce
{
// The framework's own Linux plug-in clients pump the message queue with this; it is defined in
// juce_events but not declared in its public headers.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

ClapMessagePump::ClapMessagePump (const clap_host_t& hostToUse)
    : host (hostToUse)
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    if (host.get_extension != nullptr)
        hostTimers = static_cast<const clap_host_timer_support_t*> (host.get_extension (&host, CLAP_EXT_TIMER_SUPPORT));

    if (hostTimers != nullptr && hostTimers->register_timer != nullptr
        && ! hostTimers->register_timer (&host, timerPeriodMs, &timerId))
        timerId = CLAP_INVALID_ID;
}

ClapMessagePump::~ClapMessagePump()
{
    if (hasHostTimer() && hostTimers->unregister_timer != nullptr)
        hostTimers->unregister_timer (&host, timerId);
}

void ClapMessagePump::dispatchPendingMessages()
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    // Bounded, so that a message that keeps posting new ones cannot hold the host's thread.
    for (int i = 0; i < 256; ++i)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            break;
}

void ClapMessagePump::dispatchIfHostHasNoTimer()
{
    if (! hasHostTimer())
        dispatchPendingMessages();
}
