// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/PresetScanJob.h"

#include "presets/FavoritesFile.h"
#include "presets/PresetFileFinder.h"
#include "presets/ZylPresetListBox.h"

PresetScanJob::PresetScanJob (ZylPresetListBox& listToFill, int number, const juce::Array<juce::File>& filesToRead,
                              const juce::String& extension, std::function<void (int)> hook)
    : juce::ThreadPoolJob ("preset scan"),
      list (listToFill),
      scanNumber (number),
      files (filesToRead),
      extensionToSearch (extension),
      beforeReadingFile (std::move (hook))
{
}

juce::ThreadPoolJob::JobStatus PresetScanJob::runJob()
{
    if (extensionToSearch.isNotEmpty() && juce::File::isAbsolutePath (list.presetRoot))
        files = PresetFileFinder::findAll (juce::File (list.presetRoot), extensionToSearch, [this] { return shouldExit(); });

    const auto favoritesFile = list.getFavoritesFile();
    const auto favorites = readFavorites (favoritesFile);
    const auto favoritesProblem = favoritesFile == juce::File() ? juce::String() : FavoritesFile::whyNotRead (favoritesFile);
    juce::Array<PresetData> records, rowCopies;
    records.ensureStorageAllocated (files.size());
    rowCopies.ensureStorageAllocated (files.size());

    for (int fileIndex = 0; fileIndex < files.size(); ++fileIndex)
    {
        if (shouldExit())
            return jobHasFinished;

        if (beforeReadingFile)
            beforeReadingFile (fileIndex);

        const auto record = readRecord (files.getReference (fileIndex), fileIndex, favorites);
        records.add (record);
        rowCopies.add (record);
    }

    // Asked again here, so that a scan told to stop while it read its last file hands over nothing.
    if (! shouldExit())
        list.publishScan (scanNumber, records, rowCopies, favoritesProblem);

    return jobHasFinished;
}

PresetData PresetScanJob::readRecord (const juce::File& file, int fileIndex, const FavoriteKeys& favorites) const
{
    PresetData record;
    record.fileIndex = fileIndex;
    list.updatePresetFileInfo (record, file);
    applyFolderMetadata (record);
    ZylPresetListBox::loadXmlData (record);
    // After the file's own attributes, so that its soundbank and tags count for the favourites key.
    record.isFavorite = isFavorite (record, favorites);
    return record;
}

void PresetScanJob::applyFolderMetadata (PresetData& record)
{
    const auto tokens = juce::StringArray::fromTokens (record.relativeFolder, "/", {});
    const int n = tokens.size();

    if (n >= 3)
    {
        // Joined in one go: appending level by level would copy the growing key once per level.
        record.soundbankKey = tokens.joinIntoString (" ", 0, n - 1).trim();
        record.soundbankLabel = tokens[n - 2];
        record.tagList = juce::StringArray (tokens[n - 1]);
    }
    else
    {
        record.soundbankKey = record.soundbankLabel = tokens[0];
        record.tagList = juce::StringArray (tokens[1]);
    }

    // The preset root itself is no soundbank.
    for (auto* text : { &record.soundbankKey, &record.soundbankLabel })
        if (text->equalsIgnoreCase ("."))
            text->clear();
}

PresetScanJob::FavoriteKeys PresetScanJob::readFavorites (const juce::File& favoritesFile)
{
    // Read as the browser edits it: line by line, each decoded up to a zero byte, broken UTF-8 as
    // U+FFFD. A file that is too large or no regular file gives no favourites, and is never rewritten.
    return FavoritesFile::readKeys (favoritesFile);
}

bool PresetScanJob::isFavorite (const PresetData& record, const FavoriteKeys& favorites)
{
    return favorites.count (record.getUniqueString().toUpperCase()) > 0;
}
