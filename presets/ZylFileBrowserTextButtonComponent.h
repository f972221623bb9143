// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The browser's flat text button. A click turns it on for 200 ms (the click flash): the framework
// flips the toggle state at a click, clicked() sets it on whichever way it flipped, and the timer
// turns it off again. Handlers that act only while the button is on thus act once per click.
class ZylFileBrowserTextButtonComponent : public juce::Button,
                                          public juce::Timer
{
public:
    ZylFileBrowserTextButtonComponent();
    ~ZylFileBrowserTextButtonComponent() override;

    // Called once by the owner before the button is shown.
    void setupButton (const juce::String& caption, float scale, bool shouldFlashOnClick);
    void setButtonScale (float scale);

    using juce::Button::clicked;
    void clicked() override;
    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;
    void timerCallback() override;

    // The caption's font: bold, 22 x the scale high, or smaller so that the whole caption fits this width.
    juce::Font captionFont (int captionWidth) const;

    // The button's width that shows the caption whole at its full height, the insets included.
    int widthForWholeCaption() const;

    // The distance from one row of a caption to the next, in this font: a caption's lines ("\n")
    // are drawn as rows one under the other.
    static float rowStep (const juce::Font& font);

    static constexpr int flashMilliseconds = 200;
    // Room left free on both sides of the caption.
    static constexpr int captionInset = 4;

    bool flashOnClick = false;
    juce::String buttonText;
    float buttonScale = 1.0f;

private:
    juce::uint32 flashEnd = 0;

    float widestRowWidth (const juce::Font& font) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZylFileBrowserTextButtonComponent)
};
