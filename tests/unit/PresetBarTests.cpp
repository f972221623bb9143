// SPDX-License-Identifier: GPL-3.0-or-later
// The preset bar: stepping through the preset tree with its arrows, the arrows' flash, the name poll
// after every kind of load, the menu it opens, and what it draws.
#include "editor/ZylLookAndFeel.h"
#include "presets/PresetComponent.h"
#include "presets/ZylPresetPopupMenu.h"
#include "processor/ZylConstants.h"
#include "tests/unit/EditorRendering.h"
#include "tests/unit/FlashTiming.h"
#include "tests/unit/MessagePump.h"
#include "tests/unit/PresetFolderFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

// Reaches the arrow's flash clock.
struct ArrowFlashProbe
{
    static void standInForTheClock (ZylArrowButtonComponent& arrow, std::function<juce::uint32()> clock)
    {
        arrow.clock = std::move (clock);
    }
};

namespace
{
// A preset menu that records the answers handed to it.
struct RecordingMenu : public IZylPresetPopupMenu
{
    juce::PopupMenu getPopupMenu() override
    {
        juce::PopupMenu menu;
        menu.addItem (7, "only item");
        return menu;
    }

    void optionsMenuCallback (int itemId) override { answers.push_back (itemId); }

    std::vector<int> answers;
};

class PresetBar : public PresetFolderFixture
{
protected:
    PresetBar()
    {
        bar.setBounds (0, 0, 272, 26);
        bar.leftArrow->setBounds (0, 0, 26, 26);
        bar.rightArrow->setBounds (246, 0, 26, 26);
    }

    // A click as the mouse makes it, through the button's own click handling.
    void click (juce::Button& arrow)
    {
        arrow.triggerClick();
        EXPECT_TRUE (pumpPostedMessages()) << "the click was not handled";
    }

    juce::String currentEntry() const
    {
        return juce::File (processor->getProgramFullPath()).getRelativePathFrom (presetRoot()).replace ("\\", "/");
    }

    ZylLookAndFeel lookAndFeel;
    ZylPresetPopupMenu menu { processor.get() };
    PresetComponent bar { &menu, lookAndFeel, processor.get() };
};

struct StepCase
{
    const char* name;
    std::vector<const char*> tree;
    const char* current; // relative to the preset folder, or an absolute path, or empty
    int step;
    const char* expected; // the file loaded, relative to the preset folder; empty when nothing loads
};

class PresetBarSteps : public PresetBar, public ::testing::WithParamInterface<StepCase>
{};
} // namespace

TEST_P (PresetBarSteps, StepsInNaturalOrderWithoutWrapping)
{
    const auto& c = GetParam();
    const auto currentPath = layOut (c.tree, c.current);

    bar.nextPreset (c.step);

    if (utf8 (c.expected).isEmpty())
        EXPECT_EQ (processor->getProgramFullPath(), currentPath);
    else
        EXPECT_EQ (currentEntry(), utf8 (c.expected));
}

INSTANTIATE_TEST_SUITE_P (Trees, PresetBarSteps, ::testing::Values (StepCase { "nextFromA2", { "A 2.zylkrin", "A 10.zylkrin", "B.zylkrin" }, "A 2.zylkrin", 1, "A 10.zylkrin" }, StepCase { "nextFromA10", { "A 2.zylkrin", "A 10.zylkrin", "B.zylkrin" }, "A 10.zylkrin", 1, "B.zylkrin" }, StepCase { "nextFromLastDoesNothing", { "A 2.zylkrin", "A 10.zylkrin", "B.zylkrin" }, "B.zylkrin", 1, "" }, StepCase { "previousFromFirstDoesNothing", { "A 2.zylkrin", "A 10.zylkrin", "B.zylkrin" }, "A 2.zylkrin", -1, "" }, StepCase { "previousFromB", { "A 2.zylkrin", "A 10.zylkrin", "B.zylkrin" }, "B.zylkrin", -1, "A 10.zylkrin" }, StepCase { "letterCaseOfTheCurrentPathIgnored", { "a.zylkrin", "b.zylkrin" }, "A.ZYLKRIN", 1, "b.zylkrin" }, StepCase { "foldersInterleaveByFullPath", { "Bass/x.zylkrin", "Bass 2/a.zylkrin", "Bassline.zylkrin", "Bass/y.zylkrin" }, "Bass 2/a.zylkrin", 1, "Bass/x.zylkrin" }, StepCase { "outOfAFolderIntoAFileBeside", { "Bass/x.zylkrin", "Bass 2/a.zylkrin", "Bassline.zylkrin", "Bass/y.zylkrin" }, "Bass/y.zylkrin", 1, "Bassline.zylkrin" }, StepCase { "intoASubfolder", { "z.zylkrin", "A/a.zylkrin" }, "A/a.zylkrin", 1, "z.zylkrin" }, StepCase { "noCurrentNextLoadsFirst", { "b.zylkrin", "a.zylkrin" }, "", 1, "a.zylkrin" }, StepCase { "noCurrentPreviousDoesNothing", { "b.zylkrin", "a.zylkrin" }, "", -1, "" }, StepCase { "currentElsewhereNextLoadsFirst", { "b.zylkrin", "a.zylkrin" }, "/elsewhere/a.zylkrin", 1, "a.zylkrin" }, StepCase { "otherExtensionsSkipped", { "a.zylkrin", "b.txt", "c.ZYLKRIN" }, "a.zylkrin", 1, "c.ZYLKRIN" }, StepCase { "nonLatinNames", { "日本/一.zylkrin", "日本/二.zylkrin" }, "日本/一.zylkrin", 1, "日本/二.zylkrin" }, StepCase { "emptyFolderDoesNothing", { "Empty/" }, "", 1, "" }),
                          [] (const auto& stepCase) { return std::string (stepCase.param.name); });

