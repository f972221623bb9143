// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReservedStdout.h"

#include "HostError.h"

#include <cstdio>
#include <unistd.h>

ReservedStdout::ReservedStdout()
{
    // Flushing first keeps text already buffered for stdout from being written later to stderr.
    std::fflush (stdout);
    // The duplicate keeps the real standard output open for write, while descriptor 1 becomes a
    // copy of stderr.
    reservedDescriptor = ::dup (STDOUT_FILENO);

    if (reservedDescriptor < 0 || ::dup2 (STDERR_FILENO, STDOUT_FILENO) < 0)
        throw HostError ("cannot redirect standard output");
}

ReservedStdout::~ReservedStdout()
{
    // This flush sends whatever was printed in the meantime to stderr before the real stdout is
    // restored.
    std::fflush (stdout);
    ::dup2 (reservedDescriptor, STDOUT_FILENO);
    ::close (reservedDescriptor);
}

void ReservedStdout::write (const juce::String& text) const
{
    const auto utf8 = text.toStdString();
    size_t written = 0;

    while (written < utf8.size())
    {
        // write may take fewer bytes than asked for, so the loop resumes after the bytes already
        // written. A result of zero or an error throws.
        const auto result = ::write (reservedDescriptor, utf8.data() + written, utf8.size() - written);

        if (result <= 0)
            throw HostError ("cannot write to standard output");

        written += (size_t) result;
    }
}
