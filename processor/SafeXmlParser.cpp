// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/SafeXmlParser.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using Cursor = juce::CharPointer_UTF8;

bool isNameChar (juce::juce_wchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || c == '_' || c == '-' || c == ':' || c == '.';
}

bool isBlank (juce::juce_wchar c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool startsWith (Cursor p, const char* ascii)
{
    for (; *ascii != 0; ++ascii, ++p)
        if (*p != (juce::juce_wchar) (unsigned char) *ascii)
            return false;

    return true;
}

bool startsWithIgnoringCase (Cursor p, const char* ascii)
{
    for (; *ascii != 0; ++ascii, ++p)
        if (juce::CharacterFunctions::toLowerCase (*p) != (juce::juce_wchar) (unsigned char) *ascii)
            return false;

    return true;
}

// Steps over an opener and then past its terminator, searching only after the opener as the
// framework's parser does.
bool skipPast (Cursor& p, const char* opener, const char* terminator)
{
    p += (int) std::strlen (opener);
    const auto index = p.indexOf (juce::CharPointer_ASCII (terminator));

    if (index < 0)
        return false;

    p += index + (int) std::strlen (terminator);
    return true;
}

void skipBlanks (Cursor& p)
{
    while (isBlank (*p))
        ++p;
}

bool skipName (Cursor& p)
{
    if (! isNameChar (*p))
        return false;

    while (isNameChar (*p))
        ++p;

    return true;
}

// A character reference must be complete and name a real code point, a named one must end with ';'.
bool skipNumericReference (Cursor& p)
{
    const bool hex = (*p == 'x' || *p == 'X');
    if (hex)
        ++p;

    const int maximumDigits = hex ? 6 : 7;
    juce::int64 code = 0;
    int digits = 0;

    for (;; ++p, ++digits)
    {
        const int digit = hex ? juce::CharacterFunctions::getHexDigitValue (*p)
                              : ((*p >= '0' && *p <= '9') ? (int) (*p - '0') : -1);
        if (digit < 0)
            break;

        if (digits == maximumDigits)
            return false;

        code = code * (hex ? 16 : 10) + digit;
    }

    if (digits == 0 || *p != ';' || code < 1 || code > 0x10ffff)
        return false;

    ++p;
    return true;
}

bool skipReference (Cursor& p)
{
    ++p; // the ampersand

    for (const char* predefined : { "amp;", "quot;", "apos;", "lt;", "gt;" })
    {
        if (startsWithIgnoringCase (p, predefined))
        {
            p += (int) std::strlen (predefined);
            return true;
        }
    }

    if (*p == '#')
        return skipNumericReference (++p);

    if (! skipName (p) || *p != ';')
        return false;

    ++p;
    return true;
}

bool skipQuotedValue (Cursor& p)
{
    const auto quote = *p;

    if (quote != '"' && quote != '\'')
        return false;

    for (++p; *p != quote;)
    {
        if (*p == 0)
            return false;

        if (*p == '&')
        {
            if (! skipReference (p))
                return false;
        }
        else
        {
            ++p;
        }
    }

    ++p;
    return true;
}

// From just after "<": the name, the attributes and ">" or "/>".
bool skipStartTag (Cursor& p, bool& isEmptyElement)
{
    if (! skipName (p))
        return false;

    for (;;)
    {
        skipBlanks (p);

        if (startsWith (p, "/>"))
        {
            p += 2;
            isEmptyElement = true;
            return true;
        }

        if (*p == '>')
        {
            ++p;
            isEmptyElement = false;
            return true;
        }

        if (! skipName (p))
            return false;

        skipBlanks (p);
        if (*p != '=')
            return false;

        ++p;
        skipBlanks (p);

        if (! skipQuotedValue (p))
            return false;
    }
}

// Blanks, comments and processing instructions (the XML declaration among them) before the root.
bool skipProlog (Cursor& p)
{
    for (;;)
    {
        skipBlanks (p);

        if (startsWith (p, "<!--"))
        {
            if (! skipPast (p, "<!--", "-->"))
                return false;
        }
        else if (startsWith (p, "<?"))
        {
            if (! skipPast (p, "<?", "?>"))
                return false;
        }
        else
        {
            return true;
        }
    }
}

bool skipEndTag (Cursor& p)
{
    p += 2;

    if (! skipName (p))
        return false;

    skipBlanks (p);

    if (*p != '>')
        return false;

    ++p;
    return true;
}

// Processing instructions are refused inside the root: followed by text they send the framework's
// parser round in circles.
bool skipContentMarkup (Cursor& p, int& depth)
{
    if (startsWith (p, "<!--"))
        return skipPast (p, "<!--", "-->");

    if (startsWith (p, "<![CDATA["))
        return skipPast (p, "<![CDATA[", "]]>");

    if (startsWith (p, "<?"))
        return false;

    if (startsWith (p, "</"))
    {
        --depth;
        return skipEndTag (p);
    }

    ++p;
    bool isEmptyElement = false;

    if (! skipStartTag (p, isEmptyElement))
        return false;

    if (! isEmptyElement)
        ++depth;

    return depth <= SafeXmlParser::maximumDepth;
}

// Walks the root element without recursion, so that its depth can be bounded before the framework's
// recursive parser sees it. Document types are refused: presets never carry one.
bool hasSafeStructure (Cursor p)
{
    if (! skipProlog (p) || *p != '<')
        return false;

    ++p;
    bool isEmptyElement = false;

    if (! skipStartTag (p, isEmptyElement))
        return false;

    for (int depth = isEmptyElement ? 0 : 1; depth > 0;)
    {
        const auto c = *p;

        if (c == 0)
            return false;

        if (c == '<')
        {
            if (! skipContentMarkup (p, depth))
                return false;
        }
        else if (c == '&')
        {
            if (! skipReference (p))
                return false;
        }
        else
        {
            ++p;
        }
    }

    return true;
}

// The bytes of an open file of at most maximumBytes, when it is a regular file; nothing otherwise.
juce::MemoryBlock readOpenRegularFile (int descriptor, std::size_t maximumBytes)
{
    struct stat status
    {};

    if (::fstat (descriptor, &status) != 0 || ! S_ISREG (status.st_mode) || (std::size_t) status.st_size > maximumBytes)
        return {};

    // Read to the end rather than to the size found: the file may change while it is read.
    juce::MemoryOutputStream content;
    content.preallocate ((std::size_t) status.st_size);
    char chunk[16384];

    for (;;)
    {
        const auto count = ::read (descriptor, chunk, sizeof (chunk));

        if (count == 0)
            return content.getMemoryBlock();

        if (count < 0 && errno == EINTR)
            continue;

        if (count < 0 || content.getDataSize() + (std::size_t) count > maximumBytes)
            return {};

        content.write (chunk, (std::size_t) count);
    }
}

// The bytes of a regular file of at most maximumBytes (links resolved); nothing for anything else. A
// named pipe or a device can keep its reader waiting for good, on the message thread at that: so
// nothing but a regular file is opened, it is opened without waiting for a writer, and its type is
// checked again once open, in case something else took its place in between.
juce::MemoryBlock readRegularFile (const juce::File& file, std::size_t maximumBytes)
{
    const auto path = file.getFullPathName();
    struct stat status
    {};

    if (::stat (path.toRawUTF8(), &status) != 0 || ! S_ISREG (status.st_mode))
        return {};

    const int descriptor = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (descriptor < 0)
        return {};

    auto content = readOpenRegularFile (descriptor, maximumBytes);
    ::close (descriptor);
    return content;
}
} // namespace

