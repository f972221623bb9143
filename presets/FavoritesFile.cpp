// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/FavoritesFile.h"

#include "filesystem/AtomicFileWriter.h"
#include "filesystem/LinkedFile.h"
#include "presets/PresetFileChanges.h"
#include "presets/PresetFileFinder.h"
#include "processor/SafeXmlParser.h"

std::vector<FavoritesFile::Entry> FavoritesFile::parse (const std::string& content)
{
    std::vector<Entry> entries;
    std::size_t start = 0;

    // A byte-order mark belongs to the file, not to the first key.
    const std::size_t keyStart = content.compare (0, 3, "\xef\xbb\xbf") == 0 ? 3 : 0;

    // Empty content gives no entries, and an ending at the very end adds no empty entry after it.
    while (start < content.size())
    {
        const auto end = content.find_first_of ("\r\n", start);
        Entry entry;
        entry.line = content.substr (start, end == std::string::npos ? std::string::npos : end - start);

        // CR LF counts as one ending, and a lone CR or LF is kept as it is, so line plus ending
        // gives back the file's bytes.
        if (end != std::string::npos)
            entry.ending = content.compare (end, 2, "\r\n") == 0 ? "\r\n" : content.substr (end, 1);

        // The mark is left out of the first key only; the line keeps those bytes, so a rewrite
        // writes the mark back.
        const auto skip = start == 0 ? std::min (keyStart, entry.line.size()) : 0;
        entry.key = keyOf (SafeXmlParser::decodeUtf8 (entry.line.data() + skip, entry.line.size() - skip));
        entries.push_back (std::move (entry));

        if (end == std::string::npos)
            break;

        // Steps past one or two ending bytes: "a\r\nb" gives "a" with CR LF, then "b" with no
        // ending.
        start = end + entries.back().ending.size();
    }

    return entries;
}

bool FavoritesFile::readWhole (const juce::File& file, std::string& content)
{
    content.clear();

    // A dangling link is no file yet: the write creates the file it names.
    if (! file.exists())
        return true;

    // Folders, files that are not regular, files over maximumBytes and unreadable files are
    // refused before any open.
    if (whyNotRead (file).isNotEmpty())
        return false;

    juce::FileInputStream in (file);

    if (in.failedToOpen())
        return false;

    const auto size = (std::size_t) in.getTotalLength();
    content.resize (size);
    // The whole length is read in one call, and a short read counts as a failure.
    return size == 0 || (std::size_t) in.read (content.data(), (int) size) == size;
}

juce::String FavoritesFile::whyNotRead (const juce::File& file)
{
    // Each question follows a link, as reading does.
    if (! file.exists())
        return {};

    if (file.isDirectory())
        return "is a folder";

    if (! PresetFileFinder::isRegularFile (file))
        return "is no plain file";

    // maximumBytes / (1024 * 1024) is 1, so the text reads "is over 1 MB".
    if (file.getSize() > maximumBytes)
        return "is over " + juce::String (maximumBytes / (1024 * 1024)) + " MB";

    if (! file.hasReadAccess())
        return "may not be read";

    return {};
}

FavoritesFile::Keys FavoritesFile::readKeys (const juce::File& file)
{
    std::string content;

    // An unreadable file gives no keys, just as a missing or empty one does.
    if (! readWhole (file, content))
        return {};

    Keys keys;

    for (const auto& entry : parse (content))
        keys.insert (entry.key);

    return keys;
}

std::string FavoritesFile::edit (const std::string& content, const Change& change)
{
    std::vector<Entry> kept;
    Keys present;

    for (auto entry : parse (content))
    {
        const auto moved = change.movedKeys.find (entry.key);

        // A moved entry takes the new text as its whole line but keeps its line ending.
        if (moved != change.movedKeys.end())
        {
            entry.line = moved->second.toStdString();
            entry.key = keyOf (moved->second);
        }

        // Removal is checked against the key after any move, so a key that is both moved and
        // removed drops the entry; duplicate lines that stay are all kept.
        if (change.removed.count (entry.key) > 0)
            continue;

        present.insert (entry.key);
        kept.push_back (std::move (entry));
    }

    for (const auto& favorite : change.added)
    {
        // A favourite whose key the file already has, or that was listed twice, is not appended.
        if (! present.insert (favorite.key).second)
            continue;

        // The last line must be ended before a new one follows it; CR LF is used for that.
        if (! kept.empty() && kept.back().ending.empty())
            kept.back().ending = "\r\n";

        kept.push_back ({ favorite.text.toStdString(), {}, favorite.key });
    }

    std::string result;

    for (const auto& entry : kept)
        result += entry.line + entry.ending;

    // A removed last entry leaves the line ending of the one before it; the file keeps ending as it did.
    if (! kept.empty() && ! content.empty() && content.back() != '\n' && content.back() != '\r')
        while (! result.empty() && (result.back() == '\n' || result.back() == '\r'))
            result.pop_back();

    return result;
}

juce::String FavoritesFile::update (const juce::File& file, const Change& change)
{
    std::string content;

    if (! readWhole (file, content))
    {
        // readWhole also fails when the open or the read fails after every check passed; that case
        // gets the general text.
        const auto why = whyNotRead (file);
        return why.isNotEmpty() ? why : "could not be read";
    }

    const auto edited = edit (content, change);

    // Nothing is written when nothing changed, so a missing file is not created for a change that
    // does nothing.
    if (edited == content)
        return {};

    // The user's mark keeps the file as it is, as it keeps a preset file.
    if (file.exists() && ! AtomicFileWriter::mayReplace (file))
        return "is read-only";

    // When there is no file yet, the read-only mark is not checked and this write creates the
    // file.
    if (! AtomicFileWriter::replaceFileBytes (file, edited.data(), edited.size()))
        return whyNotWritten (file);

    return {};
}

juce::String FavoritesFile::whyNotWritten (const juce::File& file)
{
    // The new content goes into a file beside the one the link names, then takes its place.
    const auto linked = LinkedFile::endOfLinks (file);

    // The reasons are tried from the link's end out to its folder, and the first that holds is
    // reported; when none holds, the general text is returned.
    if (! linked)
        return "links to a file whose name is not UTF-8";

    const auto folder = linked->getParentDirectory();

    if (! folder.isDirectory())
        return "is in a folder that no longer exists";

    if (AtomicFileWriter::isMarkedReadOnly (folder) || ! folder.hasWriteAccess())
        return "is in a read-only folder";

    return "could not be written";
}
