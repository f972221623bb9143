// SPDX-License-Identifier: GPL-3.0-or-later
// The embedded factory bank: its fourteen presets, their order, and every stored value being the
// float nearest to the bank's table figure, written the way preset files write values.
#include "processor/PluginProcessor.h"
#include "tests/unit/ScopedTestHome.h"
#include "tests/unit/VersionOnePresets.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

namespace
{
// The path and name one preset of the bank must carry; entry i is checked against the bank's i-th
// child element and against figure i of every row in rows.
struct FactoryPreset
{
    const char* path;
    const char* name;
};

// The order here is the bank's order: index 10, for example, is "S1000", so figures[10] in each
// row belongs to it.
const FactoryPreset presets[] = {
    { "ZYL/Extreme/Extreme Lo Fi.zylkrin", "Extreme Lo Fi" },
    { "ZYL/Extreme/Driver Soft.zylkrin", "Driver Soft" },
    { "ZYL/Extreme/Jitter Panic.zylkrin", "Jitter Panic" },
    { "ZYL/Gentle/8Bit22050Hz.zylkrin", "8Bit22050Hz" },
    { "ZYL/Gentle/AM6070 Drive II.zylkrin", "AM6070 Drive II" },
    { "ZYL/Gentle/AM6070 Dust.zylkrin", "AM6070 Dust" },
    { "ZYL/Gentle/Drive Only.zylkrin", "Drive Only" },
    { "ZYL/Gentle/EMU II Extreme.zylkrin", "EMU II Extreme" },
    { "ZYL/Gentle/EMU II.zylkrin", "EMU II" },
    { "ZYL/Gentle/AM6070 Drive.zylkrin", "AM6070 Drive" },
    { "ZYL/Gentle/S1000.zylkrin", "S1000" },
    { "ZYL/Gentle/Drive Medium.zylkrin", "Drive Medium" },
    { "ZYL/Gentle/Drive Gentle.zylkrin", "Drive Gentle" },
    { "ZYL/Gentle/Default.zylkrin", "Default" },
};

// One parameter's table figures, one for each preset, standing at the same indices as the presets
// array.
struct ParameterRow
{
    const char* id;
    double figures[14];
};

// The row order is the attribute order the bank must keep: row k is the name expected at attribute
// k + 2. The ids are compared as written, letter for letter.
const ParameterRow rows[] = {
    { "volume", { 0.6733594, 0.7058049, 0.6244765, 0.6358185, 0.5997396, 0.6358185, 0.6944925, 0.683845, 0.683845, 0.5654359, 0.6592631, 0.5997396, 0.5926563, 0.6666667 } },
    { "samplerate", { 0.03856888, 0.3482754, 0.5347934, 0.4884086, 1, 0.3693659, 1, 0.6212978, 0.6212978, 0.7524396, 1, 1, 1, 1 } },
    { "recordingvolume", { 0.1883041, 1, 0.5152649, 1, 0.3987239, 0.4714761, 1, 0.7054533, 1, 0.4344238, 1, 1, 1, 1 } },
    { "mulaw", { 0, 1, 1, 0, 1, 1, 0, 1, 1, 1, 0, 0, 0, 0 } },
    { "mulawdeltamode", { 0, 1, 0, 1, 0, 0, 0, 1, 1, 0, 1, 0, 0, 1 } },
    { "bits", { 0.5343052, 1, 1, 0.3761871, 1, 0.3761871, 1, 1, 1, 0.3761871, 1, 1, 1, 1 } },
    { "bias", { 0.8690196, 0.8690196, 0.8690196, 0.7033483, 0.7033483, 0.7033483, 0.7033483, 0.7023922, 0.7612463, 0.7033483, 0.7033483, 0.7033483, 0.7033483, 0.7612463 } },
    { "reconstructionmode", { 0.3333333, 0.1, 0, 0, 0.3333333, 0.3333333, 0.3333333, 0.3333333, 0.3333333, 0.2, 1, 0.1, 0.1, 0.1 } },
    { "recosntructionfilter1", { 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0 } },
    { "recosntructionfilter2", { 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0 } },
    { "jitter", { 0.07823639, 1, 0.3009389, 0, 0, 0.2770614, 0.09664581, 0.9936978, 0.559086, 0.5799165, 0, 0, 0, 0 } },
    { "hiss", { 0.5, 0.5, 0.7779562, 0.8239917, 0.5896354, 0.8239917, 0.5, 0.8391619, 0.6407408, 0.636797, 0.5, 0.5896354, 0.5, 0.5 } },
    { "low", { 0.5, 0.5, 0.3843747, 0.5, 0.6713281, 0.5, 0.6409261, 0.5, 0.5, 0.7603837, 0.5, 0.6713281, 0.5, 0.5 } },
    { "drive", { 0, 1, 0.4872942, 0.1371115, 0.4467448, 0.1371115, 0.865064, 0.736615, 0.2457701, 0.2219867, 0.1237561, 0.4467448, 0, 0 } },
    { "drivein", { 0.6666667, 0.7335112, 0.7290765, 0.7143384, 0.7456771, 0.7143384, 0.6666667, 0.6666667, 0.6666667, 0.7814949, 0.6666667, 0.7456771, 0.7456771, 0.6666667 } },
    { "drywet", { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 } },
    { "enableEq", { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 } },
    { "stereojitter", { 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0 } },
    { "adcQuality", { 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 } },
    { "oversamplingEnabled", { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
};

// Reads the embedded bank as UTF-8 XML; a bank that does not parse gives nullptr, which each test
// asserts against before it reads further.
std::unique_ptr<juce::XmlElement> parseBank()
{
    return juce::parseXML (juce::String::fromUTF8 (BinaryData::factory_zylkrin_zylkrinAll,
                                                   BinaryData::factory_zylkrin_zylkrinAllSize));
}

// Passes the float through an XmlElement attribute as a double, so the result is the framework's
// text for that value and not the table's own digits.
juce::String writtenForm (float value)
{
    juce::XmlElement element ("x");
    element.setAttribute ("v", (double) value);
    return element.getStringAttribute ("v");
}
} // namespace

// Beyond name and path, each preset must be version "1", lack "ditherenabled" and hold exactly one
// "midimap" child, and that child must be empty.
TEST (FactoryBank, HoldsTheFourteenPresetsInOrder)
{
    const auto bank = parseBank();
    ASSERT_NE (bank, nullptr);
    EXPECT_EQ (bank->getTagName(), "programs");
    ASSERT_EQ (bank->getNumChildElements(), 14);

    for (int i = 0; i < 14; ++i)
    {
        const auto* preset = bank->getChildElement (i);
        EXPECT_EQ (preset->getTagName(), "ZYL-Krin");
        EXPECT_EQ (preset->getStringAttribute ("version"), "1");
        EXPECT_EQ (preset->getStringAttribute ("presetName"), presets[i].name);
        EXPECT_EQ (preset->getStringAttribute ("path"), presets[i].path);
        EXPECT_FALSE (preset->hasAttribute ("ditherenabled"));
        ASSERT_EQ (preset->getNumChildElements(), 1);
        EXPECT_EQ (preset->getChildElement (0)->getTagName(), "midimap");
        EXPECT_EQ (preset->getChildElement (0)->getNumChildElements(), 0);
    }
}

TEST (FactoryBank, AttributesStandInParameterOrderBetweenNameAndPath)
{
    const auto bank = parseBank();
    ASSERT_NE (bank, nullptr);

    for (auto* preset : bank->getChildIterator())
    {
        // 23 attributes: "version", "presetName", the 20 rows' ids and "path".
        ASSERT_EQ (preset->getNumAttributes(), 23);
        EXPECT_EQ (preset->getAttributeName (0), "version");
        EXPECT_EQ (preset->getAttributeName (1), "presetName");
        // The offset of 2 skips "version" and "presetName".
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ (preset->getAttributeName (i + 2), rows[i].id);
        EXPECT_EQ (preset->getAttributeName (22), "path");
    }
}

TEST (FactoryBank, EachValueIsTheNearestFloatWrittenAsThePresetWriterWritesIt)
{
    const auto bank = parseBank();
    ASSERT_NE (bank, nullptr);

    for (int i = 0; i < 14; ++i)
    {
        const auto* preset = bank->getChildElement (i);

        for (const auto& row : rows)
        {
            // Casting the table's double gives the float nearest to it. Comparing text rather than
            // parsed numbers means a value written with other digits fails, even if it would read
            // back as the same float.
            const auto nearest = (float) row.figures[i];
            EXPECT_EQ (preset->getStringAttribute (row.id), writtenForm (nearest)) << presets[i].name << " " << row.id;
        }
    }
}

// The factory file is read from the default preset directory under a scoped test home, so it must
// have been put there for this processor; the file's existence is asserted first.
TEST (FactoryBank, LoadingAFactoryPresetAppliesTheVersionOneConversion)
{
    ScopedTestHome home;
    ZylAudioProcessor processor;
    const auto file = juce::File (processor.getDefaultPresetDirectory()).getChildFile ("ZYL/Gentle/S1000.zylkrin");
    ASSERT_TRUE (file.existsAsFile());

    // Set to 1 first, so the 0 expected after loading can only come from the load itself.
    processor.params->parameterMap["ditherenabled"]->setValueNotifyingHost (1.0f);
    processor.loadPreset (file, false);

    // S1000 stores samplerate 1 and reconstructionmode 1. The sample rate must come out as the
    // version-one constant, while reconstructionmode stays 1.
    EXPECT_EQ (processor.params->getValue ("samplerate"), versionOneFullScaleRateLoaded);
    EXPECT_EQ (processor.params->getValue ("reconstructionmode"), 1.0f);
    EXPECT_EQ (processor.params->getValue ("ditherenabled"), 0.0f);
    // The program name is taken from the preset's "presetName" attribute.
    EXPECT_EQ (processor.getProgramNameInternal(), "S1000");
}
