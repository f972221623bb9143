// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClapHostTimer.h"

ClapHostTimer::ClapHostTimer (const clap_plugin_t& pluginToCall, const clap_plugin_timer_support_t& support, clap_id id, int periodMs)
    : plugin (pluginToCall), timerSupport (support), timerId (id)
{
    // A period of zero, a negative period or any period below 1 ms is raised to 1 ms.
    startTimer (juce::jmax (1, periodMs));
}

ClapHostTimer::~ClapHostTimer()
{
    stopTimer();
}

void ClapHostTimer::timerCallback()
{
    // The id the timer was created with is passed back, so the plug-in can tell its timers apart.
    timerSupport.on_timer (&plugin, timerId);
}
