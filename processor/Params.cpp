// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/Params.h"

#include "engine/ConverterRate.h"

#include <atomic>
#include <cmath>
#include <memory>

namespace
{
juce::String twoDecimals (float value, const char* unit = "")
{
    return juce::String (value, 2) + unit;
}

// The knob's 0 to 1 spans -96 to +48 dB. The default of two thirds gives 0.6666667 * 144 - 96,
// about 0.00005, shown as "0.00 dB"; typing "0" gives back 96 / 144.
juce::String decibelsFromGainKnob (float v) { return twoDecimals (v * 144.0f - 96.0f, " dB"); }
float gainKnobFromDecibels (const juce::String& t) { return (t.getFloatValue() + 96.0f) / 144.0f; }

// 0 to 1 spans -12 to +12 dB, so 0.5 shows "0.00 dB" and typing "6" gives 0.75.
juce::String decibelsFromShelfKnob (float v) { return twoDecimals (((v + v) - 1.0f) * 12.0f, " dB"); }
float shelfKnobFromDecibels (const juce::String& t) { return (t.getFloatValue() + 12.0f) / 24.0f; }

juce::String percent (float v) { return twoDecimals (v * 100.0f, " %"); }
float fromPercent (const juce::String& t) { return t.getFloatValue() / 100.0f; }

juce::String plain (float v) { return twoDecimals (v); }

juce::String sampleRateText (float v)
{
    // The rate is floored to whole hertz, so the text can be a little below the rate that is set.
    return juce::String ((int) std::floor (ConverterRate::hertzFor (v))) + " Hz";
}

// Dividing by half a hertz less than the span makes every displayed rate survive being typed back in.
float sampleRateFromText (const juce::String& t)
{
    return (float) ((t.getDoubleValue() - ConverterRate::lowestHz) / (ConverterRate::spanHz - 0.5));
}

// 0 to 1 spans 4 to 16 bits, floored: 1.0 shows "16", 0.5 shows "10", and typing "10" gives back
// 0.5.
juce::String bitsText (float v) { return juce::String ((int) std::floor (v * 12.0f + 4.0f)); }
float bitsFromText (const juce::String& t) { return (t.getFloatValue() - 4.0f) / 12.0f; }
} // namespace

Params::Params (juce::AudioProcessor& processor)
    : undoManager (100, 100)
{
    // The tree state is given the undo manager from the start, so parameter changes can be
    // recorded; its state tree is assigned only once every parameter has been added.
    treeState = std::make_unique<juce::AudioProcessorValueTreeState> (processor, &undoManager);
    createParameters();
    treeState->state = juce::ValueTree ("My Value Tree");
    // Made last, since it needs both the finished tree state and the undo manager.
    undoSteps = std::make_unique<UndoStepGrouper> (*treeState, undoManager);
}

