// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

// A name or path as the file system hands it over: bytes that are meant to be UTF-8, but nothing
// makes them so. An archive unpacked from an older system leaves Latin-1 names ("Voil\xe0"), and the
// framework's string sizes its buffer by decoding the bytes while it copies them as they are, so a
// malformed sequence overruns the buffer. Every name read from the disk passes through here before
// it becomes a string.
class FileSystemName
{
public:
    // True for strictly well-formed UTF-8: every sequence complete, no stray continuation byte, no
    // overlong form, no surrogate, nothing above U+10FFFF and no zero byte. Exactly these texts decode
    // to characters that take the same bytes again.
    static bool isWellFormedUtf8 (const char* bytes, size_t numBytes) noexcept;

    // The bytes as a string, or nothing when they are not well-formed UTF-8: such a name cannot be
    // turned into a string that names the same file again, so the caller skips it.
    static std::optional<juce::String> toString (const std::string& bytes);
};
