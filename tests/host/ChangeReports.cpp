// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChangeReports.h"

#include "ClapPluginInstance.h"
#include "HostError.h"
#include "Vst2Effect.h"
#include "tests/unit/MessagePump.h"

#include <algorithm>

ChangeReports::ChangeReports (juce::AudioPluginInstance& instanceToWatch)
    : instance (instanceToWatch),
      numParameters (instance.getParameters().size()),
      notifications (std::make_unique<std::atomic<int>[]> ((size_t) numParameters)),
      rescansBefore (rescans()),
      markedDirtyBefore (markedDirty()),
      isVst2 (instance.getPluginDescription().pluginFormatName == "VST")
{
    instance.addListener (this);
}

ChangeReports::~ChangeReports()
{
    instance.removeListener (this);
}

void ChangeReports::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float)
{
    if (juce::isPositiveAndBelow (index, numParameters))
        ++notifications[(size_t) index];
}

// The framework's VST3 hosting turns a plug-in's setDirty into a change of a state that is not a
// parameter; its VST2 hosting turns audioMasterUpdateDisplay into a change of the program, which
// nothing else of it reports. The CLAP hosting counts mark_dirty itself.
void ChangeReports::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    if (details.nonParameterStateChanged || (isVst2 && details.programChanged))
        ++stateChanges;
}

int ChangeReports::markedDirty() const
{
    const auto* clap = dynamic_cast<const ClapPluginInstance*> (&instance);
    return clap != nullptr ? clap->markDirtyCount() : 0;
}

int ChangeReports::rescans() const
{
    const auto* clap = dynamic_cast<const ClapPluginInstance*> (&instance);
    return clap != nullptr ? clap->rescanCount() : 0;
}

// The framework's VST3 hosting reads every parameter back from the controller after it has set a
// component state, and again whenever the plug-in asks it to (restartComponent), and tells its
// listeners of each value: the host's own reading, not a report of the plug-in's. A reading touches
// every parameter, those that the plug-in never changes itself (the client's MIDI controller
// parameters) included, so the readings are the fewest notifications that any parameter had.
int ChangeReports::hostReadings() const
{
    if (instance.getPluginDescription().pluginFormatName != "VST3" || numParameters == 0)
        return 0;

    int fewest = notifications[0].load();

    for (int index = 1; index < numParameters; ++index)
        fewest = std::min (fewest, notifications[(size_t) index].load());

    return fewest;
}

juce::var ChangeReports::toJson() const
{
    // A CLAP plug-in's changes reach the host through a flush that it asks for on the message thread;
    // a VST2 plug-in reports a changed state from its own message thread, which is run here first.
    Vst2Effect::runPendingMessages (instance);

    if (! pumpPostedMessages())
        throw HostError ("the message thread did not come round to the reports posted to it");

    int all = 0;

    for (int index = 0; index < numParameters; ++index)
        all += notifications[(size_t) index].load();

    const auto readings = hostReadings();
    auto result = std::make_unique<juce::DynamicObject>();
    result->setProperty ("values", all - readings * numParameters);
    result->setProperty ("rescans", rescans() - rescansBefore);
    result->setProperty ("hostReadings", readings);
    result->setProperty ("stateChanges", stateChanges.load() + markedDirty() - markedDirtyBefore);
    return juce::var (result.release());
}
