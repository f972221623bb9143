// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One filter chip of the preset browser: a soundbank or a tag that a click selects or deselects.
// Every click is reported as an (asynchronous) change message to the browser panel.
class FilterComponent : public juce::Component,
                        public juce::ChangeBroadcaster
{
public:
    // Labels this long or longer are shown as "..." and their last shownTailLength characters.
    static constexpr int firstShortenedLength = 29;
    static constexpr int shownTailLength = 28;

    FilterComponent (const juce::String& key, const juce::String& label, float scaling);
    ~FilterComponent() override;

    // New font for the scale; the chip keeps its position and takes the size that fits its label.
    void setScaling (float scaling);

    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    static juce::String shortenLabel (const juce::String& label);

    juce::String filterKey;
    juce::String filterLabel;
    bool isSelected = false;
    juce::Font chipFont;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterComponent)
};
