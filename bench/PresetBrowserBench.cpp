// SPDX-License-Identifier: GPL-3.0-or-later
// Message-thread cost of the preset browser taking over a scan of 5,000 presets in 250 folders
// (25 soundbanks of 10 tag folders): rebuilding the soundbank and tag chips and selecting the
// current preset. One frame is about 16 ms.
#include "presets/ZylPresetBrowserComponent.h"
#include "processor/PluginProcessor.h"
#include "processor/ZylConstants.h"

#include <benchmark/benchmark.h>

namespace
{
// 25 soundbanks of 10 tags, with 20 presets each, give 5,000 records in 250 folders.
constexpr int numBanks = 25;
constexpr int tagsPerBank = 10;
constexpr int presetsPerFolder = 20;

// Builds the records in memory only, so the benchmark times the take-over without any scan. For
// bank 3, tag 7 and preset 4, a record has "Soundbank 3/Tag 3-7" as its folder and root +
// "Soundbank 3/Tag 3-7/Preset 4.zylkrin" as its path.
juce::Array<PresetData> generatedRecords (const juce::String& root)
{
    juce::Array<PresetData> records;

    for (int bank = 0; bank < numBanks; ++bank)
    {
        for (int tag = 0; tag < tagsPerBank; ++tag)
        {
            for (int preset = 0; preset < presetsPerFolder; ++preset)
            {
                PresetData record;
                // Read before add, so each record's fileIndex equals its position, 0 to 4,999.
                record.fileIndex = records.size();
                record.soundbankKey = record.soundbankLabel = "Soundbank " + juce::String (bank);
                // The bank number in the tag name keeps each bank's tags distinct: 250 tags in
                // all, not 10.
                record.tagList.add ("Tag " + juce::String (bank) + "-" + juce::String (tag));
                record.displayName = "Preset " + juce::String (preset);
                record.relativeFolder = record.soundbankKey + "/" + record.tagList[0];
                record.fullPath = root + record.relativeFolder + "/" + record.displayName + ".zylkrin";
                records.add (record);
            }
        }
    }

    return records;
}
} // namespace

static void BM_BrowserChipRebuildAfterScan (benchmark::State& state)
{
    ZylAudioProcessor processor;
    juce::Component page;
    page.setSize (602, 472);
    const juce::String root ("/nonexistent-zylkrin-bench/");
    ZylPresetBrowserComponent browser (page, processor, *processor.properties, root, presetFileNameExtension);
    browser.setBounds (page.getLocalBounds());

    const auto records = generatedRecords (root);
    // Both lists get every record, as after a scan with no filter set.
    browser.presetListBox->allPresets = records;
    browser.presetListBox->shownPresets = records;
    browser.presetListBox->presetTable.updateContent();
    // The current preset is the last record, so selecting it has to reach the end of the list.
    processor.setProgramFullPath (records.getLast().fullPath);

    for (auto _ : state)
        browser.showScanResult();

    state.counters["soundbankChips"] = (double) browser.soundbankFilterView->filterList->chips.size();
    state.counters["tagChips"] = (double) browser.tagFilterView->filterList->chips.size();
}

BENCHMARK (BM_BrowserChipRebuildAfterScan)->Unit (benchmark::kMillisecond);
