// SPDX-License-Identifier: GPL-3.0-or-later
// One filter chip: its label, its size at the browser's scale, its click and its drawing.
#include "presets/FilterComponent.h"
#include "tests/unit/CountingChangeListener.h"
#include "tests/unit/EditorRendering.h"
#include "tests/unit/MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A label handed to a chip, and the text the chip must show for it.
struct LabelCase
{
    const char* label;
    const char* shown;
};

class ChipLabel : public ::testing::TestWithParam<LabelCase>
{
};

// Lets a failing case print as its label in quotes instead of the struct's raw bytes.
void PrintTo (const LabelCase& c, std::ostream* out) { *out << '"' << c.label << '"'; }
} // namespace

// Up to 28 characters are kept as they are; a longer label shows as "..." and its end.
// "abcdefghijklmnopqrstuvwxyz123" has 29 characters and shows "..." plus its last 28. In the
// "Bank" case the 28-character end would begin with a space, which the expected text does not
// show.
TEST_P (ChipLabel, ShortensLongLabelsToTheirEnd)
{
    // fromUTF8 makes each umlaut or ß one character, so the 28-character limit counts characters
    // and not the 56 bytes of that label.
    const FilterComponent chip ("key", juce::String::fromUTF8 (GetParam().label), 1.0f);

    EXPECT_EQ (chip.filterLabel, juce::String::fromUTF8 (GetParam().shown));
    EXPECT_EQ (chip.filterKey, "key");
    EXPECT_FALSE (chip.isSelected);
}

INSTANTIATE_TEST_SUITE_P (
    Lengths, ChipLabel,
    ::testing::Values (LabelCase { "", "" },
                       LabelCase { "Bass", "Bass" },
                       LabelCase { "abcdefghijklmnopqrstuvwxyz12", "abcdefghijklmnopqrstuvwxyz12" },
                       LabelCase { "abcdefghijklmnopqrstuvwxyz123", "...bcdefghijklmnopqrstuvwxyz123" },
                       LabelCase { "Bank abcdefghijklmnopqrstuvwxyz1", "...abcdefghijklmnopqrstuvwxyz1" },
                       LabelCase { "äöüßäöüßäöüßäöüßäöüßäöüßäöüß", "äöüßäöüßäöüßäöüßäöüßäöüßäöüß" },
                       LabelCase { "Xäöüßäöüßäöüßäöüßäöüßäöüßäöüß", "...äöüßäöüßäöüßäöüßäöüßäöüßäöüß" }));

namespace
{
// Expected empty-chip size at a scale: int(40 s) wide and int(32 s) high. At 0.41 that is 16.4 →
// 16 by 13.12 → 13.
struct SizeCase
{
    float scale;
    int emptyWidth;
    int height;
};

class ChipSize : public ::testing::TestWithParam<SizeCase>
{
};

void PrintTo (const SizeCase& c, std::ostream* out) { *out << "scale " << c.scale; }
} // namespace

TEST_P (ChipSize, IsTheLabelWidthPlusPaddingByRowHeight)
{
    const auto [scale, emptyWidth, height] = GetParam();
    const FilterComponent empty ("k", "", scale);
    const FilterComponent labelled ("k", "Ambient", scale);

    EXPECT_EQ (empty.getWidth(), emptyWidth);
    EXPECT_EQ (empty.getHeight(), height);
    // The font is 22 px at scale 1, so 16.5 at 0.75, which the rescaling test checks too.
    EXPECT_FLOAT_EQ (labelled.chipFont.getHeight(), 22.0f * scale);
    // The width is the label's width rounded up, plus 40 s of padding, truncated to int. A label
    // 63.2 wide at scale 1 gives 64 + 40 = 104.
    EXPECT_EQ (labelled.getWidth(),
               (int) ((float) (int) std::ceil (labelled.chipFont.getStringWidthFloat ("Ambient")) + 40.0f * scale));
    EXPECT_GT (labelled.getWidth(), emptyWidth);
}

INSTANTIATE_TEST_SUITE_P (Scales, ChipSize,
                          ::testing::Values (SizeCase { 1.0f, 40, 32 }, SizeCase { 0.75f, 30, 24 },
                                             SizeCase { 0.41f, 16, 13 }, SizeCase { 1.5f, 60, 48 }));

TEST (Chip, RescalingKeepsItsPositionAndTakesTheNewSize)
{
    FilterComponent chip ("k", "", 1.0f);
    chip.setTopLeftPosition (7, 9);

    // Rescaling resizes the chip in place: the top left stays at (7, 9) and the size becomes the
    // empty chip's 30 x 24 at 0.75.
    chip.setScaling (0.75f);

    EXPECT_EQ (chip.getBounds(), juce::Rectangle<int> (7, 9, 30, 24));
    EXPECT_FLOAT_EQ (chip.chipFont.getHeight(), 16.5f);
}

TEST (Chip, EachReleaseFlipsTheSelectionAndSendsOneChangeMessage)
{
    FilterComponent chip ("Bass", "Bass", 1.0f);
    CountingChangeListener listener;
    chip.addChangeListener (&listener);

    // The change message is sent asynchronously, so the loop is pumped before the listener's count
    // is read.
    chip.mouseUp (EditorRendering::mouseEvent (chip, { 5.0f, 5.0f }));
    pumpMessagesFor (50);
    EXPECT_TRUE (chip.isSelected);
    EXPECT_EQ (listener.messages, 1);

    // Released outside the chip: the press began on it, so it still counts.
    chip.mouseUp (EditorRendering::mouseEvent (chip, { -100.0f, 500.0f }));
    pumpMessagesFor (50);
    EXPECT_FALSE (chip.isSelected);
    EXPECT_EQ (listener.messages, 2);

    // The listener is declared after the chip, so it is destroyed first; removing it here keeps
    // the chip from holding a pointer to it.
    chip.removeChangeListener (&listener);
}

TEST (Chip, DrawsLightWhenSelectedAndDimWhenNot)
{
    FilterComponent chip ("k", "", 1.0f);

    const auto pixelAfterPaint = [&chip] {
        // The image starts cleared to transparent, so the pixel read back is exactly the chip's
        // fill.
        juce::Image image (juce::Image::ARGB, chip.getWidth(), chip.getHeight(), true);
        juce::Graphics g (image);
        chip.paint (g);
        return image.getPixelAt (2, 2);
    };

    // Unselected, the fill has alpha 0x33; selected, the same grey is opaque.
    EXPECT_EQ (pixelAfterPaint().getARGB(), juce::Colour (0x33aaaaaa).getARGB());
    chip.isSelected = true;
    EXPECT_EQ (pixelAfterPaint().getARGB(), 0xffaaaaaaU);
}
