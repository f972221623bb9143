// SPDX-License-Identifier: GPL-3.0-or-later
// The toolbar's layout and icons, and the icon button's drawables, colours, states and click messages.
#include "BinaryData.h"
#include "editor/ZylLookAndFeel.h"
#include "presets/ToolbarComponent.h"
#include "presets/ZylPresetPopupMenu.h"
#include "tests/unit/EditorRendering.h"
#include "tests/unit/PresetFolderFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using EditorRendering::mouseEvent;

// The two colours passed to every icon in these tests: onColour is the pressed or toggled look and
// offColour is the resting look.
const juce::Colour onColour (0xff797979), offColour (0xffaaaaaa);

// The on colour brightened by 0.4: each channel 255 - (255 - 0x79) / 1.4 = 159.3, truncated.
const juce::Colour hoverColour (0xff9f9f9f);

// Wraps the given body in a 24 by 24 SVG root, the size all of the toolbar's icons use.
juce::String svg (const char* body)
{
    return juce::String ("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">")
           + body + "</svg>";
}

// Square halves: black on the left, red on the right.
const juce::String twoColourSvg = svg ("<path fill=\"#000000\" d=\"M0 0h12v24H0z\"/><path fill=\"#ff0000\" d=\"M12 0h12v24H12z\"/>");

// Counts pixels of each exact colour.
int count (const juce::Image& image, juce::Colour colour)
{
    // Counts exact matches only, so blended edge pixels never count toward a colour.
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += image.getPixelAt (x, y) == colour ? 1 : 0;
    return n;
}

// Records the toggle state at each click, so the order of entries shows what the button reported
// and when.
struct ClickLog : public juce::Button::Listener
{
    void buttonClicked (juce::Button* button) override { states.push_back (button->getToggleState()); }
    std::vector<bool> states;
};

class IconButton : public ::testing::Test
{
protected:
    // Renders the icon and returns the first of the on, off or hover colours that fills more than
    // 50 pixels. It returns an empty Colour when none does. The order matters only if two colours
    // pass the threshold.
    juce::Colour shownColour (ZylIconButtonComponent& icon)
    {
        const auto image = EditorRendering::render (icon);
        for (const auto colour : { onColour, offColour, hoverColour })
            if (count (image, colour) > 50)
                return colour;
        return {};
    }
};
} // namespace

// The drawing is square, so in a 48 by 30 box it fits to 30 by 30 centred from x 9 to 39. The
// black half, x 9 to 24, must turn offColour while the red half stays red, and x 5 and 42 lie
// outside the drawing.
TEST_F (IconButton, RecolourOnlyOpaqueBlackAndFitTheDrawing)
{
    ZylIconButtonComponent icon (twoColourSvg, onColour, offColour, true);
    icon.setBounds (0, 0, 48, 30);

    const auto image = EditorRendering::render (icon);
    // Fitted proportionally and centred: a 30 x 30 square from x 9.
    EXPECT_EQ (image.getPixelAt (12, 15), offColour);
    EXPECT_EQ (image.getPixelAt (35, 15), juce::Colour (0xffff0000));
    EXPECT_EQ (image.getPixelAt (5, 15).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (42, 15).getAlpha(), 0);
    EXPECT_EQ (count (image, juce::Colours::black), 0);

    icon.setToggleState (true, juce::dontSendNotification);
    icon.updateVisibility();
    // Toggling on must recolour only black pixels, so the red half is still pure red.
    EXPECT_EQ (EditorRendering::render (icon).getPixelAt (35, 15), juce::Colour (0xffff0000));
}

