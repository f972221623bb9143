// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/PresetFileFinder.h"

#include <sys/stat.h>

juce::Array<juce::File> PresetFileFinder::findAll (const juce::File& root, const juce::String& extension,
                                                   const std::function<bool()>& shouldStop)
{
    juce::Array<juce::File> found;
    PresetFolderTree::WalkPath walk;

    if (root.isDirectory())
        collect (root, "*." + extension, shouldStop, walk, found);

    sortNaturally (found);
    return found;
}

void PresetFileFinder::collect (const juce::File& folder, const juce::String& wildcard,
                                const std::function<bool()>& shouldStop, PresetFolderTree::WalkPath& walk,
                                juce::Array<juce::File>& found)
{
    if (shouldStop())
        return;

    walk.add (PresetFolderTree::realPathOf (folder));

    // An unreadable folder lists nothing.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto& child = entry.getFile();

        if (entry.isDirectory())
        {
            const PresetFolderTree::Subfolder subfolder { child, PresetFolderTree::realPathOf (child), child.isSymbolicLink() };

            if (! PresetFolderTree::leadsBackIntoWalk (subfolder, walk))
                collect (child, wildcard, shouldStop, walk, found);
        }
        else if (child.getFileName().matchesWildcard (wildcard, false) && isRegularFile (child))
        {
            found.add (child);
        }
    }

    walk.remove (walk.size() - 1);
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
