// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

// Counts what a plug-in tells its host about changed parameter values from construction on: value
// reports (VST2 automation, VST3 edits, CLAP value events; the framework's hosting and ours turn
// each into a parameter notification of the instance) and CLAP requests to rescan the values. A host
// may record either as the user's edit. It also counts the reports of a changed state that no value
// tells of, which a host takes as reason to mark its session as changed: a VST3 setDirty, a VST2
// request to update the display, a CLAP mark_dirty.
class ChangeReports : private juce::AudioProcessorListener
{
public:
    explicit ChangeReports (juce::AudioPluginInstance& instance);
    ~ChangeReports() override;

    // { "values": N, "rescans": N, "hostReadings": N, "stateChanges": N } so far, once the reports
    // already posted to the message thread have arrived.
    juce::var toJson() const;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override;
    int rescans() const;
    int markedDirty() const;
    int hostReadings() const;

    juce::AudioPluginInstance& instance;
    const int numParameters;
    // Per parameter; reports come on the audio thread too (CLAP events from process).
    std::unique_ptr<std::atomic<int>[]> notifications;
    const int rescansBefore;
    const int markedDirtyBefore;
    const bool isVst2;
    std::atomic<int> stateChanges { 0 };
};
