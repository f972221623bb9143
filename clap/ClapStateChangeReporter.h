#pragma once

#include "clap/ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Tells the host, through its state extension's mark_dirty, of each change to the state that no
// parameter value reports (a cleared or learned controller map, a preset the user loads): a host that
// runs the parameter flush only while it processes (qtractor on a stopped track) would otherwise not
// know that its session changed. The processor reports such changes on the main thread, where
// mark_dirty must be called.
class ClapStateChangeReporter : private juce::AudioProcessorListener
{
public:
    ClapStateChangeReporter (juce::AudioProcessor& processor, const clap_host_t& host);
    ~ClapStateChangeReporter() override;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override;

    juce::AudioProcessor& processor;
    const clap_host_t& host;
    const clap_host_state_t* hostState = nullptr;
};
