// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/FavoritesFile.h"

#include "filesystem/AtomicFileWriter.h"
#include "presets/PresetFileChanges.h"
#include "presets/PresetFileFinder.h"
#include "processor/SafeXmlParser.h"

std::vector<FavoritesFile::Entry> FavoritesFile::parse (const std::string& content)
{
    std::vector<Entry> entries;
    std::size_t start = 0;

    // A byte-order mark belongs to the file, not to the first key.
    const std::size_t keyStart = content.compare (0, 3, "\xef\xbb\xbf") == 0 ? 3 : 0;

    while (start < content.size())
    {
        const auto end = content.find_first_of ("\r\n", start);
        Entry entry;
        entry.line = content.substr (start, end == std::string::npos ? std::string::npos : end - start);

        if (end != std::string::npos)
            entry.ending = content.compare (end, 2, "\r\n") == 0 ? "\r\n" : content.substr (end, 1);

        const auto skip = start == 0 ? std::min (keyStart, entry.line.size()) : 0;
        entry.key = keyOf (SafeXmlParser::decodeUtf8 (entry.line.data() + skip, entry.line.size() - skip));
        entries.push_back (std::move (entry));

        if (end == std::string::npos)
            break;

        start = end + entries.back().ending.size();
    }

    return entries;
}

bool FavoritesFile::readWhole (const juce::File& file, std::string& content)
{
    content.clear();

    if (! file.exists() && ! file.isSymbolicLink())
        return true;

    if (! PresetFileFinder::isRegularFile (file) || file.getSize() > maximumBytes)
        return false;

    juce::FileInputStream in (file);

    if (in.failedToOpen())
        return false;

    const auto size = (std::size_t) in.getTotalLength();
    content.resize (size);
    return size == 0 || (std::size_t) in.read (content.data(), (int) size) == size;
}

FavoritesFile::Keys FavoritesFile::readKeys (const juce::File& file)
{
    std::string content;

    if (! readWhole (file, content))
        return {};

    Keys keys;

    for (const auto& entry : parse (content))
        keys.insert (entry.key);

    return keys;
}

std::string FavoritesFile::edit (const std::string& content, const Keys& knownKeys, const std::vector<Favorite>& favorites,
                                 const std::map<juce::String, juce::String>& movedKeys)
{
    Keys starred;

    for (const auto& favorite : favorites)
        starred.insert (favorite.key);

    std::vector<Entry> kept;
    Keys written;

    for (auto entry : parse (content))
    {
        const auto moved = movedKeys.find (entry.key);

        if (moved != movedKeys.end())
        {
            entry.line = moved->second.toStdString();
            entry.key = keyOf (moved->second);
        }

        // Lines of presets the browser does not know stay whatever they hold.
        if (knownKeys.count (entry.key) == 0)
        {
            kept.push_back (std::move (entry));
            continue;
        }

        if (starred.count (entry.key) > 0 && written.insert (entry.key).second)
            kept.push_back (std::move (entry));
    }

    for (const auto& favorite : favorites)
    {
        if (! written.insert (favorite.key).second)
            continue;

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

bool FavoritesFile::update (const juce::File& file, const Keys& knownKeys, const std::vector<Favorite>& favorites,
                            const std::map<juce::String, juce::String>& movedKeys)
{
    // A link in the file's place is replaced, not followed: favourites writes stay inside the preset
    // folder, whatever the link leads to.
    std::string content;

    if (! file.isSymbolicLink() && ! readWhole (file, content))
        return false;

    const auto edited = edit (content, knownKeys, favorites, movedKeys);

    if (edited == content)
        return true;

    // The user's mark keeps the file as it is, as it keeps a preset file.
    if (! file.isSymbolicLink() && file.exists() && ! PresetFileChanges::mayWrite (file))
        return false;

    return AtomicFileWriter::replaceFileBytes (file, edited.data(), edited.size());
}
