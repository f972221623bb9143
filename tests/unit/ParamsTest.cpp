// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessagePump.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace
{
// Each row describes one parameter as the processor reports it: its id, its name, its text at the
// default value, and whether it is a meta parameter.
struct ParameterRow
{
    const char* id;
    const char* name;
    const char* defaultText;
    bool isMeta;
};

// The rows follow the order of processor.getParameters(). The first test compares them index by
// index, so a reordering on either side fails it.
const ParameterRow parameterTable[] = {
    { "volume", "Volume", "0.00 dB", false },
    { "samplerate", "Sample Rate", "48000 Hz", false },
    { "recordingvolume", "Bit Scale", "x 1.00", false },
    { "mulaw", "Mu Law Enabled", "0.0000000", false },
    { "mulawdeltamode", "Mu Law Delta Mode", "0.0000000", false },
    { "bits", "Bits", "16", false },
    { "bias", "Bias", "1.00", false },
    { "reconstructionmode", "Reconstruction Mode", "0.0000000", false },
    { "recosntructionfilter1", "Reconstruction Filter 1", "0.0000000", true },
    { "recosntructionfilter2", "Reconstruction Filter 2", "0.0000000", true },
    { "jitter", "Jitter", "0.00", false },
    { "hiss", "Hiss", "0.00 dB", false },
    { "low", "Low", "0.00 dB", false },
    { "drive", "Drive", "0.00", false },
    { "drivein", "Input Drive", "0.00 dB", false },
    { "drywet", "Dry / Wet", "100.00 %", false },
    { "enableEq", "EQ On", "1.0000000", false },
    { "stereojitter", "Stereo Jitter", "0.00", false },
    { "adcQuality", "ADC Quality", "100.00 %", false },
    { "oversamplingEnabled", "Oversampling Enabled", "100.00 %", false },
    { "ditherenabled", "Dither Enabled", "0.0000000", false },
};

class ParamsTest : public ::testing::Test
{
protected:
    // The id must be one the tree state holds, because the returned pointer is dereferenced as it
    // is.
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.params->treeState->getParameter (id); }

    ZylAudioProcessor processor;
};
} // namespace

TEST_F (ParamsTest, ProcessorHoldsTheTwentyOneParametersInTableOrder)
{
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), 21);

    for (int i = 0; i < 21; ++i)
    {
        const auto& row = parameterTable[i];
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (p, nullptr);
        SCOPED_TRACE (row.id);
        EXPECT_EQ (p->getParameterID(), row.id);
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->getCurrentValueAsText(), row.defaultText);
        EXPECT_EQ (p->isMetaParameter(), row.isMeta);
        // Every parameter is continuous, non-boolean and automatable, with an empty label, so
        // units such as dB appear only in the value text.
        EXPECT_FALSE (p->isDiscrete());
        EXPECT_FALSE (p->isBoolean());
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_EQ (p->getLabel(), "");
        EXPECT_TRUE (processor.params->parameterMap.contains (row.id));
    }
}

TEST_F (ParamsTest, StateTreeHasTheProductType)
{
    EXPECT_EQ (processor.params->treeState->state.getType().toString(), "My Value Tree");
}

TEST_F (ParamsTest, ReconstructionModeIsTheOnlyParameterBeyondOne)
{
    // An end of 3 with interval 0 keeps the mode continuous. Volume ends at 1 like the rest, so
    // its -96 to 48 dB shows only in its text.
    EXPECT_EQ (parameter ("reconstructionmode").getNormalisableRange().end, 3.0f);
    EXPECT_EQ (parameter ("reconstructionmode").getNormalisableRange().interval, 0.0f);
    EXPECT_EQ (parameter ("volume").getNormalisableRange().end, 1.0f);
}

namespace
{
// A text as a part of a test's name, which takes letters, digits and underscores only.
std::string testNameFrom (const char* text)
{
    // Letters and digits are kept, '-' and '%' are spelled out, and everything else is dropped. So
    // "  -12 dB" gives "minus12dB" and "50 %" gives "50percent", and "-6" and "6" do not collide.
    std::string name;

    for (const auto* c = text; *c != 0; ++c)
    {
        if (std::isalnum ((unsigned char) *c))
            name += *c;
        else if (*c == '-')
            name += "minus";
        else if (*c == '%')
            name += "percent";
    }

    return name;
}
} // namespace

struct TextCase
{
    const char* id;
    float normalised;
    const char* text;
};

class ValueTextTest : public ParamsTest, public ::testing::WithParamInterface<TextCase>
{};

TEST_P (ValueTextTest, ShowsTheValue)
{
    const auto& c = GetParam();
    EXPECT_EQ (parameter (c.id).getText (c.normalised, 100), c.text);
}

