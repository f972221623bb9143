// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/ZylConstants.h"
#include "tests/unit/EditorRendering.h"
#include "tests/unit/EditorTestSupport.h"
#include "tests/unit/SubComponentProbe.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
struct StoredScaleCase
{
    const char* stored; // nullptr: no "scale" entry at all
    int width, height;
    double scaleAfter; // 0: the stored text stays exactly as it was
};

void PrintTo (const StoredScaleCase& c, std::ostream* os) { *os << (c.stored != nullptr ? c.stored : "<missing>"); }

class StoredScaleTest : public EditorTest, public ::testing::WithParamInterface<StoredScaleCase>
{};

// Resizes the way a host does: the wanted size goes through the editor's constrainer first.
void resizeAsHost (juce::AudioProcessorEditor& editor, int width, int height)
{
    auto bounds = editor.getLocalBounds().withSize (width, height);
    editor.getConstrainer()->checkBounds (bounds, editor.getLocalBounds(), {}, false, false, true, true);
    editor.setSize (bounds.getWidth(), bounds.getHeight());
}

bool isPluginLookAndFeel (const juce::LookAndFeel& lookAndFeel)
{
    return dynamic_cast<const ZylLookAndFeel*> (&lookAndFeel) != nullptr;
}
} // namespace

TEST_P (StoredScaleTest, OpensAtTheStoredScaleAndWritesBackWhatItShows)
{
    const auto& c = GetParam();
    if (c.stored != nullptr)
    {
        settings().setValue ("scale", c.stored);
        settings().saveIfNeeded();
    }

    const auto editor = openEditor();

    EXPECT_EQ (editor->getWidth(), c.width);
    EXPECT_EQ (editor->getHeight(), c.height);
    const auto scale = (float) c.width / 602.0f;
    EXPECT_EQ (SubComponentProbe::pageOf (*editor).getTransform(), juce::AffineTransform::scale (scale));
    EXPECT_EQ (SubComponentProbe::pageOf (*editor).getBounds(), juce::Rectangle<int> (0, 0, 602, 472));

    if (c.scaleAfter == 0.0)
    {
        EXPECT_EQ (savedScale(), c.stored);
    }
    else
    {
        EXPECT_EQ ((float) savedScale().getDoubleValue(), (float) c.scaleAfter) << savedScale();
    }
}

INSTANTIATE_TEST_SUITE_P (EditorWindow, StoredScaleTest,
                          ::testing::Values (StoredScaleCase { nullptr, 602, 472, 1.0 },
                                             StoredScaleCase { "1.5", 903, 708, 1.5 },
                                             StoredScaleCase { "1.2345678", 743, 582, 1.2342193126678467 },
                                             StoredScaleCase { "0.05", 121, 94, 121.0 / 602.0 },
                                             StoredScaleCase { "-1", 121, 94, 121.0 / 602.0 },
                                             StoredScaleCase { "abc", 121, 94, 121.0 / 602.0 },
                                             StoredScaleCase { "-inf", 121, 94, 121.0 / 602.0 },
                                             StoredScaleCase { "nan", 121, 94, 121.0 / 602.0 },
                                             StoredScaleCase { "4.5", 2408, 1888, 4.0 },
                                             StoredScaleCase { "1e30", 2408, 1888, 4.0 },
                                             StoredScaleCase { "1e300", 2408, 1888, 4.0 },
                                             StoredScaleCase { "1e400", 2408, 1888, 4.0 },
                                             StoredScaleCase { "inf", 2408, 1888, 4.0 }));

namespace
{
struct HostResizeCase
{
    int wantedWidth, wantedHeight;
    int width, height;
};

void PrintTo (const HostResizeCase& c, std::ostream* os) { *os << c.wantedWidth << "x" << c.wantedHeight; }

class EditorSizeTest : public EditorTest, public ::testing::WithParamInterface<HostResizeCase>
{
protected:
    // The editor has the case's size, shows the page at its width's scale and has stored that scale.
    void expectResultingSize (ZylAudioProcessorEditor& editor)
    {
        const auto& c = GetParam();
        EXPECT_EQ (editor.getWidth(), c.width);
        EXPECT_EQ (editor.getHeight(), c.height);
        const float scale = (float) c.width / 602.0f;
        EXPECT_EQ ((float) savedScale().getDoubleValue(), scale);
        EXPECT_EQ (SubComponentProbe::pageOf (editor).getTransform(), juce::AffineTransform::scale (scale));
    }
};

class HostResizeTest : public EditorSizeTest
{};
} // namespace

TEST_P (HostResizeTest, KeepsTheRatioWithinTheLimitsAndStoresTheScale)
{
    const auto& c = GetParam();
    const auto editor = openEditor();

    resizeAsHost (*editor, c.wantedWidth, c.wantedHeight);

    expectResultingSize (*editor);
}

INSTANTIATE_TEST_SUITE_P (EditorWindow, HostResizeTest,
                          ::testing::Values (HostResizeCase { 903, 708, 903, 708 },
                                             HostResizeCase { 1204, 700, 1204, 944 },
                                             HostResizeCase { 700, 944, 1204, 944 },
                                             HostResizeCase { 5000, 5000, 2408, 1888 },
                                             HostResizeCase { 10, 10, 121, 95 }));

class GivenSizeTest : public EditorSizeTest
{};

// A plug-in client may hand the editor the host window's size as it is, without asking the
// constrainer (the VST2 client does): the editor takes the largest size at the ratio within the
// limits that the offer holds, as a VST3 or CLAP host gets it, and a size the host's rounding put a
// pixel off the ratio stays as it is.
TEST_P (GivenSizeTest, TakesTheLargestSizeWithinTheRuleThatTheOfferHolds)
{
    const auto& c = GetParam();
    const auto editor = openEditor();

    editor->setSize (c.wantedWidth, c.wantedHeight);

    expectResultingSize (*editor);
}