TEST_F (PresetBar, ArrowClicksStepAndTheBarShowsTheNameAtOnce)
{
    makeTree ({ "a.zylkrin", "b.zylkrin", "c.zylkrin" });
    makeCurrent (path ("a.zylkrin"));

    bar.rightArrow->triggerClick();
    bar.rightArrow->triggerClick();
    ASSERT_TRUE (pumpPostedMessages());
    EXPECT_EQ (currentEntry(), "c.zylkrin");
    EXPECT_EQ (bar.getShownPresetName(), "c");

    click (*bar.leftArrow);
    EXPECT_EQ (currentEntry(), "b.zylkrin");
    EXPECT_EQ (bar.getShownPresetName(), "b");
}

// The arrows flash as long as the browser's buttons.
static_assert (ZylArrowButtonComponent::flashMilliseconds == 200);

TEST_F (PresetBar, ArrowFlashEndsByTheClock)
{
    auto& arrow = *bar.rightArrow;
    EXPECT_FALSE (arrow.getToggleState());

    const auto clickedBy = juce::Time::getMillisecondCounter();
    click (arrow);
    EXPECT_TRUE (arrow.getToggleState());
    expectFlashEndsOnTime (arrow, clickedBy, ZylArrowButtonComponent::flashMilliseconds);
}

// The test stands in for the flash's clock: a busy machine runs timers late, and JUCE's timer thread
// can fire early, so no wall-clock span between two clicks says anything. With the clock held, each
// time the flash's timer looks at it shows whether the flash still runs.
TEST_F (PresetBar, ArrowStaysLitUntilTheFlashAfterTheLastClick)
{
    auto& arrow = *bar.rightArrow;
    juce::uint32 now = 1000;
    int clockReadings = 0;
    ArrowFlashProbe::standInForTheClock (arrow, [&] {
        ++clockReadings;
        return now;
    });

    // Until the timer has looked at the clock again, whenever it fires.
    const auto timerLooks = [&] {
        const int before = clockReadings;
        return pumpMessagesUntil ([&] { return clockReadings > before; });
    };

    click (arrow);
    ASSERT_TRUE (timerLooks());
    EXPECT_TRUE (arrow.getToggleState()) << "dark before the clock reached the flash's end";

    // A second click 150 ms into the flash starts the whole flash afresh.
    now = 1150;
    click (arrow);
    now = 1000 + ZylArrowButtonComponent::flashMilliseconds;
    ASSERT_TRUE (timerLooks());
    EXPECT_TRUE (arrow.getToggleState()) << "the first click's flash ended it";

    now = 1150 + ZylArrowButtonComponent::flashMilliseconds - 1;
    ASSERT_TRUE (timerLooks());
    EXPECT_TRUE (arrow.getToggleState());

    now = 1150 + ZylArrowButtonComponent::flashMilliseconds;
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! arrow.getToggleState(); })) << "lit after the flash's end";
}

TEST_F (PresetBar, MissingFolderOrLoopingTreeStepsCalmly)
{
    makeTree ({ "a.zylkrin", "X/b.zylkrin" });
    presetRoot().createSymbolicLink (presetRoot().getChildFile ("X/up"), true);
    presetRoot().getChildFile ("X").createSymbolicLink (presetRoot().getChildFile ("X/self"), true);
    makeCurrent (path ("a.zylkrin"));

    bar.nextPreset (1);
    EXPECT_EQ (currentEntry(), "X/b.zylkrin");
    bar.nextPreset (1);
    EXPECT_EQ (currentEntry(), "X/b.zylkrin");

    removePresetFolders();
    bar.nextPreset (-1);
    EXPECT_EQ (currentEntry(), "X/b.zylkrin");
}

