// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/PluginProcessor.h"

#include "editor/PluginEditor.h"
#include "engine/ConverterRate.h"
#include "filesystem/PresetFolderTree.h"
#include "processor/PresetFileFormat.h"
#include "processor/PresetName.h"
#include "processor/ZylConstants.h"

#include <climits>
#include <cmath>

namespace
{
constexpr int learnReportMilliseconds = 50;
} // namespace

ZylAudioProcessor::ZylAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    params = std::make_unique<Params> (*this);
    properties = std::make_unique<ZylProperties>();
    lastSampleRate = 44100.0;
    engine = std::make_unique<KrinEngine> (*params);
    midiProcessor = std::make_unique<ZylMidiProcessor> (*params->treeState);
    programNameInternal.set ("Default");
    midiLearnEnabled = false;
    loadStartUpPreset();
}

void ZylAudioProcessor::loadStartUpPreset()
{
    // The preset menu's walk, with its folder budget and its rule for links: this runs while the host
    // waits for the plug-in, and a link to "/" or into a huge tree must not keep it waiting.
    const juce::File presetFolder (properties->getDefaultPresetDirectory());
    const auto found = PresetFolderTree::firstFileNamed (presetFolder, "default." + presetFileNameExtension);

    // Part of the plug-in's making, not a change for the host to record.
    if (found != juce::File())
        readPresetFile (found);
}

ZylAudioProcessor::~ZylAudioProcessor()
{
    stopTimer();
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
    // Flush-to-zero and denormals-are-zero for this block only: subnormals would slow the recursive
    // filters to a crawl, and the host's own mixing on this thread must find its mode as it left it.
    const juce::ScopedNoDenormals noDenormals;

    // Compared as the host's own double: a float copy would differ from a rate such as 48000 / 1.001
    // on every block and set the engine's rate, with a reset, each time. A rate that is no rate
    // (zero before the host prepares, negative, NaN) would fill the engine with NaN; it keeps its last.
    const double hostRate = getSampleRate();
    if (hostRate != lastSampleRate && hostRate > 0.0 && std::isfinite ((float) hostRate))
    {
        lastSampleRate = hostRate;
        engine->setSampleRate ((float) hostRate);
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

            // An absent entry reads as no id, so only a new or changed entry counts.
            if (midiMap[controller] != learnedId)
            {
                midiMap.learn (controller, learnedId);
                learnedSinceReport.store (true);
            }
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

bool ZylAudioProcessor::loadPreset (juce::String path)
{
    if (path.isEmpty())
        return false;

    const juce::File file (path);
    return file.exists() && loadPreset (file, false);
}

bool ZylAudioProcessor::savePreset (juce::String path)
{
    if (! juce::File::isAbsolutePath (path))
        return false;

    const juce::File file (path);

    // The file carries the name it is saved under; the preset takes that name and path only once the
    // file is written, so a write that fails (a folder that may not be written to, a full disk) leaves
    // the current preset as it was.
    const std::unique_ptr<juce::XmlElement> xml (getPresetXml());
    xml->setAttribute ("presetName", file.getFileNameWithoutExtension());

    if (! PresetFileFormat::writeFile (*xml, file))
        return false;

    programNameInternal.set (file.getFileNameWithoutExtension());
    programFullPath.set (file.getFullPathName());
    return true;
}

bool ZylAudioProcessor::loadPreset (juce::File file, bool)
{
    if (! readPresetFile (file))
        return false;

    reportStateChange();
    return true;
}

bool ZylAudioProcessor::readPresetFile (const juce::File& file)
{
    const auto xml = PresetFileFormat::readFile (file);

    // A file that cannot be read as a preset (no permission, damaged, another format) changes
    // nothing: showing its name over values it did not give would claim a load that did not happen.
    if (! PresetFileFormat::isPreset (xml.get()))
        return false;

    // The load is one undo step.
    programFullPath.set (file.getFullPathName());
    muteEngineWhileLoading();
    params->undoSteps->closeStep();
    loadPresetXml (xml.get());
    params->undoSteps->closeStep();
    programNameInternal.set (file.getFileNameWithoutExtension());
    return true;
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

    // A copy taken under the lock shares the ids' text; the element is built after it is released.
    ControllerMap entries;
    {
        const juce::ScopedLock lock (midiMapLock);
        entries = midiMap;
    }

    auto* midimap = xml->createNewChildElement ("midimap");
    entries.forEach ([midimap] (int controller, const juce::String& id) {
        auto* map = midimap->createNewChildElement ("map");
        map->setAttribute ("param", id);
        map->setAttribute ("controllernumber", controller);
    });

    return xml.release();
}

void ZylAudioProcessor::loadPresetXml (juce::XmlElement* xml)
{
    if (! PresetFileFormat::isPreset (xml))
        return;

    programNameInternal.set (PresetName::bounded (xml->getStringAttribute ("presetName", "Default"), presetFileNameExtension));
    setParameters (presetValues (*xml));

    // The stored entries are added to the map; entries for other controllers stay. The lock is held
    // for that alone, not while the parameters change and the host hears of it.
    const auto stored = storedControllerMap (*xml);
    {
        const juce::ScopedLock lock (midiMapLock);
        midiMap.setAll (stored);
    }
}

// Every parameter changes once, straight to the value the preset ends on. Each change is reported to
// the host (but for a state that the host restores itself: the format's client keeps those changes
// from it, and the host reads the values back), and a VST3 host hands reported values back to the
// processor in a later audio block; a default or an unmigrated value reported on the way could come
// back after the final one and stay.
void ZylAudioProcessor::setParameters (const std::vector<float>& values)
{
    const auto& parameters = getParameters();

    for (int index = 0; index < parameters.size(); ++index)
        parameters[index]->setValueNotifyingHost (values[(size_t) index]);
}

std::vector<float> ZylAudioProcessor::presetValues (const juce::XmlElement& xml)
{
    std::vector<float> values;

    for (auto* parameter : getParameters())
    {
        const auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);

        if (withId != nullptr && xml.hasAttribute (withId->paramID))
            values.push_back (PresetFileFormat::readNormalisedValue (xml.getStringAttribute (withId->paramID)));
        else
            values.push_back (parameter->getDefaultValue());
    }

    migrateFromVersion (values, xml.hasAttribute ("version") ? PresetFileFormat::readInteger (xml.getStringAttribute ("version"))
                                                             : 1);
    return values;
}

ControllerMap ZylAudioProcessor::storedControllerMap (const juce::XmlElement& xml) const
{
    ControllerMap stored;

    for (auto* child : xml.getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase ("midimap"))
            continue;

        for (auto* entry : child->getChildIterator())
        {
            if (entry->isTextElement())
                continue;

            const int controller = PresetFileFormat::readInteger (entry->getStringAttribute ("controllernumber"));
            auto* parameter = params->treeState->getParameter (entry->getStringAttribute ("param"));

            // An entry for no parameter of this plug-in could never move anything, and once in the map
            // it would be saved with every preset and host state for good, however large its id.
            if (ControllerMap::isController (controller) && parameter != nullptr)
                stored.set (controller, parameter->paramID);
        }

        break;
    }

    return stored;
}

