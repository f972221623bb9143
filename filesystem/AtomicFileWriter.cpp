// SPDX-License-Identifier: GPL-3.0-or-later
#include "filesystem/AtomicFileWriter.h"

#include "filesystem/LinkedFile.h"

#include <sys/stat.h>

bool AtomicFileWriter::replaceFileText (const juce::File& target, const juce::String& text, const char* lineFeed)
{
    // The target is replaced only once the text is written: File::replaceWithText would try it also
    // after a failed write, and assert, for a failure that users do meet (a folder they cannot write to).
    return replaceWith (target, [&] (const juce::File& temporary) { return temporary.appendText (text, false, false, lineFeed); });
}

bool AtomicFileWriter::replaceFileBytes (const juce::File& target, const void* data, std::size_t numBytes)
{
    // Written through a stream of its own: the framework's replaceWithData deletes the file for no
    // bytes and, like replaceWithText, asserts after a failed write (a preset folder that has gone);
    // File::create would make the missing folders again.
    return replaceWith (target,
                        [&] (const juce::File& temporary) {
                            juce::FileOutputStream stream (temporary);
                            const bool written = stream.openedOk() && stream.write (data, numBytes);
                            stream.flush();
                            return written && stream.getStatus().wasOk();
                        });
}

bool AtomicFileWriter::isMarkedReadOnly (const juce::File& file)
{
    struct stat info = {};
    return stat (file.getFullPathName().toRawUTF8(), &info) == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool AtomicFileWriter::mayReplace (const juce::File& file) { return ! isMarkedReadOnly (file) && file.hasWriteAccess(); }

juce::File AtomicFileWriter::temporaryFileFor (const juce::File& target)
{
    const auto suffix = juce::String::toHexString (juce::Random::getSystemRandom().nextInt()).paddedLeft ('0', 8);
    return target.getSiblingFile (".write-" + suffix + ".tmp");
}

bool AtomicFileWriter::replaceWith (const juce::File& target, const std::function<bool (const juce::File&)>& write)
{
    const auto linked = LinkedFile::endOfLinks (target);

    if (! linked)
        return false;

    const juce::TemporaryFile temporary (*linked, temporaryFileFor (*linked));
    return write (temporary.getFile()) && temporary.overwriteTargetFileWithTemporary();
}
