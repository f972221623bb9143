// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/ZylPresetListBox.h"

#include "BinaryData.h"
#include "presets/BrowserLayoutRules.h"
#include "presets/ElidedText.h"
#include "presets/FavoritesFile.h"
#include "presets/PresetDataSorter.h"
#include "presets/PresetFileFinder.h"
#include "presets/PresetScanJob.h"
#include "presets/ZylBrowserLookAndFeel.h"
#include "processor/PresetFileFormat.h"
#include "processor/ZylConstants.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>
#include <vector>

namespace
{
enum Column
{
    starColumn = 1,
    nameColumn,
    tagsColumn,
    soundbankColumn
};

// More characters than the widest column can show at the largest scale in the smallest font. Longer
// texts (a "soundbank" of a megabyte, a "tags" value of 100,000 blanks) end in the ellipsis anyway,
// and laying out all of them would cost a frame for every repaint of their row.
constexpr int longestCellText = 1024;

// Where a cell's text starts, and the room it leaves before the cell's right edge.
constexpr int cellTextLeft = 20;
constexpr int cellTextRightGap = 4;

juce::String getCellText (const PresetData& record, int columnId)
{
    switch (columnId)
    {
        case nameColumn: return record.displayName.substring (0, longestCellText);
        case tagsColumn: return record.tagList.joinIntoString (" ", 0, longestCellText).substring (0, longestCellText);
        case soundbankColumn: return record.soundbankLabel.substring (0, longestCellText);
        default: return {};
    }
}

juce::StringArray toLowerCase (const juce::StringArray& texts)
{
    juce::StringArray lowered;
    for (const auto& text : texts)
        lowered.add (text.toLowerCase());
    return lowered;
}
} // namespace

ZylPresetListBox::ZylPresetListBox (const juce::String& presetRootFolder, float browserScale)
    : presetTable ({}, this),
      cellFont (ZylBrowserLookAndFeel::fontAtScale (browserScale, juce::Font::plain)),
      scaling (browserScale),
      presetRoot (presetRootFolder),
      scanPool (std::make_unique<juce::ThreadPool> (1))
{
    presetTable.setOutlineThickness (0);
    presetTable.setMultipleSelectionEnabled (true);
    scaleTable();
    addAndMakeVisible (presetTable);

    favoriteStar = createStar (juce::Colour (0xff0ba9e3));
    plainStar = createStar (juce::Colour (0xff565656));
}

ZylPresetListBox::~ZylPresetListBox()
{
    // The scan job holds a plain reference to this list: the worker must be stopped and joined before
    // any other member goes. A running job leaves at its next file.
    scanPool->removeAllJobs (true, -1);
    scanPool.reset();
}

std::unique_ptr<juce::Drawable> ZylPresetListBox::createStar (juce::Colour colour)
{
    auto star = juce::Drawable::createFromImageData (BinaryData::star_filled_24dp_svg, (size_t) BinaryData::star_filled_24dp_svgSize);

    if (star != nullptr)
        star->replaceColour (juce::Colour (0xff000000), colour);

    return star;
}

//==============================================================================
void ZylPresetListBox::loadList (const juce::Array<juce::File>& files)
{
    startScan (files, {});
}

void ZylPresetListBox::loadPresetFolder (const juce::String& extension)
{
    startScan ({}, extension);
}

void ZylPresetListBox::startScan (const juce::Array<juce::File>& files, const juce::String& extension)
{
    clear();
    refreshTable();

    int scanNumber = 0;
    {
        const std::lock_guard<std::mutex> lock (pendingLock);
        scanNumber = currentScanNumber;
    }

    // With one worker thread, the new job starts only after the replaced one has left.
    scanPool->addJob (new PresetScanJob (*this, scanNumber, files, extension, beforeReadingPresetFile), true);
}

void ZylPresetListBox::stopScanning()
{
    // Queued jobs are dropped, a running one is told to leave; nothing here waits for it, since its
    // output can no longer be handed over.
    scanPool->removeAllJobs (true, 0);
}

void ZylPresetListBox::publishScan (int scanNumber, juce::Array<PresetData>& records, juce::Array<PresetData>& rowCopies,
                                    const juce::String& favoritesReadProblem)
{
    {
        const std::lock_guard<std::mutex> lock (pendingLock);

        if (scanNumber != currentScanNumber)
            return;

        pendingAllPresets.swapWith (records);
        pendingShownPresets.swapWith (rowCopies);
        pendingFavoritesProblem = favoritesReadProblem;
        pendingScanComplete = true;
    }

    triggerAsyncUpdate();
}

