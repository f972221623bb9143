#pragma once

#include "clap/ClapAbi.h"
#include "clap/ClapParameterMap.h"
#include "clap/ClapParameterOutbox.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Runs one CLAP process call through the processor. The block is cut at the times of the host's
// parameter changes, so that each change takes effect at its own sample; MIDI events go into the
// framework's MIDI buffer at their positions within each piece. Allocates nothing once prepared.
class ClapBlockProcessor
{
public:
    ClapBlockProcessor (juce::AudioProcessor& processor, const ClapParameterMap& map, ClapParameterOutbox& outbox);

    // Main thread, while inactive: buffers for blocks of up to maxFrames samples.
    void prepare (uint32_t maxFrames);

    int32_t process (const clap_process_t& process) noexcept;

    // Applies every parameter value in the list at once (the host's flush outside of processing).
    void applyParameterEvents (const clap_input_events_t& events) noexcept;

private:
    struct Block
    {
        float* left = nullptr;
        float* right = nullptr;
        float* monoOutput = nullptr; // set when the host gave one output channel
        const clap_output_events_t* outEvents = nullptr;
        bool suspended = false;
    };

    void applyParameterValue (const clap_event_param_value_t& event) noexcept;
    bool prepareChannels (const clap_process_t& process, Block& block) noexcept;

    // Processes the samples from start up to end, then reports the changes queued meanwhile,
    // stamped with start.
    void runSegment (const Block& block, uint32_t start, uint32_t end) noexcept;
    void addMidi (const clap_event_header_t& header, uint32_t segmentStart) noexcept;

    juce::AudioProcessor& processor;
    const ClapParameterMap& map;
    ClapParameterOutbox& outbox;
    juce::AudioBuffer<float> scratch; // as long as the longest block the host announced
    juce::MidiBuffer midi;
};