void Params::createParameters()
{
    // The default for both gain knobs, which the gain text shows as 0 dB.
    const float twoThirds = 0.6666667f;

    setupParam (volumeId, "Volume", 1.0f, twoThirds, decibelsFromGainKnob, gainKnobFromDecibels, false);
    setupParam (samplerateId, "Sample Rate", 1.0f, 1.0f, sampleRateText, sampleRateFromText, false);
    setupParam (
        recordingvolumeId, "Bit Scale", 1.0f, 1.0f, [] (float v) { return "x " + twoDecimals (v); }, {}, false);
    setupParam (mulawId, "Mu Law Enabled", 1.0f, 0.0f, {}, {}, false);
    setupParam (mulawdeltamodeId, "Mu Law Delta Mode", 1.0f, 0.0f, {}, {}, false);
    setupParam (bitsId, "Bits", 1.0f, 1.0f, bitsText, bitsFromText, false);
    setupParam (biasId, "Bias", 1.0f, 1.0f, plain, {}, false);
    // The only parameter whose range is not 0 to 1; it runs 0 to 3 and stays continuous, like
    // every other.
    setupParam (reconstructionmodeId, "Reconstruction Mode", 3.0f, 0.0f, {}, {}, false);
    // The two filter parameters are the only ones flagged as meta parameters.
    setupParam (recosntructionfilter1Id, "Reconstruction Filter 1", 1.0f, 0.0f, {}, {}, true);
    setupParam (recosntructionfilter2Id, "Reconstruction Filter 2", 1.0f, 0.0f, {}, {}, true);
    setupParam (jitterId, "Jitter", 1.0f, 0.0f, plain, {}, false);
    setupParam (hissId, "Hiss", 1.0f, 0.5f, decibelsFromShelfKnob, shelfKnobFromDecibels, false);
    setupParam (lowId, "Low", 1.0f, 0.5f, decibelsFromShelfKnob, shelfKnobFromDecibels, false);
    setupParam (driveId, "Drive", 1.0f, 0.0f, plain, {}, false);
    setupParam (driveinId, "Input Drive", 1.0f, twoThirds, decibelsFromGainKnob, gainKnobFromDecibels, false);
    setupParam (drywetId, "Dry / Wet", 1.0f, 1.0f, percent, fromPercent, false);
    setupParam (enableEqId, "EQ On", 1.0f, 1.0f, {}, {}, false);
    setupParam (stereojitterId, "Stereo Jitter", 1.0f, 0.0f, plain, {}, false);
    setupParam (adcQualityId, "ADC Quality", 1.0f, 1.0f, percent, fromPercent, false);
    // A percent text is shown, but no text-to-value function is given here.
    setupParam (oversamplingEnabledId, "Oversampling Enabled", 1.0f, 1.0f, percent, {}, false);
    setupParam (ditherenabledId, "Dither Enabled", 1.0f, 0.0f, {}, {}, false);
}

void Params::setupParam (const juce::String& id, const juce::String& name, float maximum, float defaultValue,
                         ValueToText valueToText, TextToValue textToValue, bool isMeta)
{
    // Every parameter gets the same attributes: an empty label, automatable, continuous, not
    // boolean, generic category.
    auto attributes = juce::AudioProcessorValueTreeStateParameterAttributes()
                          .withLabel ("")
                          .withMeta (isMeta)
                          .withAutomatable (true)
                          .withDiscrete (false)
                          .withBoolean (false)
                          .withCategory (juce::AudioProcessorParameter::genericParameter);

    if (valueToText)
        attributes = attributes.withStringFromValueFunction ([f = std::move (valueToText)] (float v, int) { return f (v); });

    if (textToValue)
        attributes = attributes.withValueFromStringFunction (std::move (textToValue));

    // A host may hand over a NaN normalised value, which the framework would store as it is and pass
    // on to the engine, the host state and every later text. Such a value leaves the parameter as it
    // was. Everything else follows the framework's own linear mapping and range limits exactly.
    auto heldBy = std::make_shared<std::atomic<const juce::AudioParameterFloat*>> (nullptr);
    const juce::NormalisableRange<float> range (
        0.0f, maximum,
        [] (float start, float end, float proportion) { return start + (end - start) * proportion; },
        [] (float start, float end, float v) { return (v - start) / (end - start); },
        [heldBy] (float start, float end, float v) {
            if (std::isnan (v))
            {
                const auto* parameter = heldBy->load();
                // Before the slot is filled, for instance while the parameter itself is being
                // constructed, a NaN falls back to the range start.
                return parameter != nullptr ? parameter->get() : start;
            }

            // Clamps to the range: with a maximum of 3, 4 gives 3 and -1 gives 0; a range whose
            // end is not above its start always gives its start.
            return (v <= start || end <= start) ? start : (v >= end ? end : v);
        });

    auto parameter = std::make_unique<juce::AudioProcessorValueTreeState::Parameter> (
        juce::ParameterID { id, 0 }, name, range, defaultValue, attributes);
    // Stored before the tree state takes ownership, while the pointer is still at hand.
    heldBy->store (parameter.get());

    // The map keeps a raw pointer for lookup by id; the tree state owns the parameter.
    parameterMap.set (id, treeState->createAndAddParameter (std::move (parameter)));
}

float Params::getValue (const juce::String& id)
{
    // Returns the normalised 0 to 1 value, not the value in the parameter's own range.
    return parameterMap[id]->getValue();
}
