// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's look and feel (colour table, menu background, table-header cell) and its flashing
// text buttons.
#include "editor/ZylLookAndFeel.h"
#include "presets/ZylBrowserLookAndFeel.h"
#include "presets/ZylFileBrowserTextButtonComponent.h"
#include "tests/unit/ColourTable.h"
#include "tests/unit/FlashTiming.h"
#include "tests/unit/MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
juce::Image blankImage (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true);
}

// Pixels of the header's text colour or between it and the ground, from x to right.
int countInk (const juce::Image& image, int x, int right)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int column = x; column < juce::jmin (right, image.getWidth()); ++column)
            count += image.getPixelAt (column, y).getARGB() != 0xff181818 ? 1 : 0;
    return count;
}

bool sameRegion (const juce::Image& a, const juce::Image& b, int right)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < right; ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

int countPixels (const juce::Image& image, juce::uint32 argb)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, y).getARGB() == argb ? 1 : 0;
    return count;
}

TEST (BrowserLookAndFeel, ColourTable)
{
    const ColourCase cases[] = {
        { juce::TableHeaderComponent::highlightColourId, 0xff242424 },
        { juce::TableHeaderComponent::textColourId, 0xffaaaaaa },
        { juce::TableHeaderComponent::outlineColourId, 0x00aaaaaa },
        { juce::TableHeaderComponent::backgroundColourId, 0xff181818 },
        { juce::ListBox::outlineColourId, 0x00aaaaaa },
        { juce::ListBox::backgroundColourId, 0x00ff1212 },
        { juce::ListBox::textColourId, 0xffaaaaaa },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xff465e6d },
        { juce::PopupMenu::textColourId, 0xffd5dada },
        { juce::PopupMenu::backgroundColourId, 0xff181818 },
        { juce::ScrollBar::backgroundColourId, 0xff434343 },
        { juce::ScrollBar::thumbColourId, 0xff242424 },
        { juce::ScrollBar::trackColourId, 0xff121212 },
        { juce::Label::textColourId, 0xffaaaaaa },
        { juce::TextEditor::backgroundColourId, 0x00000000 },
        { juce::TextEditor::textColourId, 0xffaaaaaa },
        { juce::TextEditor::highlightColourId, 0xff303030 },
        { juce::TextEditor::highlightedTextColourId, 0xffaaaaaa },
        { juce::TextEditor::focusedOutlineColourId, 0x22aaaaaa },
    };

    ZylBrowserLookAndFeel lookAndFeel;

    expectColours (lookAndFeel, cases);

    juce::Label label;
    EXPECT_EQ (lookAndFeel.getActualTextColour (label).getARGB(), 0xffaaaaaau);
    EXPECT_EQ (lookAndFeel.getActualBackgroundColour (label).getARGB(), 0xff424141u);
    EXPECT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 16.0f);
    EXPECT_TRUE (lookAndFeel.getPopupMenuFont().isBold());
}

TEST (BrowserLookAndFeel, PopupMenuGroundIsTheBrowsersOwn)
{
    ZylBrowserLookAndFeel lookAndFeel;
    auto image = blankImage (20, 20);
    {
        juce::Graphics g (image);
        lookAndFeel.drawPopupMenuBackground (g, 20, 20);
    }
    EXPECT_EQ (countPixels (image, 0xff181818), 400);
}

class HeaderCell : public ::testing::Test
{
protected:
    juce::Image draw (const juce::String& name, int width, int height, bool mouseOver, bool mouseDown, int flags)
    {
        auto image = blankImage (width, height);
        juce::Graphics g (image);
        lookAndFeel.drawTableHeaderColumn (g, header, name, 2, width, height, mouseOver, mouseDown, flags);
        return image;
    }

    ZylBrowserLookAndFeel lookAndFeel;
    juce::TableHeaderComponent header;

    HeaderCell() { header.setLookAndFeel (&lookAndFeel); }
    ~HeaderCell() override { header.setLookAndFeel (nullptr); }
};

