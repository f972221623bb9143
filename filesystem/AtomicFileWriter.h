// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>

// Writes that replace a file whole: the content goes into a hidden file beside the target, which then
// replaces it, so that a failed write never leaves half a file. A target that is a symbolic link
// keeps it: the file the link names is replaced (see LinkedFile), and nothing is written when that
// file cannot be named.
class AtomicFileWriter
{
public:
    // Replaces the target's content with the text, line feeds turned into lineFeed (nullptr: as they
    // are); false, with the target untouched, where that fails.
    static bool replaceFileText (const juce::File& target, const juce::String& text, const char* lineFeed);

    // The same for bytes that are written as they are.
    static bool replaceFileBytes (const juce::File& target, const void* data, std::size_t numBytes);

    // No one may write the file: its owner has marked it read-only. Also true for root, who could
    // replace it anyway: a replacement through a temporary file passes the mark, so every writer of a
    // file the user owns (presets, favourites, settings) asks this first.
    static bool isMarkedReadOnly (const juce::File& file);

    // Neither the owner's mark nor the file's permissions keep this process from replacing it (or,
    // for a file that does not exist yet, from making it).
    static bool mayReplace (const juce::File& file);

    // The hidden file a write into the target goes through first. Its name is short whatever the
    // target's: the framework's own temporary name holds the whole target name and more, so a name
    // near the file system's 255-byte limit could never be written.
    static juce::File temporaryFileFor (const juce::File& target);

private:
    static bool replaceWith (const juce::File& target, const std::function<bool (const juce::File&)>& write);
};