void ZylPresetListBox::handleAsyncUpdate()
{
    {
        const std::lock_guard<std::mutex> lock (pendingLock);

        if (! pendingScanComplete)
            return;

        pendingScanComplete = false;
        allPresets = pendingAllPresets;
        shownPresets = pendingShownPresets;
        favoritesProblem.clear();

        // A file the scan could not read shows no stars; the user is told why.
        if (pendingFavoritesProblem.isNotEmpty())
            favoritesProblem = "No stars shown: \"" + favoritesFileName + "\" " + pendingFavoritesProblem + ".";
    }

    holdsScanResult = true;

    // The new rows pass the filters and the search the browser shows, in the order its header shows.
    searchFor (currentSearch);
    presetsLoaded = true;
}

void ZylPresetListBox::clear()
{
    stopScanning();

    {
        const std::lock_guard<std::mutex> lock (pendingLock);
        ++currentScanNumber;
        pendingAllPresets.clear();
        pendingShownPresets.clear();
        pendingFavoritesProblem.clear();
        pendingScanComplete = false;
    }

    cancelPendingUpdate();
    holdsScanResult = false;
    allPresets.clear();
    shownPresets.clear();
    soundbankFilter.clear();
    tagFilter.clear();
}

bool ZylPresetListBox::waitForScanJobs (int timeoutMilliseconds) const
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (scanPool->getNumJobs() > 0)
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        juce::Thread::sleep (1);
    }

    return true;
}

//==============================================================================
void ZylPresetListBox::loadXmlData (PresetData& record)
{
    const juce::File file (record.fullPath);

    if (! PresetFileFinder::isRegularFile (file))
        return;

    const auto element = PresetFileFormat::readFile (file);

    if (element == nullptr)
        return;

    if (element->hasAttribute (AuthorXmlName))
        record.authorText = element->getStringAttribute (AuthorXmlName);

    const auto soundbank = element->getStringAttribute (SoundbankXmlName);
    if (soundbank.isNotEmpty())
        record.soundbankKey = record.soundbankLabel = soundbank;

    if (element->hasAttribute (TagsXmlName))
    {
        const auto tags = element->getStringAttribute (TagsXmlName);
        record.tagList.clear();

        if (tags.isNotEmpty())
            record.tagList.addTokens (tags, " ", {});
    }

    if (element->hasAttribute (DescriptionXmlName))
        record.descriptionText = element->getStringAttribute (DescriptionXmlName);
}

void ZylPresetListBox::updatePresetFileInfo (PresetData& record, const juce::File& file) const
{
    record.fullPath = file.getFullPathName();
    record.relativeFolder = getRativePresetPath (file);
    record.displayName = file.getFileNameWithoutExtension();
}

juce::String ZylPresetListBox::getRativePresetPath (const juce::File& file) const
{
    return file.getParentDirectory().getRelativePathFrom (juce::File (presetRoot));
}

juce::File ZylPresetListBox::getFavoritesFile() const
{
    // Without a real preset folder there is no favourites file: a relative or empty root would put
    // it in the working folder or the file system's root.
    if (! juce::File::isAbsolutePath (presetRoot))
        return {};

    return juce::File (presetRoot).getChildFile (favoritesFileName);
}

void ZylPresetListBox::moveFavorites (const std::map<juce::String, juce::String>& movedKeys)
{
    FavoritesFile::Change change;

    for (const auto& [oldKey, newKey] : movedKeys)
        change.movedKeys[FavoritesFile::keyOf (oldKey)] = newKey;

    changeFavorites (change);
}

void ZylPresetListBox::setFavorite (int fileIndex, bool starred)
{
    for (const auto& record : allPresets)
    {
        if (record.fileIndex != fileIndex)
            continue;

        const auto text = record.getUniqueString();
        FavoritesFile::Change change;

        if (starred)
            change.added.push_back ({ FavoritesFile::keyOf (text), text });
        else
            change.removed.insert (FavoritesFile::keyOf (text));

        changeFavorites (change);
        return;
    }
}

