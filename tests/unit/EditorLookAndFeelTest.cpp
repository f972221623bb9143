// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ZylLookAndFeel.h"
#include "tests/unit/ColourTable.h"
#include "tests/unit/EditorRendering.h"
#include "tests/unit/ExpectedJuceAssertion.h"

#include <gtest/gtest.h>

namespace
{
struct TypefaceCase
{
    juce::String fontName;
    juce::String expectedStyle;
};

void PrintTo (const TypefaceCase& c, std::ostream* out)
{
    *out << '"' << c.fontName << '"';
}

class ZylLookAndFeelTypeface : public ::testing::TestWithParam<TypefaceCase>
{
};

TEST_P (ZylLookAndFeelTypeface, MapsEveryNameOntoAnEmbeddedRobotoFace)
{
    ZylLookAndFeel lookAndFeel;
    const auto typeface = lookAndFeel.getTypefaceForFont (juce::Font (GetParam().fontName, 14.0f, juce::Font::plain));

    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Roboto");
    EXPECT_EQ (typeface->getStyle(), GetParam().expectedStyle);
}

INSTANTIATE_TEST_SUITE_P (Names, ZylLookAndFeelTypeface,
                          ::testing::Values (TypefaceCase { "Arial Black", "Black" },
                                             TypefaceCase { "arial black", "Medium" },
                                             TypefaceCase { "ARIAL BLACK", "Medium" },
                                             TypefaceCase { "Arial Black ", "Medium" },
                                             TypefaceCase { "Verdana", "Medium" },
                                             TypefaceCase { "dejavubold", "Medium" },
                                             TypefaceCase { "default", "Medium" },
                                             TypefaceCase { juce::Font::getDefaultSansSerifFontName(), "Medium" }));

// While installed as the default, the look and feel decides the face of every font the process draws.
TEST (ZylLookAndFeel, AsTheDefaultGivesEveryFontOfTheProcessARobotoFace)
{
    ZylLookAndFeel lookAndFeel;
    // Installing the look and feel as the process default, then clearing the cache, makes every
    // lookup below go through it, so that typefaces resolved earlier under another look and feel
    // are not handed back from the cache.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    juce::Typeface::clearTypefaceCache();

    // The Bold style is set on purpose: the result must still be Roboto Black, so the name and not
    // the requested style is what picks the Black face.
    const auto black = juce::Font ("Arial Black", 15.0f, juce::Font::plain).withTypefaceStyle ("Bold").getTypefacePtr();
    // A font built from a height alone carries the framework's default sans serif name, which the
    // parameterised cases map to Medium.
    const auto plain = juce::Font (13.0f).getTypefacePtr();

    // The default is reset before any ASSERT can return early, so a failed check never leaves this
    // stack object installed as the process default after it is destroyed.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();

    ASSERT_NE (black, nullptr);
    ASSERT_NE (plain, nullptr);
    // Name and style are joined into one string so a failure message shows both at once.
    EXPECT_EQ (black->getName() + " " + black->getStyle(), "Roboto Black");
    EXPECT_EQ (plain->getName() + " " + plain->getStyle(), "Roboto Medium");
}

TEST (ZylLookAndFeel, DrawsEveryLabelInOneFontWhateverTheLabelWasGiven)
{
    ZylLookAndFeel lookAndFeel;
    juce::Label label ({}, "BIT");
    label.setFont (juce::Font ("Verdana", 13.4f, juce::Font::italic));

    // The label's own Verdana italic 13.4 font is ignored. The look and feel returns a fixed font
    // instead, which the cases above turn into Roboto Black when it is drawn.
    const auto font = lookAndFeel.getLabelFont (label);

    EXPECT_EQ (font.getTypefaceName(), "Arial Black");
    EXPECT_EQ (font.getTypefaceStyle(), "Bold");
    EXPECT_FLOAT_EQ (font.getHeight(), 15.0f);
}

TEST (ZylLookAndFeel, PopupMenusUseBoldFontsOfHeight16)
{
    ZylLookAndFeelBase base;
    ZylLookAndFeel editor;

    // The base checks only isBold on the default sans serif name, while the editor names Verdana
    // with a Bold style. Both are 16 high, and Verdana resolves to Roboto Medium through the
    // editor's typeface mapping.
    const auto baseFont = base.getPopupMenuFont();
    EXPECT_EQ (baseFont.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_TRUE (baseFont.isBold());
    EXPECT_FLOAT_EQ (baseFont.getHeight(), 16.0f);

    const auto editorFont = editor.getPopupMenuFont();
    EXPECT_EQ (editorFont.getTypefaceName(), "Verdana");
    EXPECT_EQ (editorFont.getTypefaceStyle(), "Bold");
    EXPECT_FLOAT_EQ (editorFont.getHeight(), 16.0f);
}

// These are the colour ids that the base look and feel sets, with their ARGB values. Entries whose
// top byte is 00 are fully transparent.
const ColourCase baseTable[] = {
    { juce::TableHeaderComponent::highlightColourId, 0xff262323 },
    { juce::TableHeaderComponent::textColourId, 0xffaaaaaa },
    { juce::TableHeaderComponent::outlineColourId, 0x00aaaaaa },
    { juce::ListBox::outlineColourId, 0x00aaaaaa },
    { juce::ListBox::backgroundColourId, 0x00ff1212 },
    { juce::ListBox::textColourId, 0xffaaaaaa },
    { juce::PopupMenu::highlightedBackgroundColourId, 0xff465e6d },
    { juce::PopupMenu::textColourId, 0xffd5dada },
    { juce::PopupMenu::backgroundColourId, 0xff454545 },
    { juce::ScrollBar::backgroundColourId, 0xff434343 },
    { juce::ScrollBar::thumbColourId, 0xff242424 },
    { juce::ScrollBar::trackColourId, 0xff121212 },
};

// These ids are set only by ZylLookAndFeel. The base must leave them to the framework.
const ColourCase editorOnlyTable[] = {
    { juce::Label::textColourId, 0xffaaaaaa },
    { juce::ComboBox::outlineColourId, 0xff454545 },
    { juce::ComboBox::textColourId, 0xffaaaaaa },
    { juce::ComboBox::backgroundColourId, 0xff454545 },
};

TEST (ZylLookAndFeelBase, HoldsTheBaseTableAndLeavesOtherIdsToTheFramework)
{
    ZylLookAndFeelBase base;
    juce::LookAndFeel_V4 framework;

    expectColours (base, baseTable);

    // Each id is compared with a fresh LookAndFeel_V4 rather than with fixed values, so the check
    // follows whatever default the framework gives. The id is printed in hex when the check fails.
    for (const auto& entry : editorOnlyTable)
        EXPECT_EQ (base.findColour (entry.id), framework.findColour (entry.id)) << "colour id 0x" << std::hex << entry.id;
}

TEST (ZylLookAndFeel, HoldsTheBaseTablePlusLabelAndComboBoxColours)
{
    ZylLookAndFeel editor;

    expectColours (editor, baseTable);
    expectColours (editor, editorOnlyTable);
}

TEST (ZylLookAndFeel, GivesSelfDrawnWidgetsLighterTextThanTheBase)
{
    ZylLookAndFeelBase base;
    ZylLookAndFeel editor;
    juce::Component widget;

    // Both objects are used through the IZylLookAndFeel reference, so the overridden methods are
    // reached by virtual dispatch. Only the text colour differs between base and editor.
    IZylLookAndFeel& baseColours = base;
    IZylLookAndFeel& editorColours = editor;

    EXPECT_EQ (baseColours.getActualTextColour (widget).getARGB(), 0xffaaaaaau);
    EXPECT_EQ (baseColours.getActualBackgroundColour (widget).getARGB(), 0xff424141u);
    EXPECT_EQ (editorColours.getActualTextColour (widget).getARGB(), 0xffccccccu);
    EXPECT_EQ (editorColours.getActualBackgroundColour (widget).getARGB(), 0xff424141u);
}

TEST (ZylLookAndFeel, CaretsAreGreyInTheBaseAndWhiteInTheEditor)
{
    ZylLookAndFeelBase base;
    ZylLookAndFeel editor;
    juce::TextEditor owner;

    // The caret components are returned for the test to own. Because owner is declared first, it
    // is destroyed after both carets.
    const std::unique_ptr<juce::CaretComponent> baseCaret (base.createCaretComponent (&owner));
    const std::unique_ptr<juce::CaretComponent> editorCaret (editor.createCaretComponent (&owner));

    EXPECT_EQ (baseCaret->findColour (juce::CaretComponent::caretColourId).getARGB(), 0xffaaaaaau);
    EXPECT_EQ (editorCaret->findColour (juce::CaretComponent::caretColourId).getARGB(), 0xffffffffu);
}

TEST (ZylLookAndFeelBase, DrawsNoButtonBackgroundNoTextEditorOutlineAndAFlatMenuBackground)
{
    ZylLookAndFeelBase lookAndFeel;
    juce::TextButton button ("b");
    juce::TextEditor editor;
    // The image starts cleared, so every pixel has alpha 0. Both calls below must leave it that
    // way, even with red as the colour and both highlight flags set.
    juce::Image image (juce::Image::ARGB, 40, 20, true);

    {
        juce::Graphics g (image);
        lookAndFeel.drawButtonBackground (g, button, juce::Colours::red, true, true);
        lookAndFeel.drawTextEditorOutline (g, 40, 20, editor);
    }

    // An ASSERT inside the loop stops at the first non-transparent pixel instead of reporting up
    // to 800 of them.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;

    {
        juce::Graphics g (image);
        lookAndFeel.drawPopupMenuBackground (g, 40, 20);
    }

    // Two opposite corners of the 40 by 20 image show that the menu background fills the whole
    // area with one flat colour.
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xff454545u);
    EXPECT_EQ (image.getPixelAt (39, 19).getARGB(), 0xff454545u);
}

TEST (ZylLookAndFeel, SliderValueBoxesAreCentredGreyAndStayCentredWhileTyping)
{
    ZylLookAndFeel lookAndFeel;
    juce::Slider slider;
    const std::unique_ptr<juce::Label> box (lookAndFeel.createSliderTextBox (slider));

    EXPECT_EQ (box->findColour (juce::Label::textColourId).getARGB(), 0xff636363u);
    // The outline is fully transparent, so no box is drawn around the value.
    EXPECT_EQ (box->findColour (juce::Label::outlineColourId).getARGB(), 0x00000000u);
    EXPECT_EQ (box->getJustificationType(), juce::Justification::centred);

    // showEditor needs an editable label. The check that follows shows the typing editor keeps the
    // label's centring.
    box->setEditable (true);
    {
        // Off screen the label's text editor cannot take the keyboard focus, which the framework
        // asserts; in the editor the value box is on screen.
        const ExpectedJuceAssertion focusOffScreen ("juce_Component.cpp");
        box->showEditor();
    }
    ASSERT_NE (box->getCurrentTextEditor(), nullptr);
    EXPECT_EQ (box->getCurrentTextEditor()->getJustificationType(), juce::Justification::centred);
}

// A header cell whose pixels all equal the highlight colour draws neither a name nor an arrow.
int countPixelsOtherThan (const juce::Image& image, juce::Colour colour)
{
    int count = 0;

    // The comparison is exact, so antialiased edge pixels of any text or arrow count too.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, y) != colour ? 1 : 0;

    return count;
}

// Draws one header cell with ZylLookAndFeel, with mouse-over and mouse-down set and column id 1.
// The header is given the look and feel so that colour lookups through it resolve there, and it is
// cleared again before returning.
juce::Image drawHeaderCell (int width, int height, int columnFlags)
{
    ZylLookAndFeel lookAndFeel;
    juce::TableHeaderComponent header;
    header.setLookAndFeel (&lookAndFeel);
    juce::Image image (juce::Image::ARGB, width, height, true);

    {
        juce::Graphics g (image);
        lookAndFeel.drawTableHeaderColumn (g, header, "NAME", 1, width, height, true, true, columnFlags);
    }

    header.setLookAndFeel (nullptr);
    return image;
}

TEST (ZylLookAndFeel, TableHeaderCellsOf40PixelsOrLessShowNoName)
{
    // This is the base table's TableHeaderComponent highlight colour, which fills a cell drawn
    // with mouse-over.
    const juce::Colour highlight (0xff262323);

    // Cells 40 and 12 wide show nothing but the fill, while one 120 wide draws something, so the
    // cut-off lies between 40 and 120.
    EXPECT_EQ (countPixelsOtherThan (drawHeaderCell (40, 24, 0), highlight), 0);
    EXPECT_EQ (countPixelsOtherThan (drawHeaderCell (12, 24, 0), highlight), 0);
    EXPECT_GT (countPixelsOtherThan (drawHeaderCell (120, 24, 0), highlight), 0);
}

TEST (ZylLookAndFeel, ANarrowSortedHeaderCellGivesItsWholeTextAreaToTheArrow)
{
    const juce::Colour highlight (0xff262323);
    const auto image = drawHeaderCell (50, 24, juce::TableHeaderComponent::sortedForwards);

    // The text area is x 20 to 30, narrower than half the height: the arrow box takes all of it,
    // less 2 on every side, and no name is drawn anywhere.
    int insideArrowBox = 0;
    int outsideArrowBox = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) != highlight)
                ++((x >= 22 && x < 28 && y >= 2 && y < 22) ? insideArrowBox : outsideArrowBox);

    EXPECT_GT (insideArrowBox, 0);
    // Nothing drawn outside the box means the name was left out entirely, not just clipped.
    EXPECT_EQ (outsideArrowBox, 0);
}
} // namespace
