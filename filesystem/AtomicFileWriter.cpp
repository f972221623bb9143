// SPDX-License-Identifier: GPL-3.0-or-later
#include "filesystem/AtomicFileWriter.h"

#include "filesystem/LinkedFile.h"

bool AtomicFileWriter::replaceFileText (const juce::File& target, const juce::String& text, const char* lineFeed)
{
    // The target is replaced only once the text is written: File::replaceWithText would try it also
    // after a failed write, and assert, for a failure that users do meet (a folder they cannot write to).
    const auto linked = LinkedFile::endOfLinks (target);

    if (! linked)
        return false;

    const juce::TemporaryFile temporary (*linked, juce::TemporaryFile::useHiddenFile);
    return temporary.getFile().appendText (text, false, false, lineFeed) && temporary.overwriteTargetFileWithTemporary();
}

bool AtomicFileWriter::replaceFileBytes (const juce::File& target, const void* data, std::size_t numBytes)
{
    // Written through a stream of its own: the framework's replaceWithData deletes the file for no
    // bytes and, like replaceWithText, asserts after a failed write (a preset folder that has gone);
    // File::create would make the missing folders again.
    const juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    bool written = false;
    {
        juce::FileOutputStream stream (temporary.getFile());
        written = stream.openedOk() && stream.write (data, numBytes);
        stream.flush();
        written = written && stream.getStatus().wasOk();
    }
    return written && temporary.overwriteTargetFileWithTemporary();
}
