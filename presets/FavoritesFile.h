// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <unordered_set>
#include <vector>

// The favourites file ("favorite.txt" in the preset folder): one entry per line, each a preset's
// soundbank key, first tag and name. The file belongs to the user as much as to the browser: a scan
// that does not find an entry's preset (a folder renamed for a moment, a drive not mounted) must not
// lose it, and a line the browser cannot make sense of is the user's and stays as it is. Other
// programs, and the browsers of other instances, edit it too. So the browser never writes the file
// from what it remembers; it edits the entries that a click or a SAVE names, in the file as it is at
// that moment, and leaves every other line, its bytes and its line ending, where it was.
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

    // What one click or one SAVE changes: the entries of presets whose soundbank, first tag or name
    // changed (old key to the text of the new one), a star added (appended unless the file has an
    // entry of that key) and stars taken away (every entry of those keys).
    struct Change
    {
        std::map<juce::String, juce::String> movedKeys;
        std::vector<Favorite> added;
        Keys removed;
    };

    // The file's new content, or the old one when nothing changes. Only the entries the change names
    // change; every other line, whatever preset it stands for, stays as it is, so that a browser
    // never writes back what it remembers of the file over what another one has written since.
    static std::string edit (const std::string& content, const Change& change);

    // Reads the file as it is now, edits it and writes it back through a temporary file, if anything
    // changed. Returns why that could not be done, in a few words for the user that follow the file's
    // name ("is read-only"), or an empty text. A
    // file that exists but cannot be read whole (unreadable, too large, no regular file) or that the
    // user has marked read-only is left alone. A symbolic link in its place is followed, as the
    // browser's SAVE follows a linked preset: the file it names is edited and the link stays.
    static juce::String update (const juce::File& file, const Change& change);

    // Why the file's favourites cannot be read, in words that follow its name as update's do, or an
    // empty text when they can (also when there is no file: no favourites yet).
    static juce::String whyNotRead (const juce::File& file);

    static juce::String keyOf (const juce::String& text) { return text.toUpperCase(); }

private:
    // The whole file, or false when it exists but cannot be read whole.
    static bool readWhole (const juce::File& file, std::string& content);
    // Why the edited content could not replace the file's.
    static juce::String whyNotWritten (const juce::File& file);
};
