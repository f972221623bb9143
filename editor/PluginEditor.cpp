// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
// The look and feels of the editors alive in this process, oldest first. The process-wide default
// look and feel must always be one of these or the framework's own, never one that is gone.
// Message thread only.
juce::Array<juce::LookAndFeel*>& liveEditorLookAndFeels()
{
    static juce::Array<juce::LookAndFeel*> lookAndFeels;
    return lookAndFeels;
}

// Whether a size keeps to the rule: within the limits and at the ratio, give or take the pixel that
// rounding one side or the other to whole pixels leaves (hosts and the corner round differently).
bool keepsToTheSizeRule (const juce::ComponentBoundsConstrainer& rule, int width, int height)
{
    const auto ratio = rule.getFixedAspectRatio();

    return width >= rule.getMinimumWidth() && width <= rule.getMaximumWidth()
           && height >= rule.getMinimumHeight() && height <= rule.getMaximumHeight()
           && (ratio <= 0.0 || std::abs ((double) height - (double) width / ratio) < 1.0);
}

// The size the rule makes of a host's offer: the largest at the ratio that the offer holds (its
// sides rounded to whole pixels, as the VST3 and CLAP hosts' answers are), kept within the limits.
// Taking the offer's width alone would give a window taller than the host's.
juce::Rectangle<int> sizeByTheRule (juce::ComponentBoundsConstrainer& rule, juce::Rectangle<int> size)
{
    const auto ratio = rule.getFixedAspectRatio();

    if (ratio > 0.0 && (double) size.getHeight() * ratio < (double) size.getWidth())
        size.setWidth (juce::roundToInt ((double) size.getHeight() * ratio));

    rule.checkBounds (size, size, {}, false, false, false, true);
    return size;
}
} // namespace

ZylAudioProcessorEditor::ZylAudioProcessorEditor (ZylAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit), audioProcessor (processorToEdit)
{
    installLookAndFeel();

    subComponent = std::make_unique<SubComponent> (audioProcessor, editorLookAndFeel, this);
    subComponent->setBounds (0, 0, designWidth, designHeight);

    const float scale = readStoredScale();
    setSize (sizeAtScale (designWidth, scale), sizeAtScale (designHeight, scale));

    addAndMakeVisible (*subComponent);
    setResizable (true, true);

    // Limits and ratio govern later resizes only; the size above stays as it is.
    auto* sizeRule = getConstrainer();
    sizeRule->setSizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    sizeRule->setFixedAspectRatio (aspectRatio);
}

ZylAudioProcessorEditor::~ZylAudioProcessorEditor()
{
    // The page goes first, while the look and feel its buttons draw with is still there; only then is
    // the process-wide default handed on.
    subComponent.reset();
    handOverLookAndFeel();
}

void ZylAudioProcessorEditor::installLookAndFeel()
{
    liveEditorLookAndFeels().add (&editorLookAndFeel);
    juce::Desktop::getInstance().setDefaultLookAndFeel (&editorLookAndFeel);

    // Faces found while another look and feel was the default would otherwise stay in the framework's
    // cache and stand in for the editor's own.
    juce::Typeface::clearTypefaceCache();
}

void ZylAudioProcessorEditor::handOverLookAndFeel()
{
    auto& live = liveEditorLookAndFeels();
    live.removeFirstMatchingValue (&editorLookAndFeel);

    // Another open editor keeps the plug-in's look; with none left, the framework's default serves.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &editorLookAndFeel)
        juce::Desktop::getInstance().setDefaultLookAndFeel (live.isEmpty() ? nullptr : live.getLast());
}

void ZylAudioProcessorEditor::paint (juce::Graphics&) {}

void ZylAudioProcessorEditor::resized()
{
    // A host's client may hand over the size of the host's window just as it is (the VST2 client
    // does), ratio and limits aside. The editor then takes the size the rule makes of it, which runs
    // this again at that size; the client tells the host the size the editor took.
    if (auto& rule = *getConstrainer(); ! keepsToTheSizeRule (rule, getWidth(), getHeight()))
    {
        const auto ruled = sizeByTheRule (rule, getLocalBounds());
        setSize (ruled.getWidth(), ruled.getHeight());
        return;
    }

    const float scale = (float) getWidth() / (float) designWidth;

    if (scale >= minimumScale)
        storeScale (scale);

    subComponent->setTransform (juce::AffineTransform::scale (scale));
}

float ZylAudioProcessorEditor::openingScale (double storedScale)
{
    // Bounded while still in double precision: a value beyond the float range must not be converted.
    if (! (storedScale >= (double) minimumScale))
        return minimumScale;

    return (float) juce::jmin (storedScale, (double) maximumScale);
}

int ZylAudioProcessorEditor::sizeAtScale (int designSize, float scale)
{
    // A stored scale is the float nearest to width / 602, which often lies a hair below it; the small
    // allowance keeps such an editor from reopening a pixel narrower than it was left.
    return (int) ((double) designSize * (double) scale + 1.0e-3);
}

float ZylAudioProcessorEditor::readStoredScale() const
{
    // Every plug-in instance in the process keeps its own copy of the settings, so the scale another
    // one's editor stored since this one started is only in the file.
    auto& settingsObject = *audioProcessor.properties;
    return openingScale (settingsObject.readStoredDouble (settingsObject.scaleProperty, settingsObject.defaultScale));
}

void ZylAudioProcessorEditor::storeScale (float scale)
{
    // A failed save is of no consequence to the open window; the scale still applies to it.
    auto& settingsObject = *audioProcessor.properties;
    settingsObject.storeValue (settingsObject.scaleProperty, (double) scale);
}
