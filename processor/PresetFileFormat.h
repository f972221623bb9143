// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The outer forms of a preset element: the text file on disk and the binary host state, plus the
// number readings that every preset reader shares.
class PresetFileFormat
{
public:
    static constexpr juce::uint32 hostStateMagic = 0x21324356; // "VC2!"

    // Header, line wrap 60, "\r\n" line ends, through a hidden temporary file that then replaces the target.
    static bool writeFile (const juce::XmlElement& element, const juce::File& target);

    static juce::String toFileText (const juce::XmlElement& element);

    // The file's document element, or null when the file is missing, unreadable or not XML.
    static std::unique_ptr<juce::XmlElement> readFile (const juce::File& file);

    // True for a document element that holds a preset of this plug-in (files and host states alike).
    static bool isPreset (const juce::XmlElement* element);

    // The document element of a host state, or null when the bytes are not one.
    static std::unique_ptr<juce::XmlElement> readHostState (const void* data, int sizeInBytes);

    // Decimal text read like strtol (leading blanks, one sign, digits up to the first other character;
    // no digits give 0), taken as a 32-bit int.
    static int readInteger (const juce::String& text);

    // A stored normalised parameter value: text that is not a number reads as 0, and the result is
    // kept within 0 to 1.
    static float readNormalisedValue (const juce::String& text);

    // The file at a relative path inside the folder, or File() when the path is empty, absolute,
    // home-relative or climbs out of the folder.
    static juce::File resolveInsideFolder (const juce::File& folder, const juce::String& relativePath);

private:
    static juce::String withBoundedExponent (const juce::String& text);
};