INSTANTIATE_TEST_SUITE_P (EditorWindow, GivenSizeTest,
                          ::testing::Values (HostResizeCase { 700, 700, 700, 549 },
                                             HostResizeCase { 700, 300, 383, 300 },
                                             HostResizeCase { 1204, 800, 1020, 800 },
                                             HostResizeCase { 3000, 100, 128, 100 },
                                             HostResizeCase { 3000, 3000, 2408, 1888 },
                                             HostResizeCase { 100, 3000, 121, 95 },
                                             HostResizeCase { 10, 10, 121, 95 },
                                             HostResizeCase { 1021, 800, 1021, 800 },
                                             HostResizeCase { 903, 708, 903, 708 }));

// Whatever width the editor is left at, the next editor, of this instance or any other, opens at it.
TEST_F (EditorTest, ReopensAtTheSizeItWasLeftAt)
{
    ZylAudioProcessor other;

    for (int width : { 121, 331, 743, 903, 1204, 1999, 2407, 2408 })
    {
        int leftHeight = 0;
        {
            const auto editor = openEditor();
            resizeAsHost (*editor, width, width / 2);
            ASSERT_EQ (editor->getWidth(), width);
            leftHeight = editor->getHeight();
        }

        const ZylAudioProcessorEditor next (other);
        EXPECT_EQ (next.getWidth(), width);
        // The height follows from the width alone, and may differ by the ratio's rounding.
        EXPECT_NEAR (next.getHeight(), leftHeight, 1) << width;
    }
}

// Each instance holds a copy of the settings; a resize must not write back a copy older than the file.
TEST_F (EditorTest, AResizeKeepsTheBrowserScaleAnotherInstanceStoredMeanwhile)
{
    const auto editor = openEditor();
    ZylAudioProcessor other;
    other.properties->setProperty (browserScaleProperty, "1.25");

    resizeAsHost (*editor, 903, 708);

    juce::PropertiesFile reread (settings().getFile(), processor.properties->settingsOptions);
    EXPECT_EQ (reread.getValue (browserScaleProperty, "<missing>"), "1.25");
    EXPECT_EQ (reread.getDoubleValue ("scale"), 1.5);
}

TEST_F (EditorTest, TheProcessorsEditorIsThePluginsOwn)
{
    ASSERT_TRUE (processor.hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());

    EXPECT_NE (dynamic_cast<ZylAudioProcessorEditor*> (editor.get()), nullptr);
    EXPECT_TRUE (editor->isResizable());
    EXPECT_EQ (editor->getConstrainer()->getFixedAspectRatio(), 1.2754237651824951);
    processor.editorBeingDeleted (editor.get());
}

TEST_F (EditorTest, AnOpenEditorsLookAndFeelIsTheDefaultAndNoneOutlivesItsEditor)
{
    {
        const auto editor = openEditor();
        EXPECT_TRUE (isPluginLookAndFeel (juce::LookAndFeel::getDefaultLookAndFeel()));
    }

    EXPECT_FALSE (isPluginLookAndFeel (juce::LookAndFeel::getDefaultLookAndFeel()));
}

class TwoEditorsTest : public EditorTest, public ::testing::WithParamInterface<bool>
{};

// Two instances in one process: whichever editor closes first, the one left open keeps a live look
// and feel of the plug-in and still draws; after both, the framework's own default is back.
TEST_P (TwoEditorsTest, ClosingEitherLeavesTheOtherALiveLookAndFeel)
{
    const bool closeFirstOpenedFirst = GetParam();
    ZylAudioProcessor secondProcessor;

    auto first = openEditor();
    auto* firstLookAndFeel = &juce::LookAndFeel::getDefaultLookAndFeel();
    auto second = std::make_unique<ZylAudioProcessorEditor> (secondProcessor);
    auto* secondLookAndFeel = &juce::LookAndFeel::getDefaultLookAndFeel();
    ASSERT_NE (firstLookAndFeel, secondLookAndFeel);

    auto& closing = closeFirstOpenedFirst ? first : second;
    auto& staying = closeFirstOpenedFirst ? second : first;
    auto* stayingLookAndFeel = closeFirstOpenedFirst ? secondLookAndFeel : firstLookAndFeel;

    closing.reset();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), stayingLookAndFeel);

    // The one left open still draws everything, its MIDI LEARN and CLEAR buttons included.
    const auto image = EditorRendering::render (*staying);
    EXPECT_EQ (image.getPixelAt (6, 200), juce::Colour (0xff0078ad)) << "the background";
    pumpMessagesFor (100);

    staying.reset();
    EXPECT_FALSE (isPluginLookAndFeel (juce::LookAndFeel::getDefaultLookAndFeel()));
}

INSTANTIATE_TEST_SUITE_P (EditorWindow, TwoEditorsTest, ::testing::Bool());

// Hosts open and close editors while the audio thread runs; every close stops the page's timer before
// its meters go, and the meters show the engine's levels while open.
TEST_F (EditorTest, OpensAndClosesTwentyTimesWhileAudioRuns)
{
    std::atomic<bool> running { true };
    std::thread audio ([&] {
        while (running.load())
            processQuietSignal();
    });

    for (int cycle = 0; cycle < 20; ++cycle)
    {
        auto editor = openEditor();
        const SubComponentProbe probe (*editor);
        EXPECT_TRUE (pumpMessagesUntil ([&probe] { return probe.outputMeter().meterLevel > 0.0f; })) << "cycle " << cycle;
        editor.reset();
        pumpMessagesFor (5);
    }

    running = false;
    audio.join();
}
