// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// Parses XML that may come from anywhere (preset files, host states) with the framework's parser,
// but only after a cheap, non-recursive look at its structure: the framework's parser recurses once
// per nesting level, expands document-type entities without limit and can read past the end of
// a text that ends inside a character reference. Text that could trigger any of that is treated as
// not being XML at all; no real preset comes near these limits.
class SafeXmlParser
{
public:
    static constexpr std::size_t maximumTextBytes = 16 * 1024 * 1024;
    static constexpr int maximumDepth = 64;

    // The document element, or null when the text is unsafe, not XML or holds no element.
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

    // True when the text's structure stays within what the framework's parser handles safely.
    static bool isSafeToParse (const juce::String& text);

    // UTF-8 bytes to text, ending early at a zero byte; malformed sequences become U+FFFD.
    static juce::String decodeUtf8 (const void* data, std::size_t numBytes);

    // The whole file as text, decoded the way the framework decodes files (byte-order marks honoured);
    // empty when the file is missing, unreadable, larger than maximumTextBytes or, once links are
    // resolved, not a regular file (a named pipe or a device would keep the caller waiting).
    static juce::String loadFileAsText (const juce::File& file);

private:
    static constexpr juce::juce_wchar replacementCharacter = 0xfffd;
    static juce::juce_wchar decodeOneCharacter (const juce::uint8* bytes, std::size_t numBytes, std::size_t& index);
};
