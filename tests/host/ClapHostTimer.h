// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clap/ClapAbi.h"

#include <juce_events/juce_events.h>

// A timer a hosted CLAP plug-in asked for: calls its on_timer on the host's message thread.
class ClapHostTimer : private juce::Timer
{
public:
    ClapHostTimer (const clap_plugin_t& plugin, const clap_plugin_timer_support_t& timerSupport, clap_id id, int periodMs);
    ~ClapHostTimer() override;

    clap_id id() const noexcept { return timerId; }

private:
    void timerCallback() override;

    const clap_plugin_t& plugin;
    const clap_plugin_timer_support_t& timerSupport;
    const clap_id timerId;
};