// With the last argument true, a press reports true and the release reports false. Hover shows
// only after a fresh mouseEnter, and a press or release clears it.
TEST_F (IconButton, MomentaryIconFollowsHoverAndPressAndSendsTwoClicks)
{
    ZylIconButtonComponent icon (juce::String::fromUTF8 (BinaryData::undo24px_svg, BinaryData::undo24px_svgSize),
                                 onColour, offColour, true);
    icon.setBounds (0, 0, 25, 30);
    icon.setVisible (true);
    ClickLog log;
    icon.addListener (&log);
    const auto at = mouseEvent (icon, { 12.0f, 15.0f });

    EXPECT_EQ (shownColour (icon), offColour);
    icon.mouseEnter (at);
    EXPECT_EQ (shownColour (icon), hoverColour);
    icon.mouseDown (at);
    EXPECT_EQ (shownColour (icon), onColour); // the press clears the hover look
    EXPECT_EQ (log.states, std::vector<bool> { true });
    icon.mouseUp (at);
    EXPECT_EQ (shownColour (icon), offColour); // still over it, but not hovering until it re-enters
    EXPECT_EQ (log.states, (std::vector<bool> { true, false }));

    icon.mouseExit (at);
    icon.mouseEnter (at);
    EXPECT_EQ (shownColour (icon), hoverColour);

    icon.setEnabled (false);
    // Disabling the icon leaves the hover look it already had.
    EXPECT_EQ (shownColour (icon), hoverColour);
}

// With the last argument false, the press changes nothing. The release over the icon flips it on,
// sends a single click carrying true, and draws it in the on colour.
TEST_F (IconButton, ToggleIconFlipsOnceOnReleaseOverIt)
{
    ZylIconButtonComponent star (juce::String::fromUTF8 (BinaryData::star_filled_24dp_svg,
                                                         BinaryData::star_filled_24dp_svgSize),
                                 juce::Colour (0xff0ba9e3), juce::Colour (0xff3d3d3d), false);
    star.setBounds (0, 0, 30, 30);
    star.setVisible (true);
    ClickLog log;
    star.addListener (&log);

    star.mouseDown (mouseEvent (star, { 15.0f, 15.0f }));
    EXPECT_FALSE (star.getToggleState());
    star.mouseUp (mouseEvent (star, { 15.0f, 15.0f }));
    EXPECT_TRUE (star.getToggleState());
    EXPECT_EQ (log.states, std::vector<bool> { true });
    EXPECT_GT (count (EditorRendering::render (star), juce::Colour (0xff0ba9e3)), 50);
}

// Checks that every bundled icon parses, fits inside 0,0 to 24,24 (its union with that box is the
// box itself), and draws only black or transparent pixels. This matters because the icon button
// recolours only opaque black.
TEST (ToolbarIcons, EveryIconIsATwentyFourPixelOpaqueBlackPicture)
{
    const std::pair<const char*, int> icons[] = {
        { BinaryData::insert_drive_file24px_svg, BinaryData::insert_drive_file24px_svgSize },
        { BinaryData::save24px_svg, BinaryData::save24px_svgSize },
        { BinaryData::undo24px_svg, BinaryData::undo24px_svgSize },
        { BinaryData::redo24px_svg, BinaryData::redo24px_svgSize },
        { BinaryData::search24px_svg, BinaryData::search24px_svgSize },
        { BinaryData::star_24dp_svg, BinaryData::star_24dp_svgSize },
        { BinaryData::star_filled_24dp_svg, BinaryData::star_filled_24dp_svgSize },
        { BinaryData::content_paste24px_svg, BinaryData::content_paste24px_svgSize },
        { BinaryData::file_copy24px_svg, BinaryData::file_copy24px_svgSize }
    };

    for (const auto& [data, size] : icons)
    {
        const auto xml = juce::parseXML (juce::String::fromUTF8 (data, size));
        ASSERT_NE (xml, nullptr);
        const auto drawable = juce::Drawable::createFromSVG (*xml);
        ASSERT_NE (drawable, nullptr);
        // The union with 0,0,24,24 stays 0,0,24,24 only when the drawing's bounds lie inside it.
        EXPECT_EQ (drawable->getDrawableBounds().getSmallestIntegerContainer().getUnion ({ 0, 0, 24, 24 }),
                   juce::Rectangle<int> (0, 0, 24, 24));

        juce::Image image (juce::Image::ARGB, 24, 24, true);
        juce::Graphics g (image);
        drawable->draw (g, 1.0f);
        int black = 0, transparent = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                black += pixel == juce::Colours::black ? 1 : 0;
                transparent += pixel.getAlpha() == 0 ? 1 : 0;
                // ORing the channels gives 0 only when red, green and blue are all 0, so blended
                // edge pixels pass if they are only partly transparent black.
                EXPECT_EQ (pixel.getRed() | pixel.getGreen() | pixel.getBlue(), 0);
            }
        // More than 30 black and more than 40 transparent pixels shows that the icon actually drew
        // something and did not fill the whole square.
        EXPECT_GT (black, 30);
        EXPECT_GT (transparent, 40);
    }
}

