// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// Writes that replace a file whole: the content goes into a hidden file beside the target, which then
// replaces it, so that a failed write never leaves half a file.
class AtomicFileWriter
{
public:
    // Replaces the target's content with the text, line feeds turned into lineFeed (nullptr: as they
    // are); false, with the target untouched, where that fails. A target that is a symbolic link keeps
    // it: the file the link names is replaced (see LinkedFile), and nothing is written when that file
    // cannot be named.
    static bool replaceFileText (const juce::File& target, const juce::String& text, const char* lineFeed);

    // The same for bytes that are written as they are; a link here is replaced itself, so that the
    // write stays beside the target.
    static bool replaceFileBytes (const juce::File& target, const void* data, std::size_t numBytes);
};
