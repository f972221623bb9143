// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/PresetName.h"

juce::String PresetName::bounded (const juce::String& name, const juce::String& extension)
{
    // The one byte taken beyond the extension is for its dot: an extension of "xml" leaves 255 - 1
    // - 3 = 251 bytes for the name.
    const auto room = maxFileNameBytes - 1 - extension.getNumBytesAsUTF8();
    const auto start = name.getCharPointer();
    auto end = start;
    size_t bytes = 0;

    while (! end.isEmpty())
    {
        const auto size = juce::CharPointer_UTF8::getBytesRequiredFor (*end);

        // The walk stops before a character that would not fit whole, so a multi-byte character is
        // never split.
        if (bytes + size > room)
            break;

        bytes += size;
        ++end;
    }

    // A name that fits is returned as it is.
    return end.isEmpty() ? name : juce::String (start, end);
}

juce::String PresetName::lastPart (const juce::String& name)
{
    auto trimmed = name;

    // Trailing slashes are dropped first so that "a/b/" gives "b" rather than an empty part. A
    // name with no slash comes back whole.
    while (trimmed.endsWithChar ('/'))
        trimmed = trimmed.dropLastCharacters (1);

    return trimmed.fromLastOccurrenceOf ("/", false, false);
}
