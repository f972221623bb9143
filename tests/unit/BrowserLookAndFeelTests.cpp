// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's look and feel (colour table, menu background, table-header cell) and its flashing
// text buttons.
#include "presets/ZylBrowserLookAndFeel.h"
#include "presets/ZylFileBrowserTextButtonComponent.h"
#include "tests/unit/ColourTable.h"
#include "tests/unit/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
juce::Image blankImage (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true);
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

    // The arrow box is (162, 2, 16, 36); the triangle, 1 by 0.8, fills its middle. Upwards its tip is
    // near the box's top third, downwards near its bottom third.
    const auto forwards = draw ({}, 200, 40, false, false, juce::TableHeaderComponent::sortedForwards);
    const auto backwards = draw ({}, 200, 40, false, false, juce::TableHeaderComponent::sortedBackwards);

    EXPECT_EQ (forwards.getPixelAt (170, 22).getARGB(), 0xffaaaaaau);
    EXPECT_EQ (backwards.getPixelAt (170, 18).getARGB(), 0xffaaaaaau);
    EXPECT_EQ (forwards.getPixelAt (164, 16).getARGB(), 0xff181818u) << "narrow at the top when pointing up";
    EXPECT_EQ (backwards.getPixelAt (164, 24).getARGB(), 0xff181818u) << "narrow at the bottom when pointing down";
    EXPECT_EQ (countPixels (forwards, 0xff181818) + countPixels (forwards, 0xffaaaaaa) < 200 * 40, true)
        << "the arrow's edges are smoothed";
}

TEST_F (HeaderCell, ANarrowCellLeavesNoRoomForTheName)
{
    const auto narrow = draw ("NAME", 40, 40, false, false, juce::TableHeaderComponent::sortedForwards);
    EXPECT_EQ (countPixels (narrow, 0xff181818), 40 * 40);
}

//==============================================================================
class ClickRecorder : public juce::Button::Listener
{
public:
    void buttonClicked (juce::Button* button) override { statesSeen.add (button->getToggleState()); }
    juce::Array<bool> statesSeen;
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

    // When the message loop first finds the button dark again.
    juce::uint32 timeSeenDark()
    {
        juce::uint32 seen = 0;

        EXPECT_TRUE (pumpMessagesUntil ([&] {
            seen = juce::Time::getMillisecondCounter();
            return ! button.getToggleState();
        })) << "the flash never ends";

        return seen;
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

    EXPECT_GE (timeSeenDark() - clickedBy, (juce::uint32) ZylFileBrowserTextButtonComponent::flashMilliseconds);
    EXPECT_EQ (recorder.statesSeen.size(), 1);
}

TEST_F (TextButton, ASecondClickWithinTheFlashIsSeenOnToo)
{
    button.triggerClick();
    ASSERT_TRUE (pumpPostedMessages());
    pumpMessagesFor (100);

    const auto secondClickedBy = juce::Time::getMillisecondCounter();
    button.triggerClick();
    ASSERT_TRUE (pumpPostedMessages());
    EXPECT_EQ (recorder.statesSeen, juce::Array<bool> ({ true, true }));

    EXPECT_GE (timeSeenDark() - secondClickedBy, (juce::uint32) ZylFileBrowserTextButtonComponent::flashMilliseconds)
        << "the flash restarted at the second click";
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
