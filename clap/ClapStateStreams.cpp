/*
 * Loops over CLAP stream calls until a whole memory block is written, or until the stream ends.
 */
#include "clap/ClapStateStreams.h"

bool ClapStateStreams::writeAll (const clap_ostream_t& stream, const juce::MemoryBlock& data)
{
    auto* bytes = static_cast<const char*> (data.getData());
    uint64_t written = 0;

    while (written < data.getSize())
    {
        const auto result = stream.write (&stream, bytes + written, data.getSize() - written);

        // A call that writes nothing fails the save rather than looping forever.
        if (result <= 0)
            return false;

        written += (uint64_t) result;
    }

    return true;
}

bool ClapStateStreams::readAll (const clap_istream_t& stream, juce::MemoryBlock& data)
{
    // Emptied first, so the block holds only this stream's bytes.
    data.reset();
    char chunk[4096];

    for (;;)
    {
        const auto result = stream.read (&stream, chunk, sizeof (chunk));

        // Zero bytes means the end of the stream.
        if (result == 0)
            return true;

        if (result < 0)
            return false;

        data.append (chunk, (size_t) result);
    }
}
