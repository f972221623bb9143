// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "tests/unit/MessagePump.h"

#include <gtest/gtest.h>

#include <memory>

// A processor whose user settings start without a stored editor scale, and editors opened on it
// directly, as a plug-in client opens them.
class EditorTest : public ::testing::Test
{
protected:
    EditorTest()
    {
        settings().removeValue (processor.properties->scaleProperty);
        settings().saveIfNeeded();
        processor.setRateAndBufferSizeDetails (48000.0, 256);
        processor.prepareToPlay (48000.0, 256);
    }

    std::unique_ptr<ZylAudioProcessorEditor> openEditor()
    {
        return std::make_unique<ZylAudioProcessorEditor> (processor);
    }

    juce::PropertiesFile& settings() { return *processor.properties->applicationProperties.getUserSettings(); }

    // What the settings file on disk holds under "scale", read by a settings object of its own.
    juce::String savedScale()
    {
        juce::PropertiesFile reread (settings().getFile(), processor.properties->settingsOptions);
        return reread.getValue ("scale", "<missing>");
    }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        return *processor.params->treeState->getParameter (id);
    }

    // Runs a block of a quiet stereo sine through the processor, so the engine's meters move.
    void processQuietSignal (int blocks = 1)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;

        for (int block = 0; block < blocks; ++block)
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const auto value = 0.25f * std::sin ((float) (block * 256 + i) * 0.05f);
                buffer.setSample (0, i, value);
                buffer.setSample (1, i, -value);
            }

            processor.processBlock (buffer, midi);
        }
    }

    ZylAudioProcessor processor;
};
