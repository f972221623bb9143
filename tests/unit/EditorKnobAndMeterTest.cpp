// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ZylKnobComponent.h"
#include "editor/ZylMeterComponent.h"
#include "tests/unit/EditorRendering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using EditorRendering::pixelAt;
using EditorRendering::render;

// A large knob of the page: 88 x 100, so the centre is (44, 50), the track and the value arc fill the
// ring between radii 26.33 and 29.92, the discs end at radius 23 and the pointer runs from 6 to 20.
constexpr float ringMiddle = 28.1f;
// 14 lies within the pointer's 6 to 20, as ringMiddle lies within the ring, so neither probe
// touches an edge.
constexpr float pointerMiddle = 14.0f;
// Angles follow getPointOnCircumference: 0 points straight up and positive angles turn clockwise,
// so these are the lower-left and lower-right ends of the travel.
constexpr float lowerLeft = -2.355f;
constexpr float lowerRight = 2.355f;

struct KnobCase
{
    bool bipolar;
    double value;
    // Ring angles where the opaque value arc must show, and where only the translucent track may
    // show.
    std::vector<float> anglesWithArc;
    std::vector<float> anglesWithTrackOnly;
    // Where the pointer must point for this value.
    float pointerAngle;
};

void PrintTo (const KnobCase& c, std::ostream* out)
{
    *out << (c.bipolar ? "bipolar" : "normal") << " knob at " << c.value;
}

class ZylKnobGeometry : public ::testing::TestWithParam<KnobCase>
{
};

juce::Point<float> pointAt (float radius, float angle)
{
    // The centre of the 88 x 100 knob.
    return juce::Point<float> (44.0f, 50.0f).getPointOnCircumference (radius, angle);
}

TEST_P (ZylKnobGeometry, DrawsTheArcAndPointerForTheValue)
{
    const auto& c = GetParam();
    // An empty name gives no caption label, as the naming test below checks.
    ZylKnobComponent knob ({});
    knob.isBipolar = c.bipolar;
    knob.setRange (0.0, 1.0);
    knob.setValue (c.value, juce::dontSendNotification);
    knob.setBounds (0, 0, 88, 100);

    const auto image = render (knob);

    // The track alone is the knob colour at alpha 0x4c; the value arc over it is opaque.
    for (const auto angle : c.anglesWithArc)
        EXPECT_EQ (pixelAt (image, pointAt (ringMiddle, angle)).getARGB(), 0xff88ffffu) << "arc at " << angle;

    for (const auto angle : c.anglesWithTrackOnly)
    {
        const auto pixel = pixelAt (image, pointAt (ringMiddle, angle));
        // Colours at low alpha are stored premultiplied, so red comes back within a step or two.
        EXPECT_NEAR (pixel.getAlpha(), 0x4c, 2) << "track at " << angle;
        EXPECT_NEAR (pixel.getRed(), 0x88, 3) << "track at " << angle;
        EXPECT_EQ (pixel.getGreen(), 0xff) << "track at " << angle;
        EXPECT_EQ (pixel.getBlue(), 0xff) << "track at " << angle;
    }

    const auto pointer = pixelAt (image, pointAt (pointerMiddle, c.pointerAngle));
    // The point opposite the pointer lies on the light disc, so a dark pixel there would mean a
    // misplaced pointer.
    const auto opposite = pixelAt (image, pointAt (pointerMiddle, c.pointerAngle + juce::MathConstants<float>::pi));
    EXPECT_EQ (pointer.getARGB(), 0xff0c0c0cu);
    EXPECT_GT (opposite.getBrightness(), 0.5f);

    // The dot sits at the pointer's angle just outside the discs, on the arc's ring.
    EXPECT_EQ (pixelAt (image, pointAt (28.42f, c.pointerAngle)).getARGB(), 0xff88ffffu);
}

// A normal knob's arc grows from the lower left to the value. A bipolar knob's arc grows from the
// top, leftwards below 0.5 and rightwards above it, and shows no arc at 0.5.
INSTANTIATE_TEST_SUITE_P (
    Values, ZylKnobGeometry,
    ::testing::Values (KnobCase { false, 0.0, {}, { -1.8f, -0.5f, 0.0f, 0.5f, 1.8f }, lowerLeft },
                       KnobCase { false, 0.5, { -1.8f, -0.5f }, { 0.5f, 1.8f }, 0.0f },
                       KnobCase { false, 1.0, { -1.8f, -0.5f, 0.0f, 0.5f, 1.8f }, {}, lowerRight },
                       KnobCase { true, 0.5, {}, { -1.8f, -0.5f, 0.5f, 1.8f }, 0.0f },
                       KnobCase { true, 0.0, { -1.8f, -0.5f }, { 0.5f, 1.8f }, lowerLeft },
                       KnobCase { true, 1.0, { 0.5f, 1.8f }, { -1.8f, -0.5f }, lowerRight }));

TEST (ZylKnobComponent, IsARotaryDragKnobWithAnEditableValueBoxAboveThatPaintsFromACachedImage)
{
    ZylKnobComponent knob ({});

    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::TextBoxAbove);
    EXPECT_TRUE (knob.isTextBoxEditable());
    // A non-null cached image means painting goes through a cached copy of the knob.
    EXPECT_NE (knob.getCachedComponentImage(), nullptr);
    EXPECT_FALSE (knob.isBipolar);
}

