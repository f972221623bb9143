// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "presets/PresetData.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <unordered_set>

class ZylPresetListBox;

// One scan of the preset list, run by the list's single worker thread: finds the files (unless it was
// given them), reads the favourites file, builds one record per file and hands the records to the
// list. It touches nothing of the list but presetRoot, which never changes, and the hand-over, and it
// stops early when the pool asks it to.
class PresetScanJob : public juce::ThreadPoolJob
{
public:
    // files: the files to read. When extensionToSearch is not empty, the job ignores files and reads
    // every preset file below presetRoot with that extension instead.
    PresetScanJob (ZylPresetListBox& list, int scanNumber, const juce::Array<juce::File>& files,
                   const juce::String& extensionToSearch, std::function<void (int)> beforeReadingFile);

    JobStatus runJob() override;

    // Favourites entries as the matching compares them (upper case, the way the framework compares
    // ignoring case).
    using FavoriteKeys = std::unordered_set<juce::String>;
    static FavoriteKeys readFavorites (const juce::File& favoritesFile);
    static bool isFavorite (const PresetData& record, const FavoriteKeys& favorites);

    // Soundbank key, label and tags that the folders holding the file give, by their depth.
    static void applyFolderMetadata (PresetData& record);

private:
    PresetData readRecord (const juce::File& file, int fileIndex, const FavoriteKeys& favorites) const;

    ZylPresetListBox& list;
    const int scanNumber;
    juce::Array<juce::File> files;
    const juce::String extensionToSearch;
    const std::function<void (int)> beforeReadingFile;
};
