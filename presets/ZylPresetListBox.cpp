// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/ZylPresetListBox.h"

#include "BinaryData.h"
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

void ZylPresetListBox::publishScan (int scanNumber, juce::Array<PresetData>& records, juce::Array<PresetData>& rowCopies)
{
    {
        const std::lock_guard<std::mutex> lock (pendingLock);

        if (scanNumber != currentScanNumber)
            return;

        pendingAllPresets.swapWith (records);
        pendingShownPresets.swapWith (rowCopies);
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
    }

    holdsScanResult = true;
    refreshTable();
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

void ZylPresetListBox::saveRelativeFavoritePresetPaths()
{
    const auto favoritesFile = getFavoritesFile();

    if (! holdsScanResult || favoritesFile == juce::File())
        return;

    juce::StringArray favorites;

    for (const auto& record : allPresets)
        if (record.isFavorite)
            favorites.add (record.getUniqueString());

    // Through a hidden temporary file beside it, which then replaces the target; the text is
    // written as it is, since the entries are already joined with CR LF.
    PresetFileFormat::replaceFileText (favoritesFile, favorites.joinIntoString ("\r\n"), nullptr);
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
    // The selection stays with the presets it held, as far as they pass the filters.
    const auto held = letGoOfSelection();

    const auto loweredSoundbanks = toLowerCase (soundbankFilter);
    const auto loweredTags = toLowerCase (tagFilter);
    shownPresets.clearQuick();

    for (const auto& record : allPresets)
        if (passesFilters (record, text, loweredSoundbanks, loweredTags))
            shownPresets.add (record);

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

void ZylPresetListBox::scaleTable()
{
    const auto scaled = [this] (float size) { return (int) (size * scaling); };

    presetTable.setRowHeight (juce::jmax (1, scaled (32.0f)));
    presetTable.updateContent();

    auto& header = presetTable.getHeader();
    header.removeAllColumns();
    header.addColumn (" ", starColumn, scaled (40.0f), scaled (40.0f), scaled (70.0f));
    header.addColumn ("NAME", nameColumn, scaled (400.0f), scaled (100.0f), scaled (1000.0f));
    header.addColumn ("TAGS", tagsColumn, scaled (120.0f), scaled (120.0f), scaled (500.0f));
    header.addColumn ("SOUNDBANK", soundbankColumn, scaled (200.0f), scaled (50.0f), scaled (800.0f));

    presetTable.getViewport()->setScrollBarThickness (scaled (20.0f));
    presetTable.setHeaderHeight (scaled (50.0f));
    presetTable.resized();
}

void ZylPresetListBox::resized()
{
    presetTable.setBounds (getLocalBounds());

    const int width = getWidth();
    const int starWidth = (int) (40.0f * scaling);
    auto& header = presetTable.getHeader();
    header.setColumnWidth (starColumn, starWidth);
    header.setColumnWidth (nameColumn, (int) (width / 2.15 - starWidth));
    header.setColumnWidth (tagsColumn, width / 4);

    // The soundbank column takes what the others leave beside the vertical scroll bar, so that the
    // table fits its width: half the width, as the other columns were sized, would push it past the
    // right edge, cut its header off mid-letter and make the whole table scroll sideways.
    const int othersWidth = header.getColumnWidth (starColumn) + header.getColumnWidth (nameColumn)
                            + header.getColumnWidth (tagsColumn);
    header.setColumnWidth (soundbankColumn, width - othersWidth - presetTable.getViewport()->getScrollBarThickness());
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
    g.drawText (getCellText (record, columnId), cellTextLeft, 0, width - cellTextLeft - cellTextRightGap, height,
                juce::Justification::centredLeft, true);
}

void ZylPresetListBox::cellClicked (int rowNumber, int columnId, const juce::MouseEvent&)
{
    if (columnId != starColumn || ! juce::isPositiveAndBelow (rowNumber, shownPresets.size()))
        return;

    auto& row = shownPresets.getReference (rowNumber);
    row.isFavorite = ! row.isFavorite;

    for (auto& record : allPresets)
    {
        if (record.fileIndex == row.fileIndex)
        {
            record.isFavorite = ! record.isFavorite;
            break;
        }
    }

    saveRelativeFavoritePresetPaths();
    repaint();
}

void ZylPresetListBox::cellDoubleClicked (int, int, const juce::MouseEvent&)
{
    doubleClicked = true;
    sendChangeMessage();
}

void ZylPresetListBox::selectedRowsChanged (int)
{
    sendChangeMessage();
}

void ZylPresetListBox::sortOrderChanged (int newSortColumnId, bool isForwards)
{
    // Sorts positions rather than records, so the merge moves ints instead of ten fields each. A
    // stable merge sort: nothing promises that the natural comparison is a strict weak order for
    // every text (names come from anywhere), and a merge sort stays within the array whatever the
    // comparison says, where an introsort relies on it.
    const auto held = letGoOfSelection();
    const PresetDataSorter sorter (newSortColumnId, isForwards);
    std::vector<int> order ((size_t) shownPresets.size());
    std::iota (order.begin(), order.end(), 0);
    std::stable_sort (order.begin(), order.end(), [this, &sorter] (int a, int b) { return sorter.compareElements (shownPresets.getReference (a), shownPresets.getReference (b)) < 0; });

    juce::Array<PresetData> sorted;
    sorted.ensureStorageAllocated ((int) order.size());
    for (const int index : order)
        sorted.add (std::move (shownPresets.getReference (index)));

    shownPresets.swapWith (sorted);
    refreshTable();

    // The selection stays with the presets, wherever the sort put their rows.
    restoreSelection (held);
}
