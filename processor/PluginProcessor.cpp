// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/PluginProcessor.h"

#include <xmmintrin.h>

ZylAudioProcessor::ZylAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    params = std::make_unique<Params> (*this);
    lastSampleRate = 44100.0f;
    engine = std::make_unique<KrinEngine> (*params);
    midiProcessor = std::make_unique<ZylMidiProcessor> (*params->treeState);
    programNameInternal.set ("Default");
    midiLearnEnabled = false;
}

ZylAudioProcessor::~ZylAudioProcessor()
{
    {
        const juce::ScopedLock lock (midiMapLock);
        midiMap.clear();
    }
    midiProcessor.reset();
    engine.reset();
    params.reset();
}

const juce::String ZylAudioProcessor::getName() const { return "ZYL KRIN plugin"; }

void ZylAudioProcessor::prepareToPlay (double, int) { engine->reset(); }
void ZylAudioProcessor::releaseResources() {}

void ZylAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    // Flush-to-zero and denormals-are-zero: subnormals would slow the recursive filters to a crawl.
    _mm_setcsr (_mm_getcsr() | 0x8040);

    const double hostRate = getSampleRate();
    if (! (hostRate == (double) lastSampleRate))
    {
        lastSampleRate = (float) hostRate;
        engine->setSampleRate (lastSampleRate);
    }

    const int numInputs = getTotalNumInputChannels();
    const int numOutputs = getTotalNumOutputChannels();
    const int numSamples = buffer.getNumSamples();

    for (int channel = numInputs; channel < numOutputs; ++channel)
        buffer.clear (channel, 0, numSamples);

    midiProcessor->startBlock (midiMessages);

    if (numInputs == 2 && numOutputs == 2)
    {
        float* left = buffer.getWritePointer (0);
        float* right = buffer.getWritePointer (1);

        for (int i = 0; i < numSamples; ++i)
        {
            processMidiPerSample (i);
            engine->process (left + i, right + i);
        }
    }
    else if (numInputs == 1 && numOutputs == 1)
    {
        // The engine always runs in stereo; a mono layout feeds its right channel its own last output.
        float scratchRight = 0.0f;
        float* mono = buffer.getWritePointer (0);

        for (int i = 0; i < numSamples; ++i)
        {
            processMidiPerSample (i);
            engine->process (mono + i, &scratchRight);
        }
    }

    midiProcessor->endBlock();
}

void ZylAudioProcessor::processMidiPerSample (int sampleIndex)
{
    juce::MidiMessageMetadata event;

    while (midiProcessor->nextEventDueAt (sampleIndex, event))
    {
        if (event.numBytes >= 3 && (event.data[0] & 0xf0) == 0xb0)
            applyControllerChange (event.data[1], event.data[2]);
    }
}

void ZylAudioProcessor::applyControllerChange (int controller, int value)
{
    if (midiLearnEnabled.load())
    {
        const auto learnedId = engine->getLastChangedParameterId();

        if (learnedId.isNotEmpty())
        {
            const juce::ScopedLock lock (midiMapLock);
            midiMap.set (controller, learnedId);
        }
    }

    const juce::ScopedLock lock (midiMapLock);

    if (! midiMap.contains (controller))
        return;

    if (auto* parameter = midiProcessor->treeState.getParameter (midiMap[controller]))
        parameter->setValueNotifyingHost ((float) value / 127.0f);
}

double ZylAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool ZylAudioProcessor::acceptsMidi() const { return true; }
bool ZylAudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* ZylAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

bool ZylAudioProcessor::hasEditor() const { return true; }

// The host sees a single program; the product's own notion of the current preset is separate.
int ZylAudioProcessor::getNumPrograms() { return 1; }
int ZylAudioProcessor::getCurrentProgram() { return 0; }
void ZylAudioProcessor::setCurrentProgram (int) {}
const juce::String ZylAudioProcessor::getProgramName (int) { return "default"; }
void ZylAudioProcessor::changeProgramName (int, const juce::String&) {}

void ZylAudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void ZylAudioProcessor::setStateInformation (const void*, int) {}

bool ZylAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const int ins = layouts.getMainInputChannels();
    const int outs = layouts.getMainOutputChannels();
    return (ins == 2 && outs == 2) || (ins == 1 && outs == 1);
}

void ZylAudioProcessor::loadPreset (juce::String) {}
void ZylAudioProcessor::savePreset (juce::String) {}

juce::String ZylAudioProcessor::getProgramFullPath() { return programFullPath.get(); }
void ZylAudioProcessor::setProgramFullPath (juce::String path) { programFullPath.set (path); }
juce::String ZylAudioProcessor::getProgramNameInternal() { return programNameInternal.get(); }
void ZylAudioProcessor::setProgramNameInternal (juce::String name) { programNameInternal.set (name); }

juce::String ZylAudioProcessor::getDefaultPresetDirectory() { return {}; }

void ZylAudioProcessor::undo() { params->undoManager.undo(); }
void ZylAudioProcessor::redo() { params->undoManager.redo(); }

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZylAudioProcessor();
}
