// SPDX-License-Identifier: GPL-3.0-or-later
#include "HostTest.h"

namespace
{
// Positions of Bits and Volume in the parameter list the host reports; both tests index by
// position, so reordering the plug-in's parameters breaks them.
constexpr int bitsIndex = 5;
constexpr int volumeIndex = 0;

class StateTest : public HostTest, public ::testing::WithParamInterface<Deliverable>
{
};

TEST_P (StateTest, SavedStateLoadsBackAndReportsTheParameters)
{
    // An empty settings list saves the plug-in's default state.
    const auto stateFile = saveState (GetParam().path, {});

    ASSERT_TRUE (stateFile.existsAsFile());
    EXPECT_GT (stateFile.getSize(), 0);
    // Reading a name out of the loaded state's list shows the parameters are reported after a
    // load, not only after creation.
    EXPECT_EQ (parameterList (loadState (GetParam().path, stateFile))[bitsIndex]["name"].toString(), "Bits");
}

TEST_P (StateTest, SavedStateRestoresTheParametersSetBeforeSaving)
{
    // Each setting is a "Name=value" pair applied before the save; the values are normalized.
    const auto stateFile = saveState (GetParam().path, { "Bits=0.5", "Volume=0.25" });
    const auto parameters = parameterList (loadState (GetParam().path, stateFile));

    ASSERT_TRUE (parameters.isArray());
    // The tolerance absorbs float rounding through the save and load round trip.
    EXPECT_NEAR ((double) parameters[bitsIndex]["value"], 0.5, 1.0e-6);
    EXPECT_EQ (parameters[bitsIndex]["text"].toString(), "10");
    EXPECT_NEAR ((double) parameters[volumeIndex]["value"], 0.25, 1.0e-6);
    EXPECT_EQ (parameters[volumeIndex]["text"].toString(), "-60.00 dB");
}

// The format string becomes the test-name suffix.
INSTANTIATE_TEST_SUITE_P (Deliverables, StateTest, ::testing::ValuesIn (Deliverable::all()),
                          [] (const auto& paramInfo) { return paramInfo.param.format; });
} // namespace

namespace
{
// Reads the four bytes at offset as a big-endian unsigned value; the caller keeps offset + 4
// inside the block.
juce::uint32 bigEndianAt (const juce::MemoryBlock& block, size_t offset)
{
    return juce::ByteOrder::bigEndianInt (static_cast<const char*> (block.getData()) + offset);
}
} // namespace

// A VST3 build that replaces the VST2 plug-in writes its state as a VST2 bank, so that hosts can open
// sessions saved with the VST2 version: a 'VstW' block with the bypass flag, then an opaque .fxb chunk bank.
TEST_F (HostTest, Vst3StateIsAVst2CompatibleBank)
{
    // The check below guards the assumption that the first deliverable is the VST3 build.
    const auto vst3 = Deliverable::all().front();
    ASSERT_EQ (vst3.format, std::string ("VST3"));

    juce::MemoryBlock document;
    ASSERT_TRUE (saveState (vst3.path, {}).loadFileAsData (document));

    // JUCE's VST3 hosting keeps the component state base64-encoded inside an XML document of its own.
    const auto* bytes = static_cast<const char*> (document.getData());
    // Four magic bytes, then the XML length as little-endian at offset 4, then the XML from offset
    // 8.
    const auto xmlSize = juce::ByteOrder::littleEndianInt (bytes + 4);
    ASSERT_EQ (juce::String (bytes, 4), "VC2!");
    const auto xml = juce::parseXML (juce::String::fromUTF8 (bytes + 8, (int) xmlSize));
    ASSERT_NE (xml, nullptr);
    auto* component = xml->getChildByName ("IComponent");
    ASSERT_NE (component, nullptr);

    juce::MemoryBlock state;
    ASSERT_TRUE (state.fromBase64Encoding (component->getAllSubText()));
    // This rules out a state too short for the VstW block plus the bank header read at fixed
    // offsets below.
    ASSERT_GT (state.getSize(), 180u);

    EXPECT_EQ (bigEndianAt (state, 0), juce::ByteOrder::bigEndianInt ("VstW"));
    // The VstW length at offset 4 counts only what follows its 8-byte header, so a length of 12
    // puts the bank at 20.
    const auto bank = 8 + bigEndianAt (state, 4);
    EXPECT_EQ (bigEndianAt (state, bank + 0), juce::ByteOrder::bigEndianInt ("CcnK"));
    EXPECT_EQ (bigEndianAt (state, bank + 8), juce::ByteOrder::bigEndianInt ("FBCh"));
    EXPECT_EQ (bigEndianAt (state, bank + 16), juce::ByteOrder::bigEndianInt ("krnX"));
    EXPECT_EQ (bigEndianAt (state, bank + 20), 0x00020003u);

    const auto chunkSize = bigEndianAt (state, bank + 156);
    // The chunk size closes the 160-byte bank header, and the chunk must end exactly where the
    // state ends.
    EXPECT_EQ (bank + 160 + chunkSize, state.getSize());
    EXPECT_EQ (juce::String (static_cast<const char*> (state.getData()) + bank + 160, 4), "VC2!");
}