void ZylPresetListBox::changeFavorites (const FavoritesFile::Change& change)
{
    const auto favoritesFile = getFavoritesFile();

    if (! holdsScanResult || favoritesFile == juce::File())
        return;

    const auto why = FavoritesFile::update (favoritesFile, change);

    if (why.isNotEmpty())
        favoritesProblem = "Star not saved: \"" + favoritesFileName + "\" " + why + ".";

    // What was written, or what stayed when nothing could be: the stars never claim more.
    showFavoritesOf (favoritesFile);
}

void ZylPresetListBox::showFavoritesOf (const juce::File& favoritesFile)
{
    const auto favorites = PresetScanJob::readFavorites (favoritesFile);

    for (auto* records : { &allPresets, &shownPresets })
        for (auto& record : *records)
            record.isFavorite = PresetScanJob::isFavorite (record, favorites);

    repaint();
}

void ZylPresetListBox::rereadRecord (PresetData& record) const
{
    PresetData fresh;
    fresh.fileIndex = record.fileIndex;
    fresh.isFavorite = record.isFavorite;
    updatePresetFileInfo (fresh, juce::File (record.fullPath));
    PresetScanJob::applyFolderMetadata (fresh);
    loadXmlData (fresh);
    record = fresh;
}

void ZylPresetListBox::selectPresets (const juce::StringArray& paths, const juce::String& lastPath)
{
    juce::SparseSet<int> rows;
    int lastRow = -1;

    for (int row = 0; row < shownPresets.size(); ++row)
    {
        const auto& path = shownPresets.getReference (row).fullPath;

        if (path == lastPath)
            lastRow = row;

        if (path == lastPath || paths.contains (path))
            rows.addRange ({ row, row + 1 });
    }

    // The table keeps a last selected row that stays selected; so that row goes in alone first.
    if (lastRow >= 0)
    {
        juce::SparseSet<int> last;
        last.addRange ({ lastRow, lastRow + 1 });
        presetTable.setSelectedRows (last, juce::dontSendNotification);
    }

    presetTable.setSelectedRows (rows, juce::dontSendNotification);
}

//==============================================================================
bool ZylPresetListBox::passesFilters (const PresetData& record, const juce::String& searchText,
                                      const juce::StringArray& loweredSoundbanks, const juce::StringArray& loweredTags) const
{
    if (favoritesOnly && ! record.isFavorite)
        return false;

    if (! loweredSoundbanks.isEmpty() && ! loweredSoundbanks.contains (record.soundbankKey.toLowerCase()))
        return false;

    if (! loweredTags.isEmpty()
        && std::none_of (record.tagList.begin(), record.tagList.end(),
                         [&loweredTags] (const juce::String& tag) { return loweredTags.contains (tag, true); }))
        return false;

    return searchText.isEmpty() || record.displayName.containsIgnoreCase (searchText);
}

ZylPresetListBox::HeldSelection ZylPresetListBox::letGoOfSelection()
{
    HeldSelection held;
    const auto rows = presetTable.getSelectedRows();

    for (int index = 0; index < rows.size(); ++index)
        if (juce::isPositiveAndBelow (rows[index], shownPresets.size()))
            held.fileIndexes.insert (shownPresets.getReference (rows[index]).fileIndex);

    const int lastRow = presetTable.getLastRowSelected();

    if (presetTable.isRowSelected (lastRow) && juce::isPositiveAndBelow (lastRow, shownPresets.size()))
        held.lastFileIndex = shownPresets.getReference (lastRow).fileIndex;

    // Silently: the rows are about to change, and restoreSelection reports the outcome.
    presetTable.setSelectedRows ({}, juce::dontSendNotification);
    return held;
}

void ZylPresetListBox::restoreSelection (const HeldSelection& held)
{
    if (held.fileIndexes.empty())
        return;

    juce::SparseSet<int> rows;
    int lastRow = -1;

    for (int row = 0; row < shownPresets.size(); ++row)
    {
        const int fileIndex = shownPresets.getReference (row).fileIndex;

        if (fileIndex == held.lastFileIndex)
            lastRow = row;
        else if (held.fileIndexes.count (fileIndex) > 0)
            rows.addRange ({ row, row + 1 });
    }

    // The last selected preset is selected last, so that it stays the one the browser shows; either
    // call reports the new selection, also when none of the presets is left.
    if (lastRow < 0)
    {
        presetTable.setSelectedRows (rows, juce::sendNotification);
        return;
    }

    presetTable.setSelectedRows (rows, juce::dontSendNotification);
    presetTable.selectRow (lastRow, false, false);
}

