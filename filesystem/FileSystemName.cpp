// SPDX-License-Identifier: GPL-3.0-or-later
#include "filesystem/FileSystemName.h"

namespace
{
bool isContinuation (unsigned char byte) noexcept { return (byte & 0xc0) == 0x80; }

// The length of the sequence that starts with the lead byte, 0 for a byte that cannot start one
// (a continuation byte, the overlong leads C0 and C1, and F5 to FF, which lie above U+10FFFF).
size_t sequenceLength (unsigned char lead) noexcept
{
    if (lead < 0x80) return 1;
    if (lead >= 0xc2 && lead <= 0xdf) return 2;
    if (lead >= 0xe0 && lead <= 0xef) return 3;
    if (lead >= 0xf0 && lead <= 0xf4) return 4;
    return 0;
}

// The second byte's range narrows after E0 (overlong), ED (surrogates), F0 (overlong) and F4 (above U+10FFFF).
bool secondByteFits (unsigned char lead, unsigned char second) noexcept
{
    switch (lead)
    {
        case 0xe0: return second >= 0xa0 && second <= 0xbf;
        case 0xed: return second >= 0x80 && second <= 0x9f;
        case 0xf0: return second >= 0x90 && second <= 0xbf;
        case 0xf4: return second >= 0x80 && second <= 0x8f;
        default: return isContinuation (second);
    }
}
} // namespace

bool FileSystemName::isWellFormedUtf8 (const char* bytes, size_t numBytes) noexcept
{
    const auto* text = reinterpret_cast<const unsigned char*> (bytes);

    for (size_t i = 0; i < numBytes;)
    {
        const auto lead = text[i];
        const auto length = sequenceLength (lead);

        if (lead == 0 || length == 0 || length > numBytes - i)
            return false;

        if (length > 1 && ! secondByteFits (lead, text[i + 1]))
            return false;

        for (size_t k = 2; k < length; ++k)
            if (! isContinuation (text[i + k]))
                return false;

        i += length;
    }

    return true;
}

std::optional<juce::String> FileSystemName::toString (const std::string& bytes)
{
    if (! isWellFormedUtf8 (bytes.data(), bytes.size()))
        return std::nullopt;

    return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
}