TEST (ZylKnobComponent, ShowsANameAlongTheBottomOnlyWhenGivenOne)
{
    ZylKnobComponent unnamed ({});
    ZylKnobComponent named ("DRIVE");
    named.setBounds (0, 0, 88, 100);

    // A name adds exactly one child, the caption label, placed last.
    ASSERT_EQ (named.getNumChildComponents(), unnamed.getNumChildComponents() + 1);

    const auto* caption = dynamic_cast<juce::Label*> (named.getChildComponent (named.getNumChildComponents() - 1));
    ASSERT_NE (caption, nullptr);
    EXPECT_EQ (caption->getText(), "DRIVE");
    EXPECT_TRUE (caption->isVisible());
    // The caption fills the bottom 23 pixels of the 100-pixel knob.
    EXPECT_EQ (caption->getBounds(), juce::Rectangle<int> (0, 77, 88, 23));
}

// Meters: ground 0xff232323, track 0xff353535, bar 0xff999999.
constexpr juce::uint32 ground = 0xff232323;
constexpr juce::uint32 track = 0xff353535;
constexpr juce::uint32 bar = 0xff999999;

// One letter per pixel along a column or a row: g ground, t track, b bar.
std::string lettersAlong (const juce::Image& image, juce::Point<int> start, juce::Point<int> step, int count)
{
    std::string letters;

    // count-- > 0 runs exactly count steps, visiting start first.
    for (auto pixel = start; count-- > 0; pixel += step)
    {
        const auto argb = image.getPixelAt (pixel.x, pixel.y).getARGB();
        // Any colour other than the three becomes '?', so an antialiased or wrong pixel makes the
        // string comparison fail visibly.
        letters += argb == ground ? 'g' : argb == track ? 't'
                                      : argb == bar     ? 'b'
                                                        : '?';
    }

    return letters;
}

std::string columnAt (const juce::Image& image, int x) { return lettersAlong (image, { x, 0 }, { 0, 1 }, image.getHeight()); }

std::string rowAt (const juce::Image& image, int y) { return lettersAlong (image, { 0, y }, { 1, 0 }, image.getWidth()); }

juce::Image renderMeter (bool stereo, int width, int height, float level, float secondLevel)
{
    // The levels are public fields, set directly before the single render.
    ZylMeterComponent meter (stereo);
    meter.meterLevel = level;
    meter.meterSecondLevel = secondLevel;
    meter.setBounds (0, 0, width, height);
    return render (meter);
}

TEST (ZylMeterComponent, StereoRowsLeaveATwoPixelGapAndAnOddHeightsLastRowAsGround)
{
    const auto even = renderMeter (true, 10, 24, 1.0f, 0.0f);
    // 24 rows split into two 11-row bars and a 2-row gap; level fills the top bar and secondLevel
    // the bottom one.
    EXPECT_EQ (columnAt (even, 0), std::string (11, 'b') + "gg" + std::string (11, 't'));

    const auto odd = renderMeter (true, 10, 25, 0.0f, 1.0f);
    // With 25 rows the bars stay 11 rows each, and the leftover bottom row is ground.
    EXPECT_EQ (columnAt (odd, 9), std::string (11, 't') + "gg" + std::string (11, 'b') + "g");
}

TEST (ZylMeterComponent, AMonoBarTakesTheFullHeight)
{
    // In mono secondLevel 1.0 has no visible effect; level 0.5 fills 32 of 64 columns on every
    // row.
    const auto image = renderMeter (false, 64, 4, 0.5f, 1.0f);

    for (int y = 0; y < 4; ++y)
        EXPECT_EQ (rowAt (image, y), std::string (32, 'b') + std::string (32, 't'));
}

struct LevelCase
{
    float level;
    std::string firstRow;
};

void PrintTo (const LevelCase& c, std::ostream* out)
{
    *out << "level " << c.level;
}

class ZylMeterLevels : public ::testing::TestWithParam<LevelCase>
{
};

TEST_P (ZylMeterLevels, DrawTheBarWithoutClampingInsideTheComponent)
{
    const auto image = renderMeter (true, 10, 24, GetParam().level, 0.0f);

    // Row 0 lies in the top bar and row 13 in the bottom bar, whose level is 0 here.
    EXPECT_EQ (rowAt (image, 0), GetParam().firstRow);
    EXPECT_EQ (rowAt (image, 13), std::string (10, 't'));
}

// On 10 pixels, 0.39 gives 3.9 and draws three, so the width is not rounded up. Levels above 1,
// even infinity, fill the row exactly, and negative or NaN levels draw nothing.
INSTANTIATE_TEST_SUITE_P (
    Levels, ZylMeterLevels,
    ::testing::Values (LevelCase { 0.0f, "tttttttttt" },
                       LevelCase { 0.39f, "bbbttttttt" },
                       LevelCase { 1.0f, "bbbbbbbbbb" },
                       LevelCase { 1.7f, "bbbbbbbbbb" },
                       LevelCase { 1.0e30f, "bbbbbbbbbb" },
                       LevelCase { std::numeric_limits<float>::infinity(), "bbbbbbbbbb" },
                       LevelCase { -0.5f, "tttttttttt" },
                       LevelCase { std::numeric_limits<float>::quiet_NaN(), "tttttttttt" }));

TEST (ZylMeterComponent, IsOpaqueSoRepaintsSkipWhatLiesBehind)
{
    // Because the component is opaque, a repaint skips everything behind it, so the meter must
    // paint every pixel, ground included.
    EXPECT_TRUE (ZylMeterComponent (true).isOpaque());
    EXPECT_TRUE (ZylMeterComponent (false).isOpaque());
}
} // namespace
