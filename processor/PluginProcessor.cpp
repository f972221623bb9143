// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/PluginProcessor.h"

#include "editor/PluginEditor.h"
#include "processor/PresetFileFormat.h"
#include "processor/ZylConstants.h"

#include <climits>
#include <xmmintrin.h>

ZylAudioProcessor::ZylAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    params = std::make_unique<Params> (*this);
    properties = std::make_unique<ZylProperties>();
    lastSampleRate = 44100.0f;
    engine = std::make_unique<KrinEngine> (*params);
    midiProcessor = std::make_unique<ZylMidiProcessor> (*params->treeState);
    programNameInternal.set ("Default");
    midiLearnEnabled = false;
    loadStartUpPreset();
}

void ZylAudioProcessor::loadStartUpPreset()
{
    // Symbolic links are followed, but never round a loop, so a looping folder tree cannot hang start-up.
    const juce::File presetFolder (properties->getDefaultPresetDirectory());
    const auto found = presetFolder.findChildFiles (juce::File::findFiles, true, "default." + presetFileNameExtension,
                                                    juce::File::FollowSymlinks::noCycles);

    if (! found.isEmpty())
        loadPreset (found.getFirst(), false);
}

ZylAudioProcessor::~ZylAudioProcessor()
{
    {
        const juce::ScopedLock lock (midiMapLock);
        midiMap.clear();
    }
    midiProcessor.reset();
    engine.reset();
    properties.reset();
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
    return new ZylAudioProcessorEditor (*this);
}

bool ZylAudioProcessor::hasEditor() const { return true; }

// The host sees a single program; the product's own notion of the current preset is separate.
int ZylAudioProcessor::getNumPrograms() { return 1; }
int ZylAudioProcessor::getCurrentProgram() { return 0; }
void ZylAudioProcessor::setCurrentProgram (int) {}
const juce::String ZylAudioProcessor::getProgramName (int) { return "default"; }
void ZylAudioProcessor::changeProgramName (int, const juce::String&) {}

void ZylAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const std::unique_ptr<juce::XmlElement> xml (getPresetXml());
    copyXmlToBinary (*xml, destData);
}

void ZylAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Unlike a preset file, a host state keeps the current path and takes its name from the state.
    if (auto xml = PresetFileFormat::readHostState (data, sizeInBytes))
        loadPresetXml (xml.get());
}

bool ZylAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const int ins = layouts.getMainInputChannels();
    const int outs = layouts.getMainOutputChannels();
    return (ins == 2 && outs == 2) || (ins == 1 && outs == 1);
}

void ZylAudioProcessor::loadPreset (juce::String path)
{
    if (path.isEmpty())
        return;

    const juce::File file (path);

    if (file.exists())
        loadPreset (file, false);
}

void ZylAudioProcessor::savePreset (juce::String path)
{
    if (path.isEmpty())
        return;

    const juce::File file (path);

    // The preset takes the file's name before the element is built, so the file carries that name.
    programNameInternal.set (file.getFileNameWithoutExtension());
    programFullPath.set (file.getFullPathName());

    const std::unique_ptr<juce::XmlElement> xml (getPresetXml());
    PresetFileFormat::writeFile (*xml, file);
}

void ZylAudioProcessor::loadPreset (juce::File file, bool)
{
    const auto xml = PresetFileFormat::readFile (file);

    // Whatever the file holds, it becomes the current preset by path and name.
    programFullPath.set (file.getFullPathName());
    muteEngineWhileLoading();
    loadPresetXml (xml.get());
    programNameInternal.set (file.getFileNameWithoutExtension());
}

void ZylAudioProcessor::muteEngineWhileLoading()
{
    // About a second of the emulated rate, counted in host samples, so the jump between two
    // presets is not heard.
    const float samples = (float) engine->targetSampleRate.load() * 10000.0f / engine->hostSampleRate.load();

    int counter = 0;
    if (samples >= (float) INT_MAX)
        counter = INT_MAX;
    else if (samples > 0.0f)
        counter = (int) samples;

    engine->loadMuteCounter.store (counter);
}