TEST_F (HeaderCell, GroundIgnoresTheMouseAndTheArrowPointsTheSortWay)
{
    for (const bool over : { false, true })
    {
        const auto plain = draw ({}, 200, 40, over, over, 0);
        EXPECT_EQ (countPixels (plain, 0xff181818), 200 * 40) << "mouse over " << over;
    }

    // With no title the arrow follows the title's left edge (20) after a gap of 0.3 title heights:
    // at a 40-pixel header the title is 14 high, so the arrow is 8 wide from x 24 and 6.4 high around
    // the middle line. Upwards its tip is near the top, downwards near the bottom.
    const auto forwards = draw ({}, 200, 40, false, false, juce::TableHeaderComponent::sortedForwards);
    const auto backwards = draw ({}, 200, 40, false, false, juce::TableHeaderComponent::sortedBackwards);

    EXPECT_EQ (forwards.getPixelAt (28, 22).getARGB(), 0xffaaaaaau);
    EXPECT_EQ (backwards.getPixelAt (28, 18).getARGB(), 0xffaaaaaau);
    EXPECT_EQ (forwards.getPixelAt (25, 17).getARGB(), 0xff181818u) << "narrow at the top when pointing up";
    EXPECT_EQ (backwards.getPixelAt (25, 23).getARGB(), 0xff181818u) << "narrow at the bottom when pointing down";
    EXPECT_EQ (countPixels (forwards, 0xff181818) + countPixels (forwards, 0xffaaaaaa) < 200 * 40, true)
        << "the arrow's edges are smoothed";
    EXPECT_EQ (countInk (forwards, 0, 24) + countInk (forwards, 32, 200), 0) << "nothing but the arrow";
}

TEST_F (HeaderCell, ANarrowCellLeavesNoRoomForTheName)
{
    // The title starts 20 in and keeps 4 clear of the right edge: nothing is left for it or the arrow.
    const auto narrow = draw ("NAME", 24, 40, false, false, juce::TableHeaderComponent::sortedForwards);
    EXPECT_EQ (countPixels (narrow, 0xff181818), 24 * 40);
}

// At the width the header asks for a title, the title shows whole with the sort arrow beside it: the
// sorted cell draws the title exactly as the unsorted one and the arrow after it. A pixel narrower,
// the title gives way to the arrow.
TEST_F (HeaderCell, TheWidthForATitleShowsItWholeWithTheArrowBeside)
{
    ZylLookAndFeel editor;
    juce::LookAndFeel::setDefaultLookAndFeel (&editor);
    juce::Typeface::clearTypefaceCache();

    for (const int height : { 20, 37, 38 })
    {
        for (const juce::String title : { "NAME", "TAGS", "SOUNDBANK" })
        {
            SCOPED_TRACE (title + " " + juce::String (height));
            const int width = ZylBrowserLookAndFeel::headerCellWidthFor (title, height);
            const int titleRight = ZylBrowserLookAndFeel::headerTitleLeft
                                   + (int) std::ceil (ZylBrowserLookAndFeel::headerTitleFont (height).getStringWidthFloat (title));

            const auto plain = draw (title, width, height, false, false, 0);
            const auto sorted = draw (title, width, height, false, false, juce::TableHeaderComponent::sortedForwards);
            const auto cut = draw (title, width - 1, height, false, false, juce::TableHeaderComponent::sortedForwards);

            EXPECT_TRUE (sameRegion (plain, sorted, titleRight)) << "the title is drawn whole beside the arrow";
            EXPECT_GT (countInk (sorted, titleRight, width), 0) << "the arrow follows the title";
            EXPECT_EQ (countInk (plain, titleRight, width), 0);
            EXPECT_FALSE (sameRegion (plain, cut, titleRight)) << "one pixel less cuts the title";
        }
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
}

//==============================================================================
// The length of a click's flash, which the browser's buttons share with the preset bar's arrows.
static_assert (ZylFileBrowserTextButtonComponent::flashMilliseconds == 200);

// What the button's listeners see at each click: its state, and when (by the counter the flash ends by).
class ClickRecorder : public juce::Button::Listener
{
public:
    void buttonClicked (juce::Button* button) override
    {
        statesSeen.add (button->getToggleState());
        timesSeen.add (juce::Time::getMillisecondCounter());
    }

    juce::Array<bool> statesSeen;
    juce::Array<juce::uint32> timesSeen;
};

class TextButton : public ::testing::Test
{
protected:
    TextButton()
    {
        button.setupButton ("RELOAD", 0.75f, true);
        button.setSize (100, 30);
        button.addListener (&recorder);
    }

    ~TextButton() override { button.removeListener (&recorder); }

    juce::uint32 fillPixel (bool isDown)
    {
        auto image = blankImage (100, 30);
        juce::Graphics g (image);
        button.paintButton (g, false, isDown);
        return image.getPixelAt (2, 2).getARGB();
    }

    ZylFileBrowserTextButtonComponent button;
    ClickRecorder recorder;
};

TEST_F (TextButton, SetUpAsAFlashingToggleWithoutFocus)
{
    EXPECT_EQ (button.getName(), "no name");
    EXPECT_EQ (button.buttonText, "RELOAD");
    EXPECT_TRUE (button.getButtonText().isEmpty());
    EXPECT_EQ (button.buttonScale, 0.75f);
    EXPECT_TRUE (button.getClickingTogglesState());
    EXPECT_FALSE (button.getWantsKeyboardFocus());
    EXPECT_FALSE (button.getToggleState());
}

// The flash ends by the clock that the button itself reads, so however late the machine runs the
// message loop, the button is never seen dark before 200 ms after the click that lit it.
TEST_F (TextButton, AClickIsSeenOnceWithTheStateOnWhichEndsAfter200Milliseconds)
{
    const auto clickedBy = juce::Time::getMillisecondCounter();
    button.triggerClick();
    ASSERT_TRUE (pumpPostedMessages());
    EXPECT_EQ (recorder.statesSeen, juce::Array<bool> ({ true }));

    expectFlashEndsOnTime (button, clickedBy, ZylFileBrowserTextButtonComponent::flashMilliseconds);
    EXPECT_EQ (recorder.statesSeen.size(), 1);
}

// Two clicks 60 ms apart, with no message loop between them that could end the first flash early.
// A machine too busy to bring the second click inside the first flash gets a few more tries.
TEST_F (TextButton, ASecondClickWithinTheFlashIsSeenOnToo)
{
    constexpr int gap = 60;

    for (int attempt = 0; attempt < 10; ++attempt)
    {
        ASSERT_TRUE (pumpMessagesUntil ([this] { return ! button.getToggleState(); }));
        recorder.statesSeen.clearQuick();
        recorder.timesSeen.clearQuick();

        const auto firstClickedBy = juce::Time::getMillisecondCounter();
        button.triggerClick();
        ASSERT_TRUE (pumpPostedMessages());
        juce::Thread::sleep (gap);

        const auto secondClickedBy = juce::Time::getMillisecondCounter();
        button.triggerClick();
        ASSERT_TRUE (pumpPostedMessages());
        ASSERT_EQ (recorder.timesSeen.size(), 2);

        // The first flash runs at least until 200 ms after firstClickedBy; the listener hears of the
        // second click after the button took it.
        if (recorder.timesSeen[1] - firstClickedBy >= (juce::uint32) ZylFileBrowserTextButtonComponent::flashMilliseconds)
            continue;

        EXPECT_EQ (recorder.statesSeen, juce::Array<bool> ({ true, true }));
        expectFlashEndsOnTime (button, secondClickedBy, ZylFileBrowserTextButtonComponent::flashMilliseconds);
        return;
    }

    FAIL() << "no second click came within the first flash";
}

TEST_F (TextButton, WithoutFlashAClickOnlyToggles)
{
    button.setupButton ("+", 1.0f, false);
    button.triggerClick();
    pumpMessagesFor (30);
    button.triggerClick();
    pumpMessagesFor (30);
    EXPECT_EQ (recorder.statesSeen, juce::Array<bool> ({ true, false }));
}

TEST_F (TextButton, LightOnlyWhilePressed)
{
    const auto normal = juce::Colour (0xffaaaaaa).interpolatedWith (juce::Colour (0xff121212), 0.8f).getARGB();
    EXPECT_EQ (fillPixel (false), normal);
    EXPECT_EQ (fillPixel (true), 0xffaaaaaau);

    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (fillPixel (false), normal) << "the flash does not change the drawing";

    auto image = blankImage (100, 30);
    {
        juce::Graphics g (image);
        button.paintButton (g, false, false);
    }
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0u) << "the fill leaves the top and left edge";
}

