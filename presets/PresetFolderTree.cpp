// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/PresetFolderTree.h"

#include <filesystem>
#include <system_error>

bool PresetFolderTree::isUsableFolderPath (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path);
}

juce::Array<juce::File> PresetFolderTree::presetFilesIn (const juce::File& folder, const juce::String& extension)
{
    // The extension's case does not matter, as when the preset is saved; the system's own wildcard
    // matching would ignore it in one folder and respect it in a recursive search.
    auto files = sortedChildren (folder, juce::File::findFiles, "*");
    files.removeIf ([&extension] (const juce::File& file) { return ! file.getFileName().matchesWildcard ("*." + extension, true); });
    return files;
}

juce::Array<juce::File> PresetFolderTree::subfoldersOf (const juce::File& folder)
{
    return sortedChildren (folder, juce::File::findDirectories, "*");
}

juce::Array<juce::File> PresetFolderTree::sortedChildren (const juce::File& folder, int whatToFind,
                                                          const juce::String& pattern)
{
    auto children = folder.findChildFiles (whatToFind, false, pattern);
    juce::File::NaturalFileComparator naturalOrder (false);
    children.sort (naturalOrder);
    return children;
}

juce::String PresetFolderTree::realPathOf (const juce::File& folder)
{
    std::error_code error;
    const auto real = std::filesystem::canonical (folder.getFullPathName().toStdString(), error);
    return error ? juce::String() : juce::String (juce::CharPointer_UTF8 (real.c_str()));
}

bool PresetFolderTree::leadsBackIntoWalk (const juce::File& subfolder, const WalkPath& walk)
{
    // A folder that is not a link lies below its parent, in a part of the disk the walk has not seen.
    if (! subfolder.isSymbolicLink())
        return false;

    const auto target = realPathOf (subfolder);

    if (target.isEmpty())
        return true;

    const auto targetAsParent = juce::File::addTrailingSeparator (target);

    for (const auto& visited : walk)
        if (visited == target || visited.startsWith (targetAsParent))
            return true;

    return false;
}

juce::Array<juce::File> PresetFolderTree::allPresetFilesBelow (const juce::File& folder, const juce::String& extension)
{
    juce::Array<juce::File> found;
    WalkPath walk;
    int listings = 0;
    collectPresetFiles (folder, extension, walk, listings, found);

    juce::File::NaturalFileComparator naturalOrder (false);
    found.sort (naturalOrder);
    return found;
}

void PresetFolderTree::collectPresetFiles (const juce::File& folder, const juce::String& extension, WalkPath& walk,
                                           int& listings, juce::Array<juce::File>& found)
{
    if (listings++ >= maxFolderListings)
        return;

    found.addArray (presetFilesIn (folder, extension));
    walk.add (realPathOf (folder));

    for (const auto& subfolder : subfoldersOf (folder))
        if (! leadsBackIntoWalk (subfolder, walk))
            collectPresetFiles (subfolder, extension, walk, listings, found);

    walk.remove (walk.size() - 1);
}
