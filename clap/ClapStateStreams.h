#pragma once

#include "clap/ClapAbi.h"

#include <juce_core/juce_core.h>

// Moves a whole block of bytes through CLAP's state streams, which may accept or deliver fewer
// bytes per call than asked for.
class ClapStateStreams
{
public:
    static bool writeAll (const clap_ostream_t& stream, const juce::MemoryBlock& data);
    static bool readAll (const clap_istream_t& stream, juce::MemoryBlock& data);
};
