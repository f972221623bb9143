// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// Keeps standard output for the host's own results: whatever a plug-in prints while it is loaded
// goes to stderr instead, so that the JSON on stdout stays parsable.
class ReservedStdout
{
public:
    ReservedStdout();
    ~ReservedStdout();

    void write (const juce::String& text) const;

private:
    int reservedDescriptor = -1;

    JUCE_DECLARE_NON_COPYABLE (ReservedStdout)
};
