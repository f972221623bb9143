// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/PresetFileFinder.h"

#include <sys/stat.h>

juce::Array<juce::File> PresetFileFinder::findAll (const juce::File& root, const juce::String& extension,
                                                   const std::function<bool()>& shouldStop)
{
    juce::Array<juce::File> found;

    // A root that is not a folder skips the walk, and the empty list passes through the sort
    // unchanged.
    if (root.isDirectory())
    {
        const PresetFolderTree::WalkLimits limits { PresetFolderTree::unlimitedFolderListings, shouldStop };

        PresetFolderTree::walk (root, PresetFolderTree::extensionFilter (extension), limits,
                                [&found] (const juce::Array<juce::File>& files) {
                                    found.addArray (files);
                                    return true;
                                });
    }

    // The whole result is sorted in one pass relative to root, so files come out in the natural
    // order of their full paths, whatever order the walk delivered them in.
    PresetFolderTree::sortNaturally (found, root);
    return found;
}

bool PresetFileFinder::isRegularFile (const juce::File& file)
{
    struct stat info;
    // stat follows symbolic links, so a link to a regular file counts; a failed stat, such as for
    // a missing file, gives false.
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}
