// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ZylComboBox.h"
#include "editor/ZylLookAndFeel.h"
#include "editor/ZylSimpleTextButtonComponent.h"
#include "editor/ZylTextButton.h"
#include "tests/unit/EditorRendering.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using EditorRendering::mouseEvent;
using EditorRendering::render;

// A point inside the rounded fill that no centred caption reaches.
juce::Colour fillOf (juce::Component& component)
{
    // Renders afresh on each call, so the fill reflects any state change since the last render.
    return render (component).getPixelAt (2, component.getHeight() / 2);
}

float darkestBrightness (const juce::Image& image)
{
    // Only fully opaque pixels count, so transparent corners outside the rounded fill, whose
    // brightness is 0, cannot pass for dark text.
    float darkest = 1.0f;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() == 0xff)
                darkest = juce::jmin (darkest, image.getPixelAt (x, y).getBrightness());

    return darkest;
}

struct SwitchCase
{
    bool on;
    bool enabled;
    bool parentEnabled;
    juce::Colour fill;
    bool halfTransparentText;
};

// The on colour is the light green moved 30% of the way toward dark grey 0xff424141.
const juce::Colour switchOn = juce::Colour (0xff77bb99).interpolatedWith (juce::Colour (0xff424141), 0.3f);
const juce::Colour switchOff (0xff7a8c96);

// gtest prints this for each parameter, naming the failing state in its output.
void PrintTo (const SwitchCase& c, std::ostream* out)
{
    *out << (c.on ? "on" : "off") << (c.enabled ? ", enabled" : ", disabled")
         << (c.parentEnabled ? "" : ", parent disabled");
}

class ZylTextButtonColours : public ::testing::TestWithParam<SwitchCase>
{
};

TEST_P (ZylTextButtonColours, ShowTheStateOnlyWhileEnabled)
{
    const auto& c = GetParam();
    juce::Component parent;
    ZylTextButton button ("DITHER");
    parent.setBounds (0, 0, 50, 32);
    parent.addAndMakeVisible (button);
    button.setBounds (0, 0, 50, 32);
    button.setToggleState (c.on, juce::dontSendNotification);
    button.setEnabled (c.enabled);
    parent.setEnabled (c.parentEnabled);

    EXPECT_EQ (fillOf (button).getARGB(), c.fill.getARGB());

    // Black text over the fill, or black at half alpha, which cannot get darker than half the fill.
    const float darkest = darkestBrightness (render (button));
    if (c.halfTransparentText)
        EXPECT_GT (darkest, 0.2f);
    else
        EXPECT_LT (darkest, 0.05f);
}

// Only the first case, on with both button and parent enabled, shows switchOn. Switching off,
// disabling the button or disabling its parent all give switchOff, and the text turns half
// transparent exactly in the disabled cases.
INSTANTIATE_TEST_SUITE_P (States, ZylTextButtonColours,
                          ::testing::Values (SwitchCase { true, true, true, switchOn, false },
                                             SwitchCase { false, true, true, switchOff, false },
                                             SwitchCase { true, false, true, switchOff, true },
                                             SwitchCase { true, true, false, switchOff, true },
                                             SwitchCase { false, false, true, switchOff, true }));

TEST (ZylTextButton, IsAToggleNamedAfterItsTextThatTakesNoKeyboardFocus)
{
    ZylTextButton button ("FILTER II");

    EXPECT_EQ (button.getName(), "FILTER II");
    EXPECT_EQ (button.getButtonText(), "FILTER II");
    // Clicking toggles the state, so the button behaves as a switch.
    EXPECT_TRUE (button.getClickingTogglesState());
    EXPECT_FALSE (button.getWantsKeyboardFocus());
}

// Records each click message with the button's state at that moment.
struct ClickRecorder : juce::Button::Listener
{
    // The state is read inside the callback, so each entry is the state that click left behind.
    void buttonClicked (juce::Button* button) override { states.push_back (button->getToggleState()); }
    std::vector<bool> states;
};

struct SimpleButtonCase
{
    bool editorLookAndFeel;
    bool on;
    juce::uint32 fill;
};

void PrintTo (const SimpleButtonCase& c, std::ostream* out)
{
    *out << (c.editorLookAndFeel ? "editor look and feel, " : "base look and feel, ") << (c.on ? "on" : "off");
}

class ZylSimpleTextButtonColours : public ::testing::TestWithParam<SimpleButtonCase>
{
};

TEST_P (ZylSimpleTextButtonColours, SwapTheLookAndFeelsColoursWhileOn)
{
    const auto& c = GetParam();
    ZylLookAndFeelBase base;
    ZylLookAndFeel editor;
    // static_cast gives the conditional one common type; the two look and feels differ only in the
    // on fill.
    IZylLookAndFeel& colours = c.editorLookAndFeel ? static_cast<IZylLookAndFeel&> (editor) : base;

    ZylSimpleTextButtonComponent button (colours, "MIDI LEARN", false);
    button.setBounds (0, 0, 88, 26);
    button.setToggleState (c.on, juce::dontSendNotification);

    EXPECT_EQ (fillOf (button).getARGB(), c.fill);
}

