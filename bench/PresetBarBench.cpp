// SPDX-License-Identifier: GPL-3.0-or-later
// The preset bar's two clicks that read the whole preset tree, on a tree of 5,000 presets in 500
// folders: building the preset menu, and one arrow step (listing, sorting and loading the next file).
// Both run on the message thread at a click. The tree stays in the system's file cache after the
// first iteration, so the figures are those of a tree read recently.
#include "filesystem/PresetFolderTree.h"
#include "presets/ZylPresetPopupMenu.h"
#include "processor/PluginProcessor.h"
#include "processor/ZylConstants.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int banks = 50, foldersPerBank = 9, presetsPerFolder = 10; // 50 + 450 folders, 5,000 presets

// A processor whose preset folder holds the generated tree, made once for every benchmark.
struct LargePresetTree
{
    LargePresetTree()
    {
        const auto root = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("large-tree");
        const juce::String preset ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZYL-Krin version=\"3\" volume=\"0.5\">"
                                   "<midimap/></ZYL-Krin>\n");

        for (int bank = 0; bank < banks; ++bank)
        {
            const auto bankFolder = root.getChildFile ("Bank " + juce::String (bank));

            for (int folder = 0; folder <= foldersPerBank; ++folder)
            {
                // The bank folder itself holds presets too, so every one of the 500 folders has ten.
                const auto target = folder == 0 ? bankFolder : bankFolder.getChildFile ("Set " + juce::String (folder));
                target.createDirectory();

                for (int i = 0; i < presetsPerFolder; ++i)
                    target.getChildFile ("Preset " + juce::String (i) + ".zylkrin").replaceWithText (preset);
            }
        }

        processor.properties->setProperty ("specialPresetsDirectory", root.getFullPathName());
        middle = root.getChildFile ("Bank 25/Set 5/Preset 5.zylkrin").getFullPathName();
    }

    ZylAudioProcessor processor;
    juce::String middle;
};

LargePresetTree& tree()
{
    static LargePresetTree instance;
    return instance;
}

void BM_PresetMenuBuild (benchmark::State& state)
{
    auto& fixture = tree();
    fixture.processor.setProgramFullPath (fixture.middle);
    ZylPresetPopupMenu menu (&fixture.processor);

    for (auto _ : state)
        benchmark::DoNotOptimize (menu.getPopupMenu());

    state.counters["items"] = (double) menu.itemPaths.size();
}

// What the bar's next arrow does, without the bar, which would need a display.
void BM_PresetArrowStep (benchmark::State& state)
{
    auto& processor = tree().processor;

    for (auto _ : state)
    {
        state.PauseTiming();
        processor.setProgramFullPath (tree().middle);
        state.ResumeTiming();

        const auto next = PresetFolderTree::presetsOnward (processor.getDefaultPresetDirectory(),
                                                           processor.getProgramFullPath(), 1, presetFileNameExtension,
                                                           true)
                              .getFirst();
        processor.loadPreset (next.getFullPathName());
    }
}
} // namespace

BENCHMARK (BM_PresetMenuBuild)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PresetArrowStep)->Unit (benchmark::kMillisecond);