TEST_F (PresetBar, ArrowsStepOnlyThroughTheFoldersOneWalkLists)
{
    // The top folder and the first 1000 of 1003 subfolders; the same folders the menu lists.
    for (int i = 0; i < 1003; ++i)
        makeEntry (juce::String::formatted ("F%04d/p.zylkrin", i));

    makeCurrent (path ("F0998/p.zylkrin"));
    bar.nextPreset (1);
    EXPECT_EQ (currentEntry(), "F0999/p.zylkrin");
    bar.nextPreset (1);
    EXPECT_EQ (currentEntry(), "F0999/p.zylkrin");
}

TEST_F (PresetBar, PollShowsTheNameOfAHostStateRestoredOnAnotherThread)
{
    EXPECT_EQ (bar.getShownPresetName(), "Default");
    processor->setProgramNameInternal ("Before");
    EXPECT_TRUE (pumpMessagesUntil ([&] { return bar.getShownPresetName() == "Before"; }));

    ZylAudioProcessor other;
    other.setProgramNameInternal (utf8 ("Restored ünïcode 名前"));
    juce::MemoryBlock state;
    other.getStateInformation (state);

    std::thread host ([&] { processor->setStateInformation (state.getData(), (int) state.getSize()); });
    host.join();

    EXPECT_TRUE (pumpMessagesUntil ([&] { return bar.getShownPresetName() == utf8 ("Restored ünïcode 名前"); }))
        << bar.getShownPresetName();
}

TEST_F (PresetBar, PollFollowsLoadsFromTheMenu)
{
    makeEntry ("From Menu.zylkrin");
    menu.getPopupMenu();
    menu.optionsMenuCallback (100);

    EXPECT_TRUE (pumpMessagesUntil ([&] { return bar.getShownPresetName() == "From Menu"; }));
}

TEST_F (PresetBar, MenuAnswerReachesTheMenuOnlyWhileTheBarExists)
{
    RecordingMenu recording;
    auto ownBar = std::make_unique<PresetComponent> (&recording, lookAndFeel, processor.get());

    // The callback the bar hands the menu it shows, as the framework calls it when the menu closes.
    const std::unique_ptr<juce::ModalComponentManager::Callback> whileThere (
        juce::ModalCallbackFunction::forComponent (PresetComponent::optionsMenuStaticCallback, ownBar.get()));
    const std::unique_ptr<juce::ModalComponentManager::Callback> afterwards (
        juce::ModalCallbackFunction::forComponent (PresetComponent::optionsMenuStaticCallback, ownBar.get()));

    whileThere->modalStateFinished (0);
    whileThere->modalStateFinished (7);
    ownBar.reset();
    afterwards->modalStateFinished (7);

    EXPECT_EQ (recording.answers, (std::vector<int> { 0, 7 }));
}

TEST (PresetBarFont, LatinAndPunctuationUseTheProductFace)
{
    struct Case
    {
        const char* name;
        bool fits;
    };
    for (const auto& c : { Case { "Plain Name 10", true }, Case { "Ærø Ŋ ǅ ȹ", true }, Case { "a\xe2\x80\x94"
                                                                                              "b \xe2\x82\xac",
                                                                                              true },
                           Case { "", true }, Case { "\xc9\x8f", false }, Case { "日本語", false }, Case { "Name \xe2\x84\xa2", false } })
        EXPECT_EQ (PresetComponent::fitsDefaultFont (utf8 (c.name)), c.fits) << c.name;
}

