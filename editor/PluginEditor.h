// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/SubComponent.h"
#include "editor/ZylLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class ZylAudioProcessor;

// The plug-in's window: the page of a fixed 602 x 472 design scaled as a whole by one transform,
// resizable at that design's aspect ratio. The user's scale lives in the per-user settings file, so
// every editor opens at the size the last one was left at.
class ZylAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit ZylAudioProcessorEditor (ZylAudioProcessor& processorToEdit);
    ~ZylAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int designWidth = 602, designHeight = 472;
    // The smallest width is the first whole pixel whose scale is 0.2 or more, so that the scale stored
    // at that size is never below the smallest scale; its height at the ratio (94.9) may round either way.
    static constexpr int minimumWidth = 121, minimumHeight = 94;
    static constexpr int maximumWidth = 2408, maximumHeight = 1888;
    static constexpr float minimumScale = (float) minimumWidth / (float) designWidth;
    static constexpr float maximumScale = (float) maximumWidth / (float) designWidth;

    // The ratio as the single-precision quotient, so that host and corner resizes agree with it exactly.
    static constexpr double aspectRatio = (double) ((float) designWidth / (float) designHeight);

    // The scale an editor opens at for a stored value: below the minimum (or not a number) gives
    // the minimum; above the maximum size (or infinite) gives the maximum size's scale.
    static float openingScale (double storedScale);

    // The editor's width or height at a scale: whole pixels, truncated.
    static int sizeAtScale (int designSize, float scale);

private:
    float readStoredScale() const;
    void storeScale (float scale);
    void installLookAndFeel();
    void handOverLookAndFeel();

    ZylAudioProcessor& audioProcessor;

    // Declared before the page: the page's buttons draw with it, so it must outlive them.
    ZylLookAndFeel editorLookAndFeel;
    std::unique_ptr<SubComponent> subComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZylAudioProcessorEditor)
};
