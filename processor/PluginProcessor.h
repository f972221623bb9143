// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/KrinEngine.h"
#include "processor/ControllerMap.h"
#include "processor/IZylProcessorInterface.h"
#include "processor/LockedString.h"
#include "processor/Params.h"
#include "processor/ZylMidiProcessor.h"
#include "processor/ZylProperties.h"

#include <atomic>
#include <memory>
#include <vector>

// The object the host drives: owns the parameters, the engine and the MIDI state, runs the engine
// sample by sample with controller changes applied at their exact positions, and keeps the current preset.
class ZylAudioProcessor : public juce::AudioProcessor, public IZylProcessorInterface, private juce::Timer
{
public:
    ZylAudioProcessor();
    ~ZylAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    bool loadPreset (juce::String path) override;
    bool savePreset (juce::String path) override;
    juce::String getProgramFullPath() override;
    void setProgramFullPath (juce::String path) override;
    juce::String getProgramNameInternal() override;
    void setProgramNameInternal (juce::String name) override;
    juce::String getDefaultPresetDirectory() override;
    void undo() override;
    void redo() override;

    void processMidiPerSample (int sampleIndex);

    // The user's MIDI LEARN and CLEAR buttons, on the message thread. The controller map is state
    // that no parameter holds, so the host is told of each change to it (a cleared map, an entry
    // learned on the audio thread) as a change of the state.
    void setMidiLearn (bool shouldLearn);
    void clearControllerMap();

    // Preset files and host state. getPresetXml returns a new element that the caller deletes.
    // False, with nothing changed, when the file holds no preset this processor can read. A preset
    // the user loads is a change of the state that the host is told of.
    bool loadPreset (juce::File file, bool ignored);
    void loadPresetXml (juce::XmlElement* xml);
    juce::XmlElement* getPresetXml();

    std::unique_ptr<Params> params;
    std::unique_ptr<ZylProperties> properties;
    LockedString programFullPath;
    LockedString programNameInternal;
    std::atomic<bool> midiLearnEnabled { false };
    std::unique_ptr<KrinEngine> engine;
    double lastSampleRate = 44100.0;
    juce::CriticalSection midiMapLock;
    std::unique_ptr<ZylMidiProcessor> midiProcessor;
    ControllerMap midiMap;

private:
    bool readPresetFile (const juce::File& file);
    void reportStateChange();
    void timerCallback() override;
    void applyControllerChange (int controller, int value);
    void loadStartUpPreset();
    void muteEngineWhileLoading();
    // The values a preset element leaves the parameters on, in the processor's parameter order:
    // the stored ones (defaults where absent), migrated from the element's version.
    std::vector<float> presetValues (const juce::XmlElement& xml);
    void setParameters (const std::vector<float>& values);
    ControllerMap storedControllerMap (const juce::XmlElement& xml) const;
    void migrateFromVersion (std::vector<float>& values, int version);
    void convertValue (std::vector<float>& values, const juce::String& id, float (*convert) (float));

    // Set on the audio thread when learning changed the map; the message thread reports it.
    std::atomic<bool> learnedSinceReport { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZylAudioProcessor)
};