TEST_F (PresetBar, DrawsTheNameBetweenTheArrowsAndHidesWhatRunsUnderThem)
{
    const juce::Colour background (0xff424141), text (0xffcccccc);

    processor->setProgramNameInternal ("W");
    bar.timerCallback();
    auto image = EditorRendering::render (bar);
    EXPECT_EQ (EditorRendering::pixelAt (image, { 136.0f, 2.0f }), background);
    EXPECT_EQ (EditorRendering::pixelAt (image, { 0.0f, 0.0f }).getAlpha(), 0); // rounded corner
    const auto arrow = EditorRendering::pixelAt (image, { 13.0f, 13.0f });      // left arrow's triangle
    EXPECT_NEAR (arrow.getRed(), text.getRed(), 2);
    EXPECT_EQ (arrow.getRed(), arrow.getBlue());

    int textPixels = 0;
    for (int x = 26; x < 246; ++x)
        for (int y = 0; y < 26; ++y)
            textPixels += image.getPixelAt (x, y) == text ? 1 : 0;
    EXPECT_GT (textPixels, 10);

    // A long name: nothing of it shows in the arrows' areas beside the triangles, on the middle line.
    processor->setProgramNameInternal (juce::String::repeatedString ("M", 60));
    bar.timerCallback();
    image = EditorRendering::render (bar);
    int namePixels = 0;
    for (int x = 30; x < 240; ++x)
        namePixels += image.getPixelAt (x, 13) == text ? 1 : 0;
    EXPECT_GT (namePixels, 20);
    for (int x = 0; x < 272; ++x)
        EXPECT_NE (image.getPixelAt (x, 2), text) << "the name stays on one line, " << x;
    for (const int x : { 23, 24, 27, 245, 247, 249 })
        EXPECT_EQ (image.getPixelAt (x, 13), background) << x;

    // Beside the name's area (2 pixels inside the arrows' inner edges) the bar looks exactly as with
    // no name at all, up to both of its ends.
    processor->setProgramNameInternal ({});
    bar.timerCallback();
    const auto withoutName = EditorRendering::render (bar);
    for (int y = 0; y < 26; ++y)
    {
        for (int x = 0; x < 272; ++x)
        {
            if (x < 28 || x >= 244)
            {
                ASSERT_EQ (image.getPixelAt (x, y), withoutName.getPixelAt (x, y)) << x << ", " << y;
            }
        }
    }
}

// The bar lays out and draws only the part of a name that shows: a name far wider than the bar shows
// its middle as a layout of the whole line would, and a name of megabytes (a full layout of it took
// seconds at every repaint, or crashed the renderer) is drawn at once.
TEST_F (PresetBar, DrawsOfAWideNameWhatTheWholeLineShowsWithoutLayingOutTheRest)
{
    const auto drawnBy = [this] (const juce::String& name) {
        processor->setProgramNameInternal (name);
        bar.timerCallback();
        return EditorRendering::render (bar);
    };

    const auto wholeLine = [&drawnBy] (const juce::String& name) {
        auto image = drawnBy ({});
        juce::Graphics g (image);
        g.reduceClipRegion (28, 0, 216, 26);
        juce::AttributedString line;
        line.setJustification (juce::Justification::centred);
        line.setWordWrap (juce::AttributedString::none);
        line.append (name, juce::Font (ZylDefaultFont, 18.0f, juce::Font::bold), juce::Colour (0xffcccccc));
        line.draw (g, { 26.0f, 0.0f, 220.0f, 26.0f });
        return image;
    };

    // Pixels that differ by more than 3 in a channel: a line placed a hundredth of a pixel apart (its
    // glyphs' advances summed in another order) differs by 2 at most, a glyph or a pixel off by far more.
    const auto differingPixels = [] (const juce::Image& a, const juce::Image& b) {
        int count = 0;
        for (int y = 0; y < a.getHeight(); ++y)
        {
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                const auto apart = [] (juce::uint8 u, juce::uint8 v) { return std::abs ((int) u - (int) v) > 3; };
                count += apart (p.getRed(), q.getRed()) || apart (p.getGreen(), q.getGreen()) || apart (p.getBlue(), q.getBlue()) ? 1 : 0;
            }
        }
        return count;
    };

    const auto wide = juce::String::repeatedString ("Vintage Pad 0123456789, ", 12).trimEnd();
    EXPECT_EQ (differingPixels (drawnBy (wide), wholeLine (wide)), 0);

    // Millions of pixels out, a line's glyphs are placed only as exactly as sums of floats allow, so a
    // name of megabytes is looked at as any name that runs out at both ends: drawn across the name's
    // area and nowhere beside it.
    const auto huge = drawnBy (juce::String::repeatedString ("W", 2 * 1024 * 1024));
    const auto withoutName = drawnBy ({});
    int namePixels = 0;
    for (int x = 30; x < 240; ++x)
        namePixels += huge.getPixelAt (x, 13) == juce::Colour (0xffcccccc) ? 1 : 0;
    EXPECT_GT (namePixels, 20);
    for (int y = 0; y < 26; ++y)
    {
        for (int x = 0; x < 272; ++x)
        {
            if (x < 28 || x >= 244)
            {
                ASSERT_EQ (huge.getPixelAt (x, y), withoutName.getPixelAt (x, y)) << x << ", " << y;
            }
        }
    }
}