// Off fills agree at 0xff424141 for both look and feels; the on fills are 0xffcccccc for the
// editor and 0xffaaaaaa for the base.
INSTANTIATE_TEST_SUITE_P (States, ZylSimpleTextButtonColours,
                          ::testing::Values (SimpleButtonCase { true, false, 0xff424141 },
                                             SimpleButtonCase { true, true, 0xffcccccc },
                                             SimpleButtonCase { false, false, 0xff424141 },
                                             SimpleButtonCase { false, true, 0xffaaaaaa }));

TEST (ZylSimpleTextButtonComponent, AMomentaryButtonIsOnAndSwappedOnlyWhileHeld)
{
    ZylLookAndFeel lookAndFeel;
    // The last argument true makes this button momentary, unlike the false in the colour test
    // above.
    ZylSimpleTextButtonComponent button (lookAndFeel, "CLEAR", true);
    button.setBounds (0, 0, 72, 26);
    ClickRecorder clicks;
    button.addListener (&clicks);

    EXPECT_EQ (button.getName(), "no name");
    EXPECT_FALSE (button.getWantsKeyboardFocus());

    // Pressing turns it on, sends the first click and swaps the fill to the held colour.
    button.mouseDown (mouseEvent (button, { 10.0f, 10.0f }));
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (fillOf (button).getARGB(), 0xffccccccu);

    // Released far outside the button: it still turns off and sends the second click.
    button.mouseUp (mouseEvent (button, { -200.0f, 300.0f }));
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (fillOf (button).getARGB(), 0xff424141u);

    // Exactly two clicks: on at the press and off at the release.
    EXPECT_EQ (clicks.states, (std::vector<bool> { true, false }));
    // clicks was declared after button and is destroyed first, so it is removed from the button
    // before that happens.
    button.removeListener (&clicks);
}

TEST (ZylSimpleTextButtonComponent, AMomentaryButtonSwitchedOnInCodeIsNotDrawnHeld)
{
    ZylLookAndFeel lookAndFeel;
    ZylSimpleTextButtonComponent button (lookAndFeel, "CLEAR", true);
    button.setBounds (0, 0, 72, 26);
    button.setToggleState (true, juce::dontSendNotification);

    // Only a press swaps the colours of a momentary button; an on state set in code keeps the off
    // fill.
    EXPECT_EQ (fillOf (button).getARGB(), 0xff424141u);
}

ZylComboBox& withModes (ZylComboBox& box)
{
    box.addItem ("HOLD", 1);
    box.addItem ("VARIABLE", 2);
    box.addItem ("LINEAR", 3);
    box.addItem ("SINC-8", 4);
    box.setBounds (0, 0, 78, 32);
    return box;
}

TEST (ZylComboBox, PassesEveryKeyOnAndKeepsItsSelection)
{
    ZylComboBox box;
    withModes (box).setSelectedId (2, juce::dontSendNotification);

    EXPECT_FALSE (box.getWantsKeyboardFocus());

    // keyPressed returns false for each key, leaving it unhandled so it passes on rather than
    // moving the selection.
    for (const int key : { juce::KeyPress::upKey, juce::KeyPress::downKey, juce::KeyPress::leftKey,
                           juce::KeyPress::rightKey, juce::KeyPress::returnKey, juce::KeyPress::spaceKey })
        EXPECT_FALSE (box.keyPressed (juce::KeyPress (key))) << key;

    // Selection 2 survives every key.
    EXPECT_EQ (box.getSelectedId(), 2);
}

// Pixels of the text box (x 4 to 60) that are not the selector's ground colour.
int textPixels (ZylComboBox& box)
{
    const auto image = render (box);
    int count = 0;

    // Any pixel in x 5 to 57, y 2 to 29 that differs from the ground colour counts, so even a
    // single antialiased text edge registers.
    for (int y = 2; y < 30; ++y)
        for (int x = 5; x < 58; ++x)
            count += image.getPixelAt (x, y).getARGB() != 0xffa0acb4u ? 1 : 0;

    return count;
}

TEST (ZylComboBox, WithNoSelectionDrawsOnlyTheBoxAndTheArrow)
{
    ZylComboBox box;
    withModes (box);

    // With no selection the text area holds only ground.
    EXPECT_EQ (textPixels (box), 0);

    const auto image = render (box);
    EXPECT_EQ (image.getPixelAt (67, 14).getARGB(), 0xff151414u); // inside the arrow
    EXPECT_EQ (image.getPixelAt (67, 25).getARGB(), 0xffa0acb4u); // below its tip

    // Selecting an item must then put text in the same area.
    box.setSelectedId (2, juce::dontSendNotification);
    EXPECT_GT (textPixels (box), 0);
}
} // namespace
