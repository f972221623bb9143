// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <unordered_set>
#include <vector>

// The favourites file ("favorite.txt" in the preset folder): one entry per line, each a preset's
// soundbank key, first tag and name. The file belongs to the user as much as to the browser: a scan
// that does not find an entry's preset (a folder renamed for a moment, a drive not mounted) must not
// lose it, and a line the browser cannot make sense of is the user's and stays as it is. So the
// browser never writes the file from its list alone; it edits the entries that stand for presets it
// knows and leaves every other line, its bytes and its line ending, where it was.
class FavoritesFile
{
public:
    // One line of the file: its bytes as they are, the line ending that followed it (empty on the
    // last line) and the key it matches a preset by (upper case, as the framework compares texts
    // ignoring case).
    struct Entry
    {
        std::string line;
        std::string ending;
        juce::String key;
    };

    using Keys = std::unordered_set<juce::String>;

    // Larger files are neither read for favourites nor rewritten.
    static constexpr juce::int64 maximumBytes = 1024 * 1024;

    // The file's lines, split at CR LF, CR or LF. A line is decoded as UTF-8 for its key up to a zero
    // byte, malformed bytes as U+FFFD, so a damaged line matches no preset but keeps its bytes.
    static std::vector<Entry> parse (const std::string& content);

    // The keys of the file's entries; none when the file is missing, unreadable or too large.
    static Keys readKeys (const juce::File& file);

    // A preset's entry: its key in upper case and its text as written.
    struct Favorite
    {
        juce::String key;
        juce::String text;
    };

    // The file's new content, or the old one when nothing changes. knownKeys are the keys of every
    // preset the browser knows (after the moves), favorites those of the starred ones in the order
    // new entries are added; movedKeys maps an old key to the text of the new one, for a preset whose
    // soundbank, first tag or name changed. An entry of a known preset stays (once) while the preset
    // is starred and goes when it is not; every other line stays as it is; a starred preset without
    // an entry gets one at the end.
    static std::string edit (const std::string& content, const Keys& knownKeys, const std::vector<Favorite>& favorites,
                             const std::map<juce::String, juce::String>& movedKeys);

    // Reads the file, edits it and writes it back through a temporary file, if anything changed.
    // A file that exists but cannot be read whole (unreadable, too large, no regular file) or that
    // the user has marked read-only is left alone and false returned. A symbolic link in its place
    // counts as an empty file and is replaced: the write never leaves the preset folder.
    static bool update (const juce::File& file, const Keys& knownKeys, const std::vector<Favorite>& favorites,
                        const std::map<juce::String, juce::String>& movedKeys);

    static juce::String keyOf (const juce::String& text) { return text.toUpperCase(); }

private:
    // The whole file, or false when it exists but cannot be read whole.
    static bool readWhole (const juce::File& file, std::string& content);
};