namespace
{
// Unlike the browser fixture, this toolbar is only sized and made visible, with no desktop window,
// which is enough for layout, hit tests and undo presses.
class Toolbar : public PresetFolderFixture
{
protected:
    Toolbar()
    {
        toolbar.setBounds (0, 0, 602, 472);
        toolbar.setVisible (true);
    }

    void press (ZylIconButtonComponent& icon)
    {
        icon.mouseDown (mouseEvent (icon, { 5.0f, 5.0f }));
        icon.mouseUp (mouseEvent (icon, { 5.0f, 5.0f }));
    }

    ZylLookAndFeel lookAndFeel;
    ZylPresetPopupMenu menu { processor.get() };
    ToolbarComponent toolbar { &menu, lookAndFeel, processor.get(), *processor->properties };
};
} // namespace

// Along the top band: bar 14 to 286, browser icon 291 to 321, save 321 to 351, undo 358 to 383,
// redo 386 to 411. Resizing to 1000 by 900 leaves redo ending at 411, so these positions do not
// scale with the toolbar's size.
TEST_F (Toolbar, LaysOutTheBarArrowsAndIconsAlongTheTopBand)
{
    EXPECT_EQ (toolbar.presetBar->getBounds(), juce::Rectangle<int> (14, 6, 272, 26));
    EXPECT_EQ (toolbar.presetBar->leftArrow->getBounds(), juce::Rectangle<int> (0, 0, 26, 26));
    EXPECT_EQ (toolbar.presetBar->rightArrow->getBounds(), juce::Rectangle<int> (246, 0, 26, 26));
    EXPECT_EQ (toolbar.browserIcon->getBounds(), juce::Rectangle<int> (291, 3, 30, 30));
    EXPECT_EQ (toolbar.saveIcon->getBounds(), juce::Rectangle<int> (321, 2, 30, 33));
    EXPECT_EQ (toolbar.undoIcon->getBounds(), juce::Rectangle<int> (358, 3, 25, 30));
    EXPECT_EQ (toolbar.redoIcon->getBounds(), juce::Rectangle<int> (386, 3, 25, 30));

    toolbar.setBounds (0, 0, 1000, 900);
    EXPECT_EQ (toolbar.redoIcon->getRight(), 411);
}

// The toolbar takes no clicks itself, so (300, 300), below every icon, hits nothing, while (370,
// 15) falls inside undo's 358 to 383 by 3 to 33.
TEST_F (Toolbar, TakesNoClicksItselfButItsChildrenDo)
{
    bool self = true, children = false;
    toolbar.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_TRUE (children);
    EXPECT_EQ (toolbar.getComponentAt (300, 300), nullptr);
    EXPECT_EQ (toolbar.getComponentAt (370, 15), toolbar.undoIcon.get());
}

TEST_F (Toolbar, EachPressOfUndoOrRedoMovesOneStep)
{
    auto& drive = *processor->params->treeState->getParameter ("drive");
    // The callback does nothing because only the parameter's value is checked. Passing the undo
    // manager is what makes each gesture undoable.
    juce::ParameterAttachment attachment (
        drive, [] (float) {}, &processor->params->undoManager);
    // Three separate gestures, each one begin, set and end, leave three undo steps.
    for (const float v : { 0.25f, 0.5f, 0.75f })
    {
        attachment.beginGesture();
        attachment.setValueAsPartOfGesture (v);
        attachment.endGesture();
    }

    // press pumps no messages here, so each undo must take effect within the release itself. Two
    // undos step back from 0.75 through 0.5 to 0.25, and one redo returns to 0.5.
    press (*toolbar.undoIcon);
    EXPECT_FLOAT_EQ (drive.getValue(), 0.5f);
    press (*toolbar.undoIcon);
    EXPECT_FLOAT_EQ (drive.getValue(), 0.25f);
    press (*toolbar.redoIcon);
    EXPECT_FLOAT_EQ (drive.getValue(), 0.5f);
}