void ZylPresetListBox::searchFor (const juce::String& text)
{
    currentSearch = text;

    // The selection stays with the presets it held, as far as they pass the filters.
    const auto held = letGoOfSelection();

    const auto loweredSoundbanks = toLowerCase (soundbankFilter);
    const auto loweredTags = toLowerCase (tagFilter);
    shownPresets.clearQuick();

    for (const auto& record : allPresets)
        if (passesFilters (record, text, loweredSoundbanks, loweredTags))
            shownPresets.add (record);

    // The header keeps showing its sort, so the rows keep it too.
    applySortOrder();
    refreshTable();
    restoreSelection (held);
}

void ZylPresetListBox::getBanks (juce::StringArray& keys, juce::StringArray& labels) const
{
    std::vector<BankDescription> banks;
    std::unordered_set<juce::String> seenKeys;

    for (const auto& record : allPresets)
    {
        // Two characters at least: the empty key of the root's own presets never makes a chip.
        if (record.soundbankKey.length() < 2)
            continue;

        if (seenKeys.insert (record.soundbankKey.toLowerCase()).second)
            banks.push_back ({ record.soundbankKey, record.soundbankLabel });
    }

    std::stable_sort (banks.begin(), banks.end(), [] (const BankDescription& a, const BankDescription& b) { return a.label.compareIgnoreCase (b.label) < 0; });

    for (const auto& bank : banks)
    {
        keys.add (bank.key);
        labels.add (bank.label);
    }
}

//==============================================================================
void ZylPresetListBox::refreshTable()
{
    // Laying the table out again makes it read the number of rows anew; the repaint covers rows
    // whose number stayed but whose record changed.
    presetTable.updateContent();
    presetTable.repaint();
    repaint();
}

ZylPresetListBox::ColumnSize ZylPresetListBox::columnSize (int columnId) const
{
    const auto scaled = [this] (float size) { return (int) (size * scaling); };

    // A text column is never narrower than its title needs, so neither the layout nor a drag of a
    // column's edge can cut a title short or push the sort arrow off its cell.
    const auto titled = [&] (const char* title, float width, float maximum) {
        return ColumnSize { title, scaled (width), ZylBrowserLookAndFeel::headerCellWidthFor (title, scaled (headerHeight)), scaled (maximum) };
    };

    switch (columnId)
    {
        case starColumn: return { " ", scaled (40.0f), scaled (40.0f), scaled (70.0f) };
        case nameColumn: return titled ("NAME", 400.0f, 1000.0f);
        case tagsColumn: return titled ("TAGS", 120.0f, 500.0f);
        default: return titled ("SOUNDBANK", 200.0f, 800.0f);
    }
}

void ZylPresetListBox::scaleTable()
{
    presetTable.setRowHeight (juce::jmax (1, (int) (32.0f * scaling)));
    presetTable.updateContent();

    auto& header = presetTable.getHeader();
    header.removeAllColumns();

    for (const int columnId : { starColumn, nameColumn, tagsColumn, soundbankColumn })
    {
        const auto size = columnSize (columnId);
        header.addColumn (size.title, columnId, size.width, size.minimum, size.maximum);
    }

    presetTable.getViewport()->setScrollBarThickness ((int) (20.0f * scaling));
    presetTable.setHeaderHeight ((int) (headerHeight * scaling));
    presetTable.resized();
}

void ZylPresetListBox::resized()
{
    presetTable.setBounds (getLocalBounds());

    auto& header = presetTable.getHeader();
    const int starWidth = columnSize (starColumn).width;
    header.setColumnWidth (starColumn, starWidth);

    // The text columns keep the proportions of their nominal widths (400 : 120 : 200) and together fill
    // just the room beside the star and the vertical scroll bar, none narrower than its title needs.
    // Sized as halves and quarters of the list they would add up to 1.2 times its width, and the
    // soundbank column, left with what the others leave, would show little more than an ellipsis.
    // Shares by those halves and quarters would make the soundbank column wider than the names
    // column, which would then cut "AM6070 Drive II" and "AM6070 Dust" alike to "AM607...".
    const int textColumns[] = { nameColumn, tagsColumn, soundbankColumn };
    std::vector<BrowserLayoutRules::Share> shares;

    for (const int columnId : textColumns)
    {
        const auto size = columnSize (columnId);
        shares.push_back ({ (double) size.width, size.minimum, size.maximum });
    }

    const int room = getWidth() - starWidth - presetTable.getViewport()->getScrollBarThickness();
    const auto widths = BrowserLayoutRules::shareInProportion (room, shares);

    for (int i = 0; i < 3; ++i)
        header.setColumnWidth (textColumns[i], widths[(size_t) i]);
}