TEST_F (TextButton, DisabledCaptionIsGrey)
{
    button.setupButton ("MMMM", 1.5f, true);
    button.setEnabled (false);
    auto image = blankImage (200, 50);
    {
        juce::Graphics g (image);
        button.setSize (200, 50);
        button.paintButton (g, false, false);
    }
    EXPECT_GT (countPixels (image, 0xff777777), 0);
    EXPECT_EQ (countPixels (image, 0xffaaaaaa), 0);
}
// A caption too wide for its button is drawn smaller, whole, rather than cut to "OPEN FO..."; one
// that fits keeps the full size of 22 x the scale.
TEST_F (TextButton, TheCaptionFitsItsButton)
{
    struct Case
    {
        const char* caption;
        float scale;
        int width;
        bool fitsAtFullSize;
    };

    const Case cases[] = {
        { "OPEN FOLDER...", 0.75f, 81, false },
        { "OPEN FOLDER...", 1.0f, 53, false },
        { "RELOAD", 0.75f, 81, true },
        { "OPEN FOLDER...", 0.75f, 300, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.caption) + " at " + juce::String (c.width));
        button.setupButton (c.caption, c.scale, true);
        const int captionWidth = c.width - 2 * ZylFileBrowserTextButtonComponent::captionInset;
        const auto font = button.captionFont (captionWidth);

        EXPECT_LE (font.getStringWidthFloat (c.caption), (float) captionWidth);

        if (c.fitsAtFullSize)
            EXPECT_FLOAT_EQ (font.getHeight(), 22.0f * c.scale);
        else
            EXPECT_GT (font.getStringWidthFloat (c.caption), 0.9f * (float) captionWidth) << "no smaller than it needs to be";
    }
}
} // namespace
