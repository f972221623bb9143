#include "clap/ClapBlockProcessor.h"

#include "clap/ClapEvents.h"

#include <cmath>
#include <cstring>

ClapBlockProcessor::ClapBlockProcessor (juce::AudioProcessor& processorToRun, const ClapParameterMap& parameterMap,
                                        ClapParameterOutbox& parameterOutbox)
    : processor (processorToRun), map (parameterMap), outbox (parameterOutbox)
{
}

void ClapBlockProcessor::prepare (uint32_t maxFramesToExpect)
{
    scratch.setSize (2, (int) maxFramesToExpect, false, true, false);
    midi.ensureSize (4096);
}

void ClapBlockProcessor::applyParameterValue (const clap_event_param_value_t& event) noexcept
{
    auto* parameter = map.find (event.param_id);

    // A NaN is no value at all and leaves the parameter as it was; a value beyond the range,
    // infinite ones too, is limited to it, as the other formats do.
    if (parameter == nullptr || std::isnan (event.value))
        return;

    const ClapParameterOutbox::ScopedHostChange fromHost;
    parameter->setValueNotifyingHost ((float) juce::jlimit (0.0, 1.0, event.value));
}

void ClapBlockProcessor::applyParameterEvents (const clap_input_events_t& events) noexcept
{
    const auto count = events.size (&events);

    for (uint32_t i = 0; i < count; ++i)
        if (auto* header = events.get (&events, i); header != nullptr && isCoreEvent (*header, CLAP_EVENT_PARAM_VALUE))
            applyParameterValue (*reinterpret_cast<const clap_event_param_value_t*> (header));
}

void ClapBlockProcessor::addMidi (const clap_event_header_t& header, uint32_t segmentStart) noexcept
{
    const auto& event = reinterpret_cast<const clap_event_midi_t&> (header);
    const auto length = juce::MidiMessage::getMessageLengthFromFirstByte (event.data[0]);

    if (event.data[0] >= 0x80 && length >= 1 && length <= 3)
        midi.addEvent (event.data, length, (int) (juce::jmax (header.time, segmentStart) - segmentStart));
}

bool ClapBlockProcessor::prepareChannels (const clap_process_t& process, Block& block) noexcept
{
    if (process.audio_outputs_count == 0 || process.audio_outputs == nullptr)
        return false;

    auto& out = process.audio_outputs[0];

    if (out.channel_count == 0 || out.data32 == nullptr || process.frames_count > (uint32_t) scratch.getNumSamples())
        return false;

    const auto* in = process.audio_inputs_count > 0 && process.audio_inputs != nullptr ? &process.audio_inputs[0] : nullptr;
    const bool hasInput = in != nullptr && in->channel_count > 0 && in->data32 != nullptr;
    const auto bytes = sizeof (float) * process.frames_count;

    if (out.channel_count == 1)
    {
        // A host that hands over one channel gets the stereo engine fed with that channel on
        // both sides; the left result is its output.
        block.left = scratch.getWritePointer (0);
        block.right = scratch.getWritePointer (1);
        block.monoOutput = out.data32[0];
    }
    else
    {
        block.left = out.data32[0];
        block.right = out.data32[1];
    }

    for (uint32_t c = 0; c < 2; ++c)
    {
        auto* destination = c == 0 ? block.left : block.right;
        const float* source = hasInput ? in->data32[juce::jmin (c, in->channel_count - 1)] : nullptr;

        if (source == nullptr)
            std::memset (destination, 0, bytes);
        else if (source != destination)
            std::memmove (destination, source, bytes);
    }

    out.constant_mask = 0;
    return true;
}

void ClapBlockProcessor::runSegment (const Block& block, uint32_t start, uint32_t end) noexcept
{
    if (end > start)
    {
        float* pointers[] = { block.left, block.right };
        juce::AudioBuffer<float> view (pointers, 2, (int) start, (int) (end - start));

        if (block.suspended)
            view.clear();
        else
            processor.processBlock (view, midi);
    }

    midi.clear();

    if (block.outEvents != nullptr)
        outbox.drainInto (*block.outEvents, start);
}

int32_t ClapBlockProcessor::process (const clap_process_t& process) noexcept
{
    Block block;

    if (! prepareChannels (process, block))
        return CLAP_PROCESS_ERROR;

    const auto frames = process.frames_count;
    const auto* events = process.in_events;
    const auto count = events != nullptr ? events->size (events) : 0u;
    uint32_t start = 0;

    const juce::ScopedLock callbackLock (processor.getCallbackLock());
    block.outEvents = process.out_events;
    block.suspended = processor.isSuspended();
    midi.clear();

    for (uint32_t i = 0; i < count; ++i)
    {
        const auto* header = events->get (events, i);

        if (header == nullptr)
            continue;

        const bool isValue = isCoreEvent (*header, CLAP_EVENT_PARAM_VALUE);
        const bool isMidi = isCoreEvent (*header, CLAP_EVENT_MIDI);

        // The samples before an event run without it. A piece ends at every event, MIDI too: a
        // MIDI event left in a piece that a later change at the same time cuts short would sit
        // just past that piece's end and never be read. Changes stamped beyond the block still
        // count, after its last sample.
        if ((isValue || isMidi) && header->time > start && start < frames)
        {
            const auto end = juce::jmin (header->time, frames);
            runSegment (block, start, end);
            start = end;
        }

        if (isValue)
            applyParameterValue (*reinterpret_cast<const clap_event_param_value_t*> (header));
        else if (isMidi && header->time < frames)
            addMidi (*header, start);
    }

    // The rest of the block, unless a change beyond it already ran it; an empty block still
    // reports the changes made outside of it.
    if (start < frames || frames == 0)
        runSegment (block, start, frames);

    if (block.monoOutput != nullptr)
        std::memcpy (block.monoOutput, block.left, sizeof (float) * frames);

    return CLAP_PROCESS_CONTINUE;
}
