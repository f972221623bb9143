// SPDX-License-Identifier: GPL-3.0-or-later
// The preset list's work on a tree of 5,000 presets in 250 folders (25 soundbanks of 10 tag
// folders with 20 presets each): the scan on the list's worker thread, the take-over of its result on
// the message thread, one search keystroke, a click on a column header and the soundbank list for the
// chips. Everything but the scan must fit in a frame (16 ms); the scan should take under a second.
// BM_ScanOnWorkerDeepTree scans a chain of 250 to 1,000 nested folders with one preset each. Each
// preset's path is as long as its depth, so the time per preset ("perPreset") may grow with the depth
// as far as the paths do (at most twofold per doubling); a walk or a path resolution repeated per
// level would make it grow fourfold or more.
#include "presets/ZylPresetListBox.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int banks = 25, tagsPerBank = 10, presetsPerTag = 20;

juce::String presetText (int bank, int tag, int preset)
{
    const char* ids[] = { "volume", "samplerate", "recordingvolume", "mulaw", "mulawdeltamode", "bits", "bias",
                          "reconstructionmode", "recosntructionfilter1", "recosntructionfilter2", "jitter", "hiss",
                          "low", "drive", "drivein", "drywet", "enableEq", "stereojitter", "adcQuality",
                          "oversamplingEnabled", "ditherenabled" };

    juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<ZYL-Krin version=\"3\" presetName=\"Preset ");
    text << preset << "\"";

    for (int i = 0; i < (int) std::size (ids); ++i)
        text << "\r\n          " << ids[i] << "=\"0." << (bank * 31 + tag * 7 + preset + i) % 1000 << "\"";

    text << "\r\n          author=\"Bench Author\" tags=\"tag" << tag << " extra\" description=\"A preset made to measure the browser with.\">"
         << "\r\n  <midimap><map cc=\"1\" parameter=\"drive\"/></midimap>\r\n</ZYL-Krin>\r\n";
    return text;
}

// The tree is written once for every benchmark of the run and removed at exit.
struct PresetTree
{
    PresetTree()
    {
        for (int bank = 0; bank < banks; ++bank)
            for (int tag = 0; tag < tagsPerBank; ++tag)
            {
                const auto tagFolder = root.getChildFile ("Bank " + juce::String (bank)).getChildFile ("Tag " + juce::String (tag));
                tagFolder.createDirectory();

                for (int preset = 0; preset < presetsPerTag; ++preset)
                    tagFolder.getChildFile ("Preset " + juce::String (preset) + ".zylkrin")
                        .replaceWithText (presetText (bank, tag, preset), false, false, nullptr);
            }

        juce::StringArray favorites;
        for (int i = 0; i < 100; ++i)
            favorites.add ("Bank " + juce::String (i % banks) + " tag" + juce::String (i % tagsPerBank) + " Preset "
                           + juce::String (i % presetsPerTag));
        root.getChildFile ("favorite.txt").replaceWithText (favorites.joinIntoString ("\r\n"), false, false, nullptr);
    }

    ~PresetTree() { root.deleteRecursively(); }

    // Inside the bench's own temporary home folder.
    const juce::File root = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                .getNonexistentChildFile ("zylkrin-bench-presets", {}, false);
};

const juce::File& presetTree()
{
    static const PresetTree tree;
    return tree.root;
}

// A list laid out like the browser's at scale 0.75 on the 602 x 472 page.
std::unique_ptr<ZylPresetListBox> makeList()
{
    auto list = std::make_unique<ZylPresetListBox> (presetTree().getFullPathName(), 0.75f);
    list->setSize (305, 442);
    return list;
}

void scanToTakeOver (ZylPresetListBox& list)
{
    list.loadPresetFolder ("zylkrin");
    list.waitForScanJobs (60000);
    list.handleUpdateNowIfNeeded();
}

// "d/d/d/..." as deep as asked, with one preset in every folder, removed when the benchmark ends.
struct DeepPresetTree
{
    explicit DeepPresetTree (int depth)
    {
        auto folder = root;

        for (int level = 0; level < depth; ++level)
        {
            folder = folder.getChildFile ("d");
            folder.createDirectory();
            folder.getChildFile ("Preset.zylkrin").replaceWithText (presetText (0, 0, level), false, false, nullptr);
        }
    }

    ~DeepPresetTree() { root.deleteRecursively(); }

    const juce::File root = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                .getNonexistentChildFile ("zylkrin-bench-deep", {}, false);
};

void BM_ScanOnWorkerDeepTree (benchmark::State& state)
{
    const DeepPresetTree tree ((int) state.range (0));
    ZylPresetListBox list (tree.root.getFullPathName(), 0.75f);

    for (auto _ : state)
    {
        list.loadPresetFolder ("zylkrin");
        list.waitForScanJobs (600000);

        state.PauseTiming();
        list.handleUpdateNowIfNeeded();
        state.ResumeTiming();
    }

    state.counters["presets"] = (double) list.allPresets.size();
    state.counters["perPreset"] = benchmark::Counter ((double) list.allPresets.size(),
                                                      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ScanOnWorker (benchmark::State& state)
{
    auto list = makeList();

    for (auto _ : state)
    {
        list->loadPresetFolder ("zylkrin");
        list->waitForScanJobs (60000);

        state.PauseTiming();
        list->handleUpdateNowIfNeeded();
        state.ResumeTiming();
    }

    state.counters["presets"] = (double) list->allPresets.size();
}

void BM_StartScanOnMessageThread (benchmark::State& state)
{
    auto list = makeList();
    scanToTakeOver (*list);

    for (auto _ : state)
    {
        list->loadPresetFolder ("zylkrin");

        state.PauseTiming();
        list->waitForScanJobs (60000);
        list->handleUpdateNowIfNeeded();
        state.ResumeTiming();
    }
}

void BM_TakeOverOnMessageThread (benchmark::State& state)
{
    auto list = makeList();

    for (auto _ : state)
    {
        state.PauseTiming();
        list->loadPresetFolder ("zylkrin");
        list->waitForScanJobs (60000);
        state.ResumeTiming();

        list->handleUpdateNowIfNeeded();
    }

    state.counters["presets"] = (double) list->allPresets.size();
}

void BM_SearchKeystroke (benchmark::State& state)
{
    auto list = makeList();
    scanToTakeOver (*list);
    const juce::String texts[] = { "p", "pr", "pre", "pres", "prese", "preset 1" };
    int next = 0;

    for (auto _ : state)
        list->searchFor (texts[next++ % (int) std::size (texts)]);

    state.counters["rows"] = (double) list->shownPresets.size();
}

void BM_SortByName (benchmark::State& state)
{
    auto list = makeList();
    scanToTakeOver (*list);
    bool forwards = true;

    for (auto _ : state)
    {
        list->sortOrderChanged (2, forwards);
        forwards = ! forwards;
    }
}

void BM_SoundbanksForChips (benchmark::State& state)
{
    auto list = makeList();
    scanToTakeOver (*list);

    for (auto _ : state)
    {
        juce::StringArray keys, labels;
        list->getBanks (keys, labels);
        benchmark::DoNotOptimize (keys);
    }
}
} // namespace

BENCHMARK (BM_ScanOnWorker)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_ScanOnWorkerDeepTree)->Arg (250)->Arg (500)->Arg (1000)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_StartScanOnMessageThread)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_TakeOverOnMessageThread)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_SearchKeystroke)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SortByName)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SoundbanksForChips)->Unit (benchmark::kMillisecond);