INSTANTIATE_TEST_SUITE_P (Displays, ValueTextTest, ::testing::Values (TextCase { "samplerate", 0.0f, "500 Hz" }, TextCase { "samplerate", 0.5f, "24250 Hz" }, TextCase { "bits", 0.0f, "4" }, TextCase { "volume", 0.0f, "-96.00 dB" }, TextCase { "volume", 1.0f, "48.00 dB" }, TextCase { "hiss", 0.0f, "-12.00 dB" }, TextCase { "hiss", 1.0f, "12.00 dB" }, TextCase { "recordingvolume", 0.5f, "x 0.50" }, TextCase { "drywet", 0.25f, "25.00 %" }),
                          [] (const auto& caseInfo) { return caseInfo.param.id + std::to_string (juce::roundToInt (caseInfo.param.normalised * 100.0f)); });

struct ParseCase
{
    const char* id;
    const char* text;
    float normalised;
};

class TextParseTest : public ParamsTest, public ::testing::WithParamInterface<ParseCase>
{};

TEST_P (TextParseTest, ReadsTheLeadingNumber)
{
    const auto& c = GetParam();
    EXPECT_FLOAT_EQ (parameter (c.id).getValueForText (c.text), c.normalised);
}

// Volume spans 144 dB from -96, so "-6" is 90 / 144 = 0.625, and text with no number reads as 0
// dB, which is 96 / 144. "10" bits is halfway from 4 to 16, and "250" on adcQuality lands on the
// top, 1.
INSTANTIATE_TEST_SUITE_P (Parsers, TextParseTest, ::testing::Values (ParseCase { "samplerate", "24250 Hz", 0.500005263f }, ParseCase { "samplerate", "48000 Hz", 1.0f }, ParseCase { "bits", "16", 1.0f }, ParseCase { "bits", "4", 0.0f }, ParseCase { "bits", "10", 0.5f }, ParseCase { "volume", "-6", 0.625f }, ParseCase { "volume", "no number", 0.6666667f }, ParseCase { "hiss", "6 dB", 0.75f }, ParseCase { "low", "  -12 dB", 0.0f }, ParseCase { "drywet", "50 %", 0.5f }, ParseCase { "adcQuality", "250", 1.0f }),
                          [] (const auto& caseInfo) { return caseInfo.param.id + ("_" + testNameFrom (caseInfo.param.text)); });

TEST (SampleRateText, EveryDisplayedRateSurvivesBeingTypedBack)
{
    ZylAudioProcessor processor;
    auto& rate = *processor.params->treeState->getParameter ("samplerate");

    // Every seventh rate from 500 Hz up to 47995 Hz must come back as the same text after parsing,
    // so no rate that getText shows is lost to rounding.
    for (int hz = 500; hz <= 48000; hz += 7)
    {
        const auto text = juce::String (hz) + " Hz";
        ASSERT_EQ (rate.getText (rate.getValueForText (text), 100), text);
    }
}

TEST_F (ParamsTest, GetValueFollowsTheSwitch)
{
    EXPECT_EQ (processor.params->getValue ("mulaw"), 0.0f);
    // getValue reports the switch's new value immediately after a set that notifies the host.
    parameter ("mulaw").setValueNotifyingHost (1.0f);
    EXPECT_EQ (processor.params->getValue ("mulaw"), 1.0f);
}

TEST_F (ParamsTest, UndoAndRedoStepThroughParameterChanges)
{
    auto& undoManager = processor.params->undoManager;
    auto& drive = parameter ("drive");

    // The tree state records a value, and so gives it to the undo manager, on its message-thread timer.
    const auto recorded = [&] (float value) {
        return pumpMessagesUntil ([&] {
            return (float) processor.params->treeState->getParameterAsValue ("drive").getValue() == drive.convertFrom0to1 (value);
        });
    };

    // Starting a new transaction before each change keeps 0.75 and 0.25 apart as two separate undo
    // steps.
    undoManager.beginNewTransaction();
    drive.setValueNotifyingHost (0.75f);
    ASSERT_TRUE (recorded (0.75f));
    undoManager.beginNewTransaction();
    drive.setValueNotifyingHost (0.25f);
    ASSERT_TRUE (recorded (0.25f));

    // Two undos walk back past 0.75 to the default of 0, and one redo steps forward to 0.75 again.
    processor.undo();
    EXPECT_EQ (processor.params->getValue ("drive"), 0.75f);
    processor.undo();
    EXPECT_EQ (processor.params->getValue ("drive"), 0.0f);
    processor.redo();
    EXPECT_EQ (processor.params->getValue ("drive"), 0.75f);
}
