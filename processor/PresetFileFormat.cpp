// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/PresetFileFormat.h"

#include "filesystem/AtomicFileWriter.h"
#include "processor/SafeXmlParser.h"

#include <cmath>
#include <cstdlib>

juce::String PresetFileFormat::toFileText (const juce::XmlElement& element)
{
    return element.toString (juce::XmlElement::TextFormat());
}

bool PresetFileFormat::writeFile (const juce::XmlElement& element, const juce::File& target)
{
    // An empty target path names no file, so nothing is written and the caller gets false.
    if (target == juce::File())
        return false;

    return AtomicFileWriter::replaceFileText (target, toFileText (element), "\r\n");
}

std::unique_ptr<juce::XmlElement> PresetFileFormat::readFile (const juce::File& file)
{
    // Text that is missing, not a regular file or too large comes back empty, and parse refuses
    // empty text, so each of these failures reads as null.
    return SafeXmlParser::parse (SafeXmlParser::loadFileAsText (file));
}

bool PresetFileFormat::isPreset (const juce::XmlElement* element)
{
    // The tag is compared without regard to case, so "zyl-krin" is also taken as a preset.
    return element != nullptr && element->getTagName().equalsIgnoreCase ("ZYL-Krin");
}

std::unique_ptr<juce::XmlElement> PresetFileFormat::readHostState (const void* data, int sizeInBytes)
{
    // Magic, 32-bit length, UTF-8 text, zero byte: what the framework's copyXmlToBinary writes.
    if (data == nullptr || sizeInBytes < 9 || juce::ByteOrder::littleEndianInt (data) != hostStateMagic)
        return {};

    // The length follows the four magic bytes. Read as an int, a stored length above 0x7fffffff
    // turns negative and is refused below.
    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (length <= 0)
        return {};

    // The length is clipped to the bytes after the header. With sizeInBytes 20 and a stored length
    // of 100, only 12 bytes are decoded. decodeUtf8 also stops at the first zero byte.
    const auto numBytes = (std::size_t) juce::jmin (length, sizeInBytes - 8);
    return SafeXmlParser::parse (SafeXmlParser::decodeUtf8 (juce::addBytesToPointer (data, 8), numBytes));
}

int PresetFileFormat::readInteger (const juce::String& text)
{
    return (int) std::strtol (text.toRawUTF8(), nullptr, 10);
}

float PresetFileFormat::readNormalisedValue (const juce::String& text)
{
    // The exponent is bounded before reading, so the reader never gathers more exponent digits
    // than an int can hold.
    const double value = withBoundedExponent (text).getDoubleValue();

    // The framework's reader also understands "nan"; such a value must not reach the engine.
    if (std::isnan (value))
        return 0.0f;

    // Numbers outside the range are pulled to its ends: -3 reads as 0 and 2.5 reads as 1.
    return (float) juce::jlimit (0.0, 1.0, value);
}

juce::String PresetFileFormat::withBoundedExponent (const juce::String& text)
{
    // The framework's reader gathers exponent digits in an int without an overflow check. Any
    // exponent beyond six digits means infinity or zero anyway, so such a run is cut to 999999.
    const int exponentMark = text.indexOfAnyOf ("eE");

    if (exponentMark < 0)
        return text;

    int digitsStart = exponentMark + 1;
    if (text[digitsStart] == '+' || text[digitsStart] == '-')
        ++digitsStart;

    int significantStart = digitsStart;
    // Leading zeros in the exponent are skipped and not counted, so "1e0000005" is kept unchanged.
    while (text[significantStart] == '0')
        ++significantStart;

    int digitsEnd = significantStart;
    while (juce::CharacterFunctions::isDigit (text[digitsEnd]))
        ++digitsEnd;

    if (digitsEnd - significantStart <= 6)
        return text;

    // For "1e-0001234567" the sign is kept and seven significant digits exceed six, which gives
    // "1e-999999". Anything after the exponent digits is dropped.
    return text.substring (0, digitsStart) + "999999";
}

juce::File PresetFileFormat::resolveInsideFolder (const juce::File& folder, const juce::String& relativePath)
{
    if (relativePath.isEmpty() || relativePath.startsWithChar ('/') || relativePath.startsWithChar ('~'))
        return {};

    // Every ".." segment is refused, even one such as "a/../b" whose result would stay inside the
    // folder.
    if (juce::StringArray::fromTokens (relativePath, "/", {}).contains (".."))
        return {};

    const juce::File target (juce::File::addTrailingSeparator (folder.getFullPathName()) + relativePath);

    // The joined path must still lie under the folder. Otherwise the result is File(), as with the
    // other refusals.
    if (! target.isAChildOf (folder))
        return {};

    return target;
}