int ZylPresetListBox::getNumRows()
{
    return shownPresets.size();
}

void ZylPresetListBox::paintRowBackground (juce::Graphics& g, int rowNumber, int, int, bool rowIsSelected)
{
    if (rowIsSelected)
        g.fillAll (juce::Colour (0xff3b3f40));
    else
        g.fillAll (juce::Colour (rowNumber % 2 == 0 ? 0xff1f1f1f : 0xff1a1a1a));
}

void ZylPresetListBox::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool rowIsSelected)
{
    g.setColour (juce::Colour (rowIsSelected ? 0xffcccccc : 0xffaaaaaa));
    g.setFont (cellFont);

    const auto record = shownPresets[rowNumber];

    if (columnId == starColumn)
    {
        const auto& star = record.isFavorite ? favoriteStar : plainStar;

        if (star != nullptr)
            star->drawWithin (g, juce::Rectangle<float> (5.0f, 0.0f, (float) (width - 4), (float) height),
                              juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid,
                              record.isFavorite ? 1.0f : 0.8f);
        return;
    }

    // The area ends inside the cell, so that a text too long for it ends in a visible ellipsis
    // instead of being cut off at the cell's edge ("AM6070 Drive II" would look like "AM6070 Drive").
    const int textWidth = width - cellTextLeft - cellTextRightGap;
    g.drawText (ElidedText::cutAtEnd (getCellText (record, columnId), cellFont, (float) textWidth), cellTextLeft, 0, textWidth, height,
                juce::Justification::centredLeft, false);
}

void ZylPresetListBox::cellClicked (int rowNumber, int columnId, const juce::MouseEvent&)
{
    if (columnId != starColumn || ! juce::isPositiveAndBelow (rowNumber, shownPresets.size()))
        return;

    const auto& row = shownPresets.getReference (rowNumber);
    setFavorite (row.fileIndex, ! row.isFavorite);

    // The browser hears of a failure after it has answered the click's selection, which would clear
    // its message line for a newly loaded preset; the two notifications arrive as one.
    if (favoritesProblem.isNotEmpty())
        sendChangeMessage();
}

void ZylPresetListBox::cellDoubleClicked (int rowNumber, int, const juce::MouseEvent&)
{
    doubleClicked = true;
    doubleClickedPath = shownPresets[rowNumber].fullPath;
    sendChangeMessage();
}

void ZylPresetListBox::selectedRowsChanged (int)
{
    sendChangeMessage();
}

void ZylPresetListBox::sortOrderChanged (int newSortColumnId, bool isForwards)
{
    sortColumnId = newSortColumnId;
    sortForwards = isForwards;
    const auto held = letGoOfSelection();
    applySortOrder();
    refreshTable();

    // The selection stays with the presets, wherever the sort put their rows.
    restoreSelection (held);
}

void ZylPresetListBox::applySortOrder()
{
    if (sortColumnId == 0)
        return;

    // Sorts positions rather than records, so the merge moves ints instead of ten fields each. A
    // stable merge sort: nothing promises that the natural comparison is a strict weak order for
    // every text (names come from anywhere), and a merge sort stays within the array whatever the
    // comparison says, where an introsort relies on it. Stable, and from scan order, so that equal
    // rows keep the scan's order.
    const PresetDataSorter sorter (sortColumnId, sortForwards);
    std::vector<int> order ((size_t) shownPresets.size());
    std::iota (order.begin(), order.end(), 0);
    std::stable_sort (order.begin(), order.end(), [this, &sorter] (int a, int b) { return sorter.compareElements (shownPresets.getReference (a), shownPresets.getReference (b)) < 0; });

    juce::Array<PresetData> sorted;
    sorted.ensureStorageAllocated ((int) order.size());
    for (const int index : order)
        sorted.add (std::move (shownPresets.getReference (index)));

    shownPresets.swapWith (sorted);
}
