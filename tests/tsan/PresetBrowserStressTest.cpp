// SPDX-License-Identifier: GPL-3.0-or-later
// The preset browser driven as a user in a hurry drives it while the host's audio runs: RELOAD
// pressed again and again while scans run, the search text changed meanwhile, stars clicked (each click rewrites the favourites file
// that the next scan reads, also while another instance's scan reads it), rows clicked (each loads
// its preset), and the editor closed in the middle of a scan, which destroys the panel and its list
// while the worker is inside the scan. Built with ThreadSanitizer, which fails the run on any race.
#include "editor/ZylLookAndFeel.h"
#include "presets/ToolbarComponent.h"
#include "presets/ZylPresetPopupMenu.h"
#include "processor/PluginProcessor.h"
#include "tests/unit/EditorRendering.h"
#include "tests/unit/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{
constexpr int editorSessions = 12;
constexpr int reloadsPerSession = 6;
constexpr int presetFolders = 12;
constexpr int presetsPerFolder = 10;

// One editor's toolbar with its browser panel, as the editor page builds it.
struct EditorSession
{
    explicit EditorSession (ZylAudioProcessor& processor)
        : menu (&processor), toolbar (&menu, lookAndFeel, &processor, *processor.properties)
    {
        toolbar.setSize (602, 472);
    }

    ZylPresetBrowserComponent& browser() { return *toolbar.presetBrowser; }
    ZylPresetListBox& list() { return *browser().presetListBox; }

    void pressBrowserIcon()
    {
        auto& icon = *toolbar.browserIcon;
        icon.mouseDown (EditorRendering::mouseEvent (icon, { 5.0f, 5.0f }));
        icon.mouseUp (EditorRendering::mouseEvent (icon, { 5.0f, 5.0f }));
    }

    void pressReload()
    {
        browser().reloadButton.triggerClick();
        pumpMessagesFor (1);
    }

    // What the panel's timer does once a scan has been taken over: chips and the current preset's
    // row. Called directly, since the panel is not on a screen here.
    bool takeOverIfLoaded()
    {
        if (! list().presetsLoaded)
            return false;

        list().presetsLoaded = false;
        browser().showScanResult();
        return true;
    }

    void clickStar (int row)
    {
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                      0.0f, 0.0f, &list(), &list(), juce::Time::getCurrentTime(), {},
                                      juce::Time::getCurrentTime(), 1, false);
        list().cellClicked (row, 1, event);
    }

    ZylLookAndFeel lookAndFeel;
    ZylPresetPopupMenu menu;
    ToolbarComponent toolbar;
};

void writePresets (const juce::File& root)
{
    for (int folder = 0; folder < presetFolders; ++folder)
        for (int preset = 0; preset < presetsPerFolder; ++preset)
        {
            const auto file = root.getChildFile ("Stress/Bank " + juce::String (folder) + "/Tag/Preset "
                                                 + juce::String (preset) + ".zylkrin");
            file.getParentDirectory().createDirectory();
            file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZYL-Krin version=\"3\" volume=\"0."
                                  + juce::String (preset) + "\" author=\"Stress\" tags=\"a b c\"><midimap/></ZYL-Krin>\n");
        }
}
} // namespace

TEST (PresetBrowserStress, ReloadsFavouritesAndClosesDuringScansWhileAudioRuns)
{
    ZylAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    writePresets (juce::File (processor.getDefaultPresetDirectory()));

    // The host's audio thread, through which every preset a row click loads reaches the engine.
    std::atomic<bool> running { true };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;

        while (running)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
        }
    });

    // Another instance's browser on the same preset folder, whose star clicks rewrite the
    // favourites file while this instance's scans read it.
    ZylAudioProcessor otherProcessor;
    EditorSession other (otherProcessor);
    other.pressBrowserIcon();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return other.takeOverIfLoaded(); }, 120000));

    juce::Random random (11);
    int takeOvers = 0, favouriteWrites = 0, closesDuringScan = 0;

    for (int session = 0; session < editorSessions; ++session)
    {
        auto editor = std::make_unique<EditorSession> (processor);
        editor->pressBrowserIcon();

        for (int reload = 0; reload < reloadsPerSession; ++reload)
        {
            // Some RELOADs come while the last scan still runs, some after its take-over. The first of
            // each session waits for the scan the opening started, so that every session takes a scan
            // over and writes favourites however slowly a busy machine scans.
            bool tookOver = false;

            if (reload == 0)
            {
                tookOver = pumpMessagesUntil ([&] { return editor->takeOverIfLoaded(); }, 120000);
                EXPECT_TRUE (tookOver) << "the scan of a newly opened browser never ended";
            }
            else
            {
                pumpMessagesFor (random.nextInt (40));
                tookOver = editor->takeOverIfLoaded();
            }

            if (tookOver)
            {
                ++takeOvers;
                const int rows = editor->list().shownPresets.size();

                if (rows > 0)
                {
                    editor->clickStar (random.nextInt (rows));
                    editor->list().presetTable.selectRow (random.nextInt (rows));
                    ++favouriteWrites;
                }
            }

            other.clickStar (random.nextInt (other.list().shownPresets.size()));
            editor->pressReload();

            // Typing into the search field while the new scan runs filters whatever the list holds.
            editor->browser().searchField->setText (reload % 2 == 0 ? "Preset 1" : "", true);
        }

        // The editor closes while its worker is inside a scan: from a file of the test's choosing on,
        // the worker lingers at each file, so the scan is still running when the panel goes.
        juce::WaitableEvent inside;
        const int stopAt = random.nextInt (presetFolders * presetsPerFolder - 20);
        editor->list().beforeReadingPresetFile = [&inside, stopAt] (int fileIndex) {
            if (fileIndex < stopAt)
                return;

            inside.signal();
            juce::Thread::sleep (2);
        };
        editor->pressReload();

        if (inside.wait (60000) && editor->list().scanPool->getNumJobs() > 0)
            ++closesDuringScan;

        editor.reset();
        pumpMessagesFor (1);
    }

    running = false;
    audio.join();

    EXPECT_GT (takeOvers, 0);
    EXPECT_GT (favouriteWrites, 0);
    EXPECT_EQ (closesDuringScan, editorSessions);
}
