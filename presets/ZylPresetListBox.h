// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "presets/FavoritesFile.h"
#include "presets/PresetData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_set>

// The preset browser's list: one record per preset file below the preset root, built by a background
// scan on a single worker thread, the favourites kept in "favorite.txt" in the root, the filters by
// favourites, soundbank, tag and name, and the four-column table that shows the filtered rows.
//
// Everything runs on the message thread except the scan job. The job builds its records in arrays of
// its own and hands them over under pendingLock, tagged with the number of the scan that started it;
// a scan that has been replaced (loadList again, or the list going away) hands over nothing. So the
// message thread only ever takes over the complete output of one scan, and never waits for a scan.
class ZylPresetListBox : public juce::Component,
                         public juce::TableListBoxModel,
                         public juce::ChangeBroadcaster,
                         public juce::AsyncUpdater
{
public:
    // A soundbank for the chips: its key and its label.
    struct BankDescription
    {
        juce::String key;
        juce::String label;
    };

    ZylPresetListBox (const juce::String& presetRootFolder, float browserScale);
    ~ZylPresetListBox() override;

    void resized() override;

    // The table (ZylPresetListBox's table side).
    void sortOrderChanged (int newSortColumnId, bool isForwards) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void cellDoubleClicked (int rowNumber, int columnId, const juce::MouseEvent&) override;
    // Takes over a finished scan.
    void handleAsyncUpdate() override;
    void paintRowBackground (juce::Graphics&, int rowNumber, int width, int height, bool rowIsSelected) override;
    int getNumRows() override;
    void cellClicked (int rowNumber, int columnId, const juce::MouseEvent&) override;
    void paintCell (juce::Graphics&, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;

    // Starts a scan of these files; an earlier scan still queued or running is stopped and its output
    // discarded.
    void loadList (const juce::Array<juce::File>& files);
    // Starts a scan of every file below presetRoot with this extension (no dot); the folders are
    // searched on the worker too, so the message thread never waits for the disk.
    void loadPresetFolder (const juce::String& extension);
    // Empties the records, the filters and any scan's pending output; a scan still queued or running
    // is stopped and hands over nothing. Refreshes nothing.
    void clear();
    // Rebuilds shownPresets from allPresets through the filters and the name search, in scan order;
    // the selection stays with the presets it held that pass.
    void searchFor (const juce::String& text);
    // Appends the distinct soundbanks (keys of two characters or more), sorted by label.
    void getBanks (juce::StringArray& keys, juce::StringArray& labels) const;
    // Reads the record's metadata attributes from its file; safe on any thread.
    static void loadXmlData (PresetData& record);
    void updatePresetFileInfo (PresetData& record, const juce::File& file) const;
    juce::String getRativePresetPath (const juce::File& file) const;
    // The favourites file's entries of presets whose key changed (old key to new) follow them, in the
    // file as it is now; then the stars show what the file holds. Does nothing while allPresets does
    // not hold the result of a scan (before the first one, and from a new scan's start until its
    // take-over). When the file cannot be written, favoritesProblem says why.
    void moveFavorites (const std::map<juce::String, juce::String>& movedKeys);
    // Adds the preset's entry to the favourites file as it is now, or takes it away; then the stars
    // show what the file holds, as for moveFavorites.
    void setFavorite (int fileIndex, bool starred);
    // Builds the record afresh from its file and folders, as the scan does, keeping its place and star:
    // an attribute SAVE cleared gives way to what the folders say.
    void rereadRecord (PresetData& record) const;
    // Selects the rows of these presets, the one at lastPath last, without telling anyone: the
    // browser's fields already show them.
    void selectPresets (const juce::StringArray& paths, const juce::String& lastPath);
    void scaleTable();

    // For tests and benchmarks: waits until no scan job is queued or running; the take-over then
    // still needs the message thread (handleUpdateNowIfNeeded). False on timeout.
    bool waitForScanJobs (int timeoutMilliseconds) const;

    juce::Array<PresetData> allPresets;
    juce::Array<PresetData> shownPresets;
    juce::Array<PresetData> pendingAllPresets;   // guarded by pendingLock
    juce::Array<PresetData> pendingShownPresets; // guarded by pendingLock
    juce::String pendingFavoritesProblem;        // guarded by pendingLock
    juce::TableListBox presetTable;
    juce::StringArray soundbankFilter;
    juce::StringArray tagFilter;
    juce::Font cellFont;
    bool doubleClicked = false;
    // The preset of the row the last double click was on.
    juce::String doubleClickedPath;
    float scaling;
    std::unique_ptr<juce::Drawable> favoriteStar;
    std::unique_ptr<juce::Drawable> plainStar;
    const juce::String presetRoot;
    const juce::String favoritesFileName { "favorite.txt" };
    std::unique_ptr<juce::ThreadPool> scanPool;
    bool presetsLoaded = false;
    bool favoritesOnly = false;
    // The name search of the last searchFor; a scan's rows are taken over through it.
    juce::String currentSearch;
    // Why the favourites file could not be read (at the last scan's take-over) or written (at the last
    // star or move), for the browser's message line, which empties it when it shows it.
    juce::String favoritesProblem;

    // Test seam: runs on the worker before each file of a scan is read, so that a test can hold a scan
    // at a known point. Taken by each scan when it starts.
    std::function<void (int fileIndex)> beforeReadingPresetFile;

private:
    friend class PresetScanJob;

    // The selected records (by fileIndex, unique within a scan) and the last selected one.
    struct HeldSelection
    {
        std::unordered_set<int> fileIndexes;
        int lastFileIndex = -1;
    };

    // Notes the selected records and deselects every row without a notification.
    HeldSelection letGoOfSelection();
    // Selects the rows that hold the noted records, wherever they are now, the last one last, and
    // reports it; none when none of them is shown.
    void restoreSelection (const HeldSelection& held);

    // A column's title, nominal width and limits at the current scale.
    struct ColumnSize
    {
        juce::String title;
        int width, minimum, maximum;
    };

    static constexpr float headerHeight = 50.0f;

    ColumnSize columnSize (int columnId) const;

    void startScan (const juce::Array<juce::File>& files, const juce::String& extension);
    // Worker side of the hand-over; drops the records when the scan has been replaced meanwhile.
    void publishScan (int scanNumber, juce::Array<PresetData>& records, juce::Array<PresetData>& rowCopies,
                      const juce::String& favoritesReadProblem);
    void stopScanning();
    void refreshTable();
    // Puts shownPresets in the order of the last sort, if there was one.
    void applySortOrder();
    bool passesFilters (const PresetData& record, const juce::String& searchText,
                        const juce::StringArray& loweredSoundbanks, const juce::StringArray& loweredTags) const;
    // File() when presetRoot is no absolute path.
    juce::File getFavoritesFile() const;
    // Applies the change to the favourites file, then lights the stars of the presets it holds.
    void changeFavorites (const FavoritesFile::Change& change);
    void showFavoritesOf (const juce::File& favoritesFile);
    static std::unique_ptr<juce::Drawable> createStar (juce::Colour colour);

    std::mutex pendingLock;
    int currentScanNumber = 0;        // guarded by pendingLock; written on the message thread only
    bool pendingScanComplete = false; // guarded by pendingLock
    bool holdsScanResult = false;     // message thread: allPresets is the output of a taken-over scan
    // The sort the header shows (column 0: none), which every rebuild of the rows keeps.
    int sortColumnId = 0;
    bool sortForwards = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZylPresetListBox)
};
