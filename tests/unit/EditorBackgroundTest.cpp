// SPDX-License-Identifier: GPL-3.0-or-later
#include "BinaryData.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

namespace
{
// The background as the editor page makes it: parsed SVG, stretched over the 602 x 472 page.
juce::Image renderBackground()
{
    // A parse failure is recorded but not fatal; the image then stays blank and every probe fails
    // on alpha instead of the test crashing.
    const auto svg = juce::parseXML (juce::String::fromUTF8 (BinaryData::background_svg, BinaryData::background_svgSize));
    EXPECT_NE (svg, nullptr);
    // true clears the image to transparent, so anything the SVG leaves undrawn shows up as alpha
    // 0.
    juce::Image image (juce::Image::ARGB, 602, 472, true);

    if (svg != nullptr)
        if (const auto drawable = juce::Drawable::createFromSVG (*svg))
        {
            // The SVG's own bounds must equal the page so stretchToFit draws it unscaled and the
            // probe coordinates land where intended.
            EXPECT_EQ (drawable->getDrawableBounds(), juce::Rectangle<float> (602.0f, 472.0f));
            juce::Graphics g (image);
            drawable->drawWithin (g, { 0.0f, 0.0f, 602.0f, 472.0f }, juce::RectanglePlacement::stretchToFit, 1.0f);
        }

    return image;
}

struct Probe
{
    const char* place;
    int x, y;
    juce::uint32 argb;
};

TEST (EditorBackground, ShowsGroundBandsPanelsTabsAndTheShelfStrip)
{
    const auto image = renderBackground();
    // The strip is drawn at half alpha over the panel colour, so the expected pixel is built by
    // the same blend.
    const auto halfStrip = juce::Colour (0xff182023).overlaidWith (juce::Colour (0xff617d8c).withAlpha (0.5f));

    const Probe probes[] = {
        { "ground left of the panels", 6, 250, 0xff0078ad },
        { "ground between the panels", 300, 203, 0xff0078ad },
        { "ground at a panel's rounded corner", 16, 45, 0xff0078ad },
        { "top band", 300, 20, 0xff182023 },
        { "bottom band", 100, 460, 0xff182023 },
        { "recording panel", 150, 150, 0xff182023 },
        { "reconstruction panel", 150, 340, 0xff182023 },
        { "output panel", 580, 400, 0xff182023 },
        { "recording tab", 20, 78, 0xff861700 },
        { "reconstruction tab", 575, 240, 0xff00496f },
        { "strip behind the shelf knobs", 296, 350, halfStrip.getARGB() },
    };

    for (const auto& probe : probes)
    {
        const auto pixel = image.getPixelAt (probe.x, probe.y);
        const juce::Colour expected (probe.argb);
        // Each channel may be off by one step from blending rounding, but every probe must be
        // fully opaque.
        EXPECT_NEAR (pixel.getRed(), expected.getRed(), 1) << probe.place;
        EXPECT_NEAR (pixel.getGreen(), expected.getGreen(), 1) << probe.place;
        EXPECT_NEAR (pixel.getBlue(), expected.getBlue(), 1) << probe.place;
        EXPECT_EQ (pixel.getAlpha(), 0xff) << probe.place;
    }
}

// The lettering left of the output meter and the section names in the tabs are light grey strokes.
TEST (EditorBackground, CarriesLightGreyLetteringInTheOutputPanelAndTheTabs)
{
    const auto image = renderBackground();

    // Counts pixels whose brightness exceeds 0.6 in the given rectangle, right and bottom edges
    // excluded.
    const auto countLightPixels = [&image] (juce::Rectangle<int> area) {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += image.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;

        return count;
    };

    EXPECT_GT (countLightPixels ({ 30, 375, 310, 47 }), 500);
    // The region x 345 to 566, y 388 to 411 must hold no light pixel at all, so the lettering
    // never reaches it.
    EXPECT_EQ (countLightPixels ({ 345, 388, 222, 24 }), 0);
    // This area and the next contain the tab probes at (20, 78) and (575, 240), where the section
    // names sit.
    EXPECT_GT (countLightPixels ({ 15, 44, 258, 38 }), 100);
    EXPECT_GT (countLightPixels ({ 331, 207, 258, 38 }), 100);
}
} // namespace
