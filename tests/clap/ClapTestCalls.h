// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClapInputEventList.h"
#include "ClapOutputEventList.h"
#include "clap/ClapAbi.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstring>

// What a host hands a CLAP plug-in's state and process calls, over the test's own memory.

// A stream over a memory block that hands out at most maxPerRead bytes per call.
struct MemorySource
{
    MemorySource (const juce::MemoryBlock& source, uint64_t maxBytesPerRead) : data (source), maxPerRead (maxBytesPerRead)
    {
        stream.ctx = this;
        stream.read = read;
    }

    static int64_t read (const clap_istream_t* s, void* buffer, uint64_t size)
    {
        auto* self = static_cast<MemorySource*> (s->ctx);
        const auto count = (size_t) std::min<uint64_t> ({ size, self->maxPerRead, self->data.getSize() - self->position });
        std::memcpy (buffer, static_cast<const char*> (self->data.getData()) + self->position, count);
        self->position += count;
        return (int64_t) count;
    }

    clap_istream_t stream {};
    const juce::MemoryBlock& data;
    uint64_t maxPerRead;
    size_t position = 0;
};

// A stream into a memory block that takes at most maxPerWrite bytes per call.
struct MemorySink
{
    explicit MemorySink (uint64_t maxBytesPerWrite) : maxPerWrite (maxBytesPerWrite)
    {
        stream.ctx = this;
        stream.write = write;
    }

    static int64_t write (const clap_ostream_t* s, const void* buffer, uint64_t size)
    {
        auto* self = static_cast<MemorySink*> (s->ctx);
        const auto count = (size_t) std::min (size, self->maxPerWrite);
        self->data.append (buffer, count);
        return (int64_t) count;
    }

    clap_ostream_t stream {};
    juce::MemoryBlock data;
    uint64_t maxPerWrite;
};

// One process call on frames samples of the buffer from start, in place.
inline int32_t processPiece (const clap_plugin_t& plugin, juce::AudioBuffer<float>& audio, int start, int frames,
                             ClapInputEventList& events, ClapOutputEventList& output)
{
    float* channels[] = { audio.getWritePointer (0) + start, audio.getWritePointer (audio.getNumChannels() - 1) + start };
    clap_audio_buffer_t buffers { channels, nullptr, (uint32_t) audio.getNumChannels(), 0, 0 };
    clap_process_t process {};
    process.frames_count = (uint32_t) frames;
    process.audio_inputs = &buffers;
    process.audio_outputs = &buffers;
    process.audio_inputs_count = 1;
    process.audio_outputs_count = 1;
    process.in_events = events.list();
    process.out_events = output.list();
    return plugin.process (&plugin, &process);
}
