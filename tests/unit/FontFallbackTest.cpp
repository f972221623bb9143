// SPDX-License-Identifier: GPL-3.0-or-later
// Text in scripts the embedded faces lack, drawn through the editor's look and feel as every text of
// the plug-in is. The tests need a face with Japanese glyphs on the system (the test packages
// install one).
#include "editor/ZylLookAndFeel.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

namespace
{
constexpr float textHeight = 18.0f;

class FontFallbackTest : public ::testing::Test
{
protected:
    FontFallbackTest()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        juce::Typeface::clearTypefaceCache();
    }

    ~FontFallbackTest() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }

    // As the plug-in's components ask for their fonts: by a name the look and feel resolves.
    static juce::Font pluginFont() { return juce::Font ("default", textHeight, juce::Font::plain); }

    // Roboto Medium as it is embedded, with no fallback of any kind.
    static juce::Font robotoAlone()
    {
        return juce::Font (juce::Typeface::createSystemTypefaceFor (BinaryData::RobotoMedium_ttf,
                                                                    (size_t) BinaryData::RobotoMedium_ttfSize))
            .withHeight (textHeight);
    }

    static juce::Image draw (const juce::String& text, const juce::Font& font)
    {
        juce::Image image (juce::Image::RGB, 240, 32, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawSingleLineText (text, 4, 24);
        return image;
    }

    static bool samePixels (const juce::Image& a, const juce::Image& b, int width)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < width; ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }

    static int inkFrom (const juce::Image& image, int left)
    {
        int ink = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = left; x < image.getWidth(); ++x)
                ink += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;

        return ink;
    }

    ZylLookAndFeel lookAndFeel;
};

juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }
} // namespace

TEST_F (FontFallbackTest, TextRobotoCoversIsDrawnByRobotoAlone)
{
    for (const auto* name : { "Plain Name 10", "\xc3\x86r\xc3\xb8 \xc5\x8a \xc7\x85", "a\xe2\x80\x94"
                                                                                      "b \xe2\x82\xac 1/2 (x)" })
        EXPECT_TRUE (samePixels (draw (utf8 (name), pluginFont()), draw (utf8 (name), robotoAlone()), 240)) << name;
}

// Roboto draws every character it lacks as the same empty box; a face of the system draws each as
// itself.
TEST_F (FontFallbackTest, JapaneseAndChineseCharactersAreDrawnAsThemselves)
{
    const juce::StringArray characters { utf8 ("\xe3\x83\x94"), utf8 ("\xe3\x82\xa2"), utf8 ("\xe3\x83\x8e"),
                                         utf8 ("\xe9\x9f\xb3"), utf8 ("\xe8\x89\xb2"), utf8 ("\xe8\xaf\xad") };

    for (int i = 0; i < characters.size(); ++i)
    {
        const auto drawn = draw (characters[i], pluginFont());
        EXPECT_GT (inkFrom (drawn, 0), 10) << characters[i];
        ASSERT_TRUE (samePixels (draw (characters[i], robotoAlone()), draw (characters[0], robotoAlone()), 240))
            << "Roboto has a glyph for " << characters[i] << ", so it cannot show the fallback";

        for (int j = 0; j < i; ++j)
            EXPECT_FALSE (samePixels (drawn, draw (characters[j], pluginFont()), 240))
                << characters[i] << " drawn like " << characters[j];
    }
}

// In a name of both, the Latin part stays as Roboto draws it, and the Japanese part follows it at
// the place Roboto's advance gives, at the size of the text around it.
TEST_F (FontFallbackTest, MixedNamesKeepTheirLatinPartInRoboto)
{
    const auto latin = juce::String ("Pad ");
    const auto name = latin + utf8 ("\xe3\x83\x94\xe3\x82\xa2\xe3\x83\x8e");
    const auto latinWidth = (int) robotoAlone().getStringWidthFloat (latin);

    const auto drawn = draw (name, pluginFont());
    EXPECT_TRUE (samePixels (drawn, draw (latin, robotoAlone()), 4 + latinWidth));
    EXPECT_GT (inkFrom (drawn, 4 + latinWidth), 30);

    // Three Japanese characters about as wide as three capitals, not as wide as a tall face's.
    const auto japaneseWidth = pluginFont().getStringWidthFloat (name) - (float) latinWidth;
    const auto capitalsWidth = robotoAlone().getStringWidthFloat ("MMM");
    EXPECT_GT (japaneseWidth, 0.7f * capitalsWidth);
    EXPECT_LT (japaneseWidth, 1.6f * capitalsWidth);
}

// Emoji: a colour face cannot be drawn by the framework's renderer, so they show in an outline face
// of the system or as Roboto's box; either way the text after them is drawn and placed as usual.
TEST_F (FontFallbackTest, EmojiDoNotBreakTheTextAroundThem)
{
    const auto name = utf8 ("A\xf0\x9f\x98\x80Z");
    const auto font = pluginFont();
    const auto emojiEnd = (int) font.getStringWidthFloat (utf8 ("A\xf0\x9f\x98\x80"));

    EXPECT_GT (emojiEnd, (int) font.getStringWidthFloat ("A"));
    const auto drawn = draw (name, font);
    EXPECT_TRUE (samePixels (drawn, draw ("A", robotoAlone()), 4 + (int) robotoAlone().getStringWidthFloat ("A")));
    EXPECT_GT (inkFrom (drawn, 4 + emojiEnd), 10) << "the Z after the emoji";
}
