#pragma once

#include "clap/ClapAbi.h"
#include "clap/ClapParameterMap.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

// Collects parameter changes that did not come from the host (the editor, mapped MIDI controllers,
// presets, undo) so that they can be reported back as CLAP events. Changes arrive on any thread;
// each parameter keeps its latest value and its pending gesture edges in atomics, and the single
// consumer (process or flush, which CLAP never runs side by side) turns them into events.
class ClapParameterOutbox : private juce::AudioProcessorParameter::Listener
{
public:
    ClapParameterOutbox (juce::AudioProcessor& processor, const ClapParameterMap& map);
    ~ClapParameterOutbox() override;

    // Called after a change was queued, on the thread that made it.
    std::function<void()> onChangeQueued;

    // Pushes begin/value/end events for every parameter with pending changes, stamped with time.
    void drainInto (const clap_output_events_t& out, uint32_t time) noexcept;

    // While one of these lives on a thread, parameter changes on that thread came from the host
    // and are not echoed back to it.
    class ScopedHostChange
    {
    public:
        ScopedHostChange() noexcept { ++depth(); }
        ~ScopedHostChange() { --depth(); }
        static int& depth() noexcept;
    };

private:
    struct Pending
    {
        std::atomic<float> value { 0.0f };
        std::atomic<bool> valueChanged { false };
        std::atomic<int> gestureBegins { 0 };
        std::atomic<int> gestureEnds { 0 };
    };

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    void markPending();

    bool pushGesture (const clap_output_events_t& out, uint16_t type, clap_id id, uint32_t time) const noexcept;
    bool pushValue (const clap_output_events_t& out, clap_id id, void* cookie, double value, uint32_t time) const noexcept;

    juce::AudioProcessor& processor;
    const ClapParameterMap& map;
    const int numParameters;
    std::unique_ptr<Pending[]> pending;
    std::atomic<bool> anyPending { false };
};