juce::XmlElement* ZylAudioProcessor::getPresetXml()
{
    auto xml = std::make_unique<juce::XmlElement> ("ZYL-Krin");
    xml->setAttribute ("version", "3");
    xml->setAttribute ("presetName", programNameInternal.get());

    for (auto* parameter : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            xml->setAttribute (withId->paramID, (double) withId->getValue());

    const juce::ScopedLock lock (midiMapLock);
    auto midimap = std::make_unique<juce::XmlElement> ("midimap");

    for (int controller = 0; controller < 256; ++controller)
    {
        if (! midiMap.contains (controller))
            continue;

        auto* map = midimap->createNewChildElement ("map");
        map->setAttribute ("param", midiMap[controller]);
        map->setAttribute ("controllernumber", controller);
    }

    xml->addChildElement (midimap.release());
    return xml.release();
}

void ZylAudioProcessor::loadPresetXml (juce::XmlElement* xml)
{
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("ZYL-Krin"))
        return;

    setParametersToDefaults();
    programNameInternal.set (xml->getStringAttribute ("presetName", "Default"));
    setParametersFromXml (*xml);

    const juce::ScopedLock lock (midiMapLock);
    mergeControllerMap (*xml);
    migrateFromVersion (xml->hasAttribute ("version") ? PresetFileFormat::readInteger (xml->getStringAttribute ("version"))
                                                      : 1);
}

void ZylAudioProcessor::setParametersToDefaults()
{
    for (juce::HashMap<juce::String, juce::AudioProcessorParameter*>::Iterator i (params->parameterMap); i.next();)
        i.getValue()->setValueNotifyingHost (i.getValue()->getDefaultValue());
}

void ZylAudioProcessor::setParametersFromXml (const juce::XmlElement& xml)
{
    for (auto* parameter : getParameters())
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);

        if (withId == nullptr)
            continue;

        float value = withId->getValue();

        if (xml.hasAttribute (withId->paramID))
            value = PresetFileFormat::readNormalisedValue (xml.getStringAttribute (withId->paramID));

        withId->setValueNotifyingHost (value);
    }
}

void ZylAudioProcessor::mergeControllerMap (const juce::XmlElement& xml)
{
    // The stored entries are added to the map; entries for other controllers stay.
    for (auto* child : xml.getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase ("midimap"))
            continue;

        for (auto* entry : child->getChildIterator())
        {
            if (entry->isTextElement())
                continue;

            const int controller = PresetFileFormat::readInteger (entry->getStringAttribute ("controllernumber"));

            if (controller >= 0 && controller <= 255)
                midiMap.set (controller, entry->getStringAttribute ("param"));
        }

        return;
    }
}

void ZylAudioProcessor::migrateFromVersion (int version)
{
    // Version 1 stored the rate as 1000 Hz + 43100 Hz * v, now it is 500 Hz + 47500 Hz * v;
    // versions 1 and 2 stored jitter ten times larger.
    if (version <= 1)
        setParameterFromOwnValue (params->samplerateId, [] (float v) { return (v * 43100.0f + 1000.0f - 500.0f) / 47500.0f; });

    if (version <= 2)
        setParameterFromOwnValue (params->jitterId, [] (float v) { return v / 10.0f; });
}

void ZylAudioProcessor::setParameterFromOwnValue (const juce::String& id, float (*convert) (float))
{
    if (auto* parameter = params->parameterMap[id])
        parameter->setValueNotifyingHost (convert (parameter->getValue()));
}

juce::String ZylAudioProcessor::getProgramFullPath() { return programFullPath.get(); }
void ZylAudioProcessor::setProgramFullPath (juce::String path) { programFullPath.set (path); }
juce::String ZylAudioProcessor::getProgramNameInternal() { return programNameInternal.get(); }
void ZylAudioProcessor::setProgramNameInternal (juce::String name) { programNameInternal.set (name); }

juce::String ZylAudioProcessor::getDefaultPresetDirectory() { return properties->getDefaultPresetDirectory(); }

void ZylAudioProcessor::undo() { params->undoManager.undo(); }
void ZylAudioProcessor::redo() { params->undoManager.redo(); }

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZylAudioProcessor();
}
