// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target over everything that reads presets from elsewhere. The first byte picks the way in:
//   0: the rest is handed to setStateInformation as it is;
//   1: the rest is framed as a host state (magic and length) first, so that the fuzzer reaches the XML;
//   2: the rest is written to a preset file that loadPreset then reads.
// After each input the parameters must lie within 0 to 1, and a failed framework assertion (this build
// logs them) ends the run as a crash, with the input that caused it.
#include "processor/PluginProcessor.h"
#include "processor/PresetFileFormat.h"
#include "tests/unit/ScopedTestHome.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

namespace
{
class AssertionsAbort final : public juce::Logger
{
    void logMessage (const juce::String& message) override
    {
        // The framework's parser takes an element or attribute name that starts with a digit, "-" or
        // "." (as in a damaged file, <-Krin 9x="1"/>) and then asserts, in the element's or the
        // attribute's constructor, that it is no XML name. The readers look only for the names they
        // know, so such an element or attribute is ignored as it should be.
        if (message == "JUCE Assertion failure in juce_XmlElement.cpp:103"
            || message == "JUCE Assertion failure in juce_XmlElement.cpp:72")
            return;

        std::cerr << message << std::endl;

        if (message.startsWith ("JUCE Assertion failure"))
            std::abort();
    }
};

struct FuzzSession
{
    FuzzSession()
    {
        // One load, before the session is complete, makes every kind of object that the loads leave
        // behind in the processor (the undo history's steps). Their framework leak counters are
        // thus made before the session and destroyed after it, so that at exit they count only what
        // the session did not free; made later, they would go first and report the history as leaked.
        presetFile.replaceWithText (R"(<ZYL-Krin version="3" volume="0.5"><midimap><map param="drive" controllernumber="1"/></midimap></ZYL-Krin>)");
        processor->loadPreset (presetFile, false);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    // The settings file and preset folder go to a folder of their own, never the user's; it is
    // declared before the processor so that it outlives it.
    const ScopedTestHome home;
    const juce::File presetFile { home.get().getChildFile ("input.zylkrin") };
    const std::unique_ptr<ZylAudioProcessor> processor { std::make_unique<ZylAudioProcessor>() };
};

FuzzSession& session()
{
    static FuzzSession instance;
    return instance;
}

juce::MemoryBlock asHostState (const uint8_t* data, size_t size)
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) PresetFileFormat::hostStateMagic);
    out.writeInt ((int) size);
    out.write (data, size);
    out.writeByte (0);
    return out.getMemoryBlock();
}

void checkInvariants (ZylAudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        const float value = parameter->getValue();
        if (! (value >= 0.0f && value <= 1.0f))
            std::abort();
    }
}
} // namespace

// libFuzzer's set-up, called once before the first input. The logger is never destroyed, so that it
// outlives every object whose destructor may still assert at exit.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    static auto* const assertionsAbort = new AssertionsAbort();
    juce::Logger::setCurrentLogger (assertionsAbort);
    return 0;
}

// libFuzzer's entry point, called once per input.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    auto& fuzz = session();
    auto& processor = *fuzz.processor;
    const uint8_t* payload = data + 1;
    const size_t payloadSize = size - 1;

    switch (data[0] % 3)
    {
        case 0:
        {
            // A copy of exactly the given size, so that any read beyond it is caught. For an empty
            // payload new[] still hands back a valid pointer, just one that may not be read.
            std::unique_ptr<uint8_t[]> exact (new uint8_t[payloadSize]);
            std::memcpy (exact.get(), payload, payloadSize);
            processor.setStateInformation (exact.get(), (int) payloadSize);
            break;
        }
        case 1:
        {
            const auto state = asHostState (payload, payloadSize);
            processor.setStateInformation (state.getData(), (int) state.getSize());
            break;
        }
        default:
            fuzz.presetFile.replaceWithData (payload, payloadSize);
            processor.loadPreset (fuzz.presetFile, false);
            break;
    }

    checkInvariants (processor);
    return 0;
}