void ZylAudioProcessor::migrateFromVersion (std::vector<float>& values, int version)
{
    // Version 1 stored the rate as 1000 Hz + 43100 Hz * v; versions 1 and 2 stored jitter ten times larger.
    if (version <= 1)
        convertValue (values, params->samplerateId, [] (float v) { return (v * 43100.0f + 1000.0f - ConverterRate::lowestHz) / ConverterRate::spanHz; });

    if (version <= 2)
        convertValue (values, params->jitterId, [] (float v) { return v / 10.0f; });
}

void ZylAudioProcessor::convertValue (std::vector<float>& values, const juce::String& id, float (*convert) (float))
{
    if (auto* parameter = params->treeState->getParameter (id))
    {
        // From the value as the parameter would hold it once set: its range rounds what it takes in.
        auto& value = values[(size_t) parameter->getParameterIndex()];
        value = convert (parameter->convertTo0to1 (parameter->convertFrom0to1 (value)));
    }
}

void ZylAudioProcessor::setMidiLearn (bool shouldLearn)
{
    midiLearnEnabled = shouldLearn;

    // Polls for entries learned on the audio thread, which can tell no host itself; it stops once
    // learning is off and the last entry is reported.
    if (shouldLearn)
        startTimer (learnReportMilliseconds);
}

void ZylAudioProcessor::timerCallback()
{
    if (learnedSinceReport.exchange (false))
        reportStateChange();

    if (! midiLearnEnabled.load())
        stopTimer();
}

void ZylAudioProcessor::clearControllerMap()
{
    bool hadEntries = false;
    {
        const juce::ScopedLock lock (midiMapLock);
        hadEntries = midiMap.size() > 0;
        midiMap.clear();
    }

    if (hadEntries)
        reportStateChange();
}

// A host that saves only a session it knows to be changed (Ardour, qtractor) learns of changes that no
// parameter value tells it of: the VST3 client marks the session dirty, the VST2 client asks the host to
// update its display, the CLAP wrapper calls the host's mark_dirty. A state that the host restores
// itself is never reported back.
void ZylAudioProcessor::reportStateChange()
{
    updateHostDisplay (ChangeDetails {}.withNonParameterStateChanged (true));
}

juce::String ZylAudioProcessor::getProgramFullPath() { return programFullPath.get(); }
void ZylAudioProcessor::setProgramFullPath (juce::String path) { programFullPath.set (path); }
juce::String ZylAudioProcessor::getProgramNameInternal() { return programNameInternal.get(); }
void ZylAudioProcessor::setProgramNameInternal (juce::String name) { programNameInternal.set (name); }

juce::String ZylAudioProcessor::getDefaultPresetDirectory() { return properties->getDefaultPresetDirectory(); }

// Changes not yet taken into the tree become a step of their own first; taken in after the undo,
// they would be recorded on top of it and drop every step that redo could bring back.
void ZylAudioProcessor::undo()
{
    params->undoSteps->closeStep();
    params->undoManager.undo();
}

void ZylAudioProcessor::redo()
{
    params->undoSteps->closeStep();
    params->undoManager.redo();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZylAudioProcessor();
}