bool SafeXmlParser::isSafeToParse (const juce::String& text)
{
    return text.getNumBytesAsUTF8() <= maximumTextBytes && hasSafeStructure (text.getCharPointer());
}

std::unique_ptr<juce::XmlElement> SafeXmlParser::parse (const juce::String& text)
{
    if (! isSafeToParse (text))
        return {};

    return juce::XmlDocument (text).getDocumentElement();
}

juce::String SafeXmlParser::decodeUtf8 (const void* data, std::size_t numBytes)
{
    if (data == nullptr || numBytes == 0 || numBytes > maximumTextBytes)
        return {};

    // The framework keeps UTF-8 bytes as they come, and its character stepping trusts every lead
    // byte, so a malformed sequence near the end makes it read past the text. Decoding here, with a
    // replacement character for anything malformed, gives text that is safe to walk.
    const auto* bytes = static_cast<const juce::uint8*> (data);
    juce::HeapBlock<juce::juce_wchar> characters (numBytes + 1);
    std::size_t count = 0;

    for (std::size_t i = 0; i < numBytes && bytes[i] != 0;)
        characters[count++] = decodeOneCharacter (bytes, numBytes, i);

    characters[count] = 0;
    return juce::String (juce::CharPointer_UTF32 (characters.getData()));
}

juce::juce_wchar SafeXmlParser::decodeOneCharacter (const juce::uint8* bytes, std::size_t numBytes, std::size_t& index)
{
    const juce::uint8 lead = bytes[index++];

    if (lead < 0x80)
        return lead;

    const int extraBytes = lead >= 0xf0 ? 3 : (lead >= 0xe0 ? 2 : (lead >= 0xc0 ? 1 : 0));
    const juce::uint32 minimum[] = { 0, 0x80, 0x800, 0x10000 };

    if (extraBytes == 0 || lead > 0xf4 || index + (std::size_t) extraBytes > numBytes)
        return replacementCharacter;

    juce::uint32 code = lead & (0x3fu >> extraBytes);

    for (int k = 0; k < extraBytes; ++k)
    {
        const juce::uint8 next = bytes[index + (std::size_t) k];

        if ((next & 0xc0) != 0x80)
            return replacementCharacter;

        code = (code << 6) | (next & 0x3fu);
    }

    if (code < minimum[extraBytes] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return replacementCharacter;

    index += (std::size_t) extraBytes;
    return (juce::juce_wchar) code;
}

juce::String SafeXmlParser::loadFileAsText (const juce::File& file)
{
    const auto content = readRegularFile (file, maximumTextBytes);
    const auto numBytes = content.getSize();

    if (numBytes == 0)
        return {};

    const auto* bytes = static_cast<const char*> (content.getData());

    // Byte-order marks are honoured as the framework honours them when it reads a file as text;
    // its UTF-16 decoding produces well-formed text by itself.
    if (numBytes >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes) || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes)))
        return juce::String::createStringFromData (bytes, (int) numBytes);

    if (numBytes >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes))
        return decodeUtf8 (bytes + 3, numBytes - 3);

    return decodeUtf8 (bytes, numBytes);
}
