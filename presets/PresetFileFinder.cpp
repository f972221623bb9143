// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/PresetFileFinder.h"

#include <sys/stat.h>

juce::Array<juce::File> PresetFileFinder::findAll (const juce::File& root, const juce::String& extension,
                                                   const std::function<bool()>& shouldStop)
{
    juce::Array<juce::File> found;

    if (root.isDirectory())
    {
        // The wildcard is matched with case here, unlike the menu's.
        const auto acceptsFile = [wildcard = "*." + extension] (const juce::String& name) {
            return name.matchesWildcard (wildcard, false);
        };
        const PresetFolderTree::WalkLimits limits { PresetFolderTree::unlimitedFolderListings, shouldStop };

        PresetFolderTree::walk (root, acceptsFile, limits, [&found] (const juce::Array<juce::File>& files) {
            found.addArray (files);
            return true;
        });
    }

    sortNaturally (found);
    return found;
}

void PresetFileFinder::sortNaturally (juce::Array<juce::File>& files)
{
    struct NaturalPathOrder
    {
        static int compareElements (const juce::File& a, const juce::File& b)
        {
            const auto& first = a.getFullPathName();
            const auto& second = b.getFullPathName();

            if (const auto natural = first.compareNatural (second))
                return natural;

            return first.compare (second);
        }
    } order;

    // Nothing promises that the natural comparison is a strict weak order for every text (it mixes
    // digit runs, blanks and case folding); a stable merge sort stays within the array whatever the
    // comparison says, where an introsort relies on it.
    files.sort (order, true);
}

bool PresetFileFinder::isRegularFile (const juce::File& file)
{
    struct stat info;
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}
