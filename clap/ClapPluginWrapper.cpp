/*
 * Connects the C function table of a CLAP plug-in to a framework audio processor. Each host call
 * enters through a trampoline that recovers the wrapper from plugin_data and forwards to a member.
 * init builds the pump, processor, map, outbox, block processor, editor embedding and state
 * reporter in that order, and activate prepares them for a rate and block size. process and flush
 * run with a thread-local flag set, so parameter changes queued meanwhile do not ask the host for
 * another flush.
 */
#include "clap/ClapPluginWrapper.h"

#include "clap/ClapExtensionTables.h"
#include "clap/ClapStateStreams.h"

#include <cmath>
#include <cstring>

namespace
{
// Each trampoline relies on plugin_data having been set to the wrapper in the constructor.
bool pluginInit (const clap_plugin_t* p) { return ClapPluginWrapper::from (p).init(); }
// After this the clap_plugin_t the host held is gone too, since it is a member of the wrapper.
void pluginDestroy (const clap_plugin_t* p) { delete &ClapPluginWrapper::from (p); }
bool pluginActivate (const clap_plugin_t* p, double rate, uint32_t minFrames, uint32_t maxFrames)
{
    return ClapPluginWrapper::from (p).activate (rate, minFrames, maxFrames);
}
void pluginDeactivate (const clap_plugin_t* p) { ClapPluginWrapper::from (p).deactivate(); }
bool pluginStartProcessing (const clap_plugin_t* p) { return ClapPluginWrapper::from (p).startProcessing(); }
void pluginStopProcessing (const clap_plugin_t* p) { ClapPluginWrapper::from (p).stopProcessing(); }
void pluginReset (const clap_plugin_t* p) { ClapPluginWrapper::from (p).reset(); }
int32_t pluginProcess (const clap_plugin_t* p, const clap_process_t* process)
{
    // A null process structure is reported as a processing error rather than dereferenced.
    return process != nullptr ? ClapPluginWrapper::from (p).process (*process) : (int32_t) CLAP_PROCESS_ERROR;
}
const void* pluginGetExtension (const clap_plugin_t* p, const char* id) { return ClapPluginWrapper::from (p).getExtension (id); }
void pluginOnMainThread (const clap_plugin_t* p) { ClapPluginWrapper::from (p).onMainThread(); }
} // namespace

ClapPluginWrapper::ClapPluginWrapper (const clap_host_t& hostToUse, const clap_plugin_descriptor_t& descriptor)
    : host (hostToUse)
{
    // The descriptor is kept by pointer, not copied, so it must outlive the instance.
    plugin.desc = &descriptor;
    plugin.plugin_data = this;
    plugin.init = pluginInit;
    plugin.destroy = pluginDestroy;
    plugin.activate = pluginActivate;
    plugin.deactivate = pluginDeactivate;
    plugin.start_processing = pluginStartProcessing;
    plugin.stop_processing = pluginStopProcessing;
    plugin.reset = pluginReset;
    plugin.process = pluginProcess;
    plugin.get_extension = pluginGetExtension;
    plugin.on_main_thread = pluginOnMainThread;
}

ClapPluginWrapper::~ClapPluginWrapper()
{
    // The editor embedding and state reporter go before the processor is released. The other
    // members then go in reverse declaration order, so the outbox detaches from the parameters
    // while the processor still exists.
    stateChangeReporter.reset();
    editorEmbedding.reset();

    if (active)
        deactivate();
}

ClapPluginWrapper& ClapPluginWrapper::from (const clap_plugin_t* p) noexcept
{
    return *static_cast<ClapPluginWrapper*> (p->plugin_data);
}

bool& ClapPluginWrapper::onAudioThread() noexcept
{
    // Initial-exec: the dynamic model may allocate on a thread's first access, here the audio thread's.
    thread_local bool insideAudioCall __attribute__ ((tls_model ("initial-exec"))) = false;
    return insideAudioCall;
}

bool ClapPluginWrapper::init()
{
    // A repeated init does nothing and reports success.
    if (processor != nullptr)
        return true;

    // The pump comes first: it initialises the framework on this thread before the processor is
    // created.
    messagePump = std::make_unique<ClapMessagePump> (host);

    if (host.get_extension != nullptr)
        hostParams = static_cast<const clap_host_params_t*> (host.get_extension (&host, CLAP_EXT_PARAMS));

    // This library holds no other framework client, so the processor sees no known wrapper type.
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    processor.reset (createPluginFilter());

    if (processor == nullptr)
        return false;

    applyStereoLayout();
    // The map comes before the outbox and block processor, which keep references to it; member
    // order destroys it after them.
    parameterMap = std::make_unique<ClapParameterMap> (*processor);
    outbox = std::make_unique<ClapParameterOutbox> (*processor, *parameterMap);
    // Captures this, but the outbox is a member, so the callback cannot outlive the wrapper.
    outbox->onChangeQueued = [this] { requestFlushUnlessProcessing(); };
    blockProcessor = std::make_unique<ClapBlockProcessor> (*processor, *parameterMap, *outbox);
    editorEmbedding = std::make_unique<ClapEditorEmbedding> (*processor, host);
    stateChangeReporter = std::make_unique<ClapStateChangeReporter> (*processor, host);
    return true;
}

void ClapPluginWrapper::applyStereoLayout()
{
    // One stereo bus each way, matching the fixed two-channel main port that audioPortInfo
    // reports.
    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    processor->setBusesLayout (stereo);
}

bool ClapPluginWrapper::activate (double sampleRate, uint32_t, uint32_t maxFrames)
{
    // minFrames is unused: buffers are prepared for maxFrames, the largest block the host will
    // send. A non-positive rate or zero frames is refused and leaves the instance inactive.
    if (processor == nullptr || sampleRate <= 0.0 || maxFrames == 0)
        return false;

    processor->setRateAndBufferSizeDetails (sampleRate, (int) maxFrames);
    processor->prepareToPlay (sampleRate, (int) maxFrames);
    blockProcessor->prepare (maxFrames);
    active = true;
    return true;
}

void ClapPluginWrapper::deactivate()
{
    if (! active)
        return;

    processor->releaseResources();
    active = false;
}

bool ClapPluginWrapper::startProcessing()
{
    return active;
}

void ClapPluginWrapper::stopProcessing()
{
}

void ClapPluginWrapper::reset()
{
    if (processor != nullptr)
        processor->reset();
}

int32_t ClapPluginWrapper::process (const clap_process_t& processData)
{
    // Refused while inactive, because blockProcessor is only prepared by activate.
    if (! active)
        return CLAP_PROCESS_ERROR;

    // Marks this thread as the audio thread for the call and restores the previous value on
    // return, so outbox changes queued meanwhile do not request a flush.
    const juce::ScopedValueSetter<bool> audioThread (onAudioThread(), true);
    return blockProcessor->process (processData);
}

const void* ClapPluginWrapper::getExtension (const char* id) const
{
    return ClapExtensionTables::find (id);
}

void ClapPluginWrapper::onMainThread()
{
    // Pumps only when the host has no timer; with a timer, onTimer does the dispatching.
    if (messagePump != nullptr)
        messagePump->dispatchIfHostHasNoTimer();
}

uint32_t ClapPluginWrapper::audioPortCount (bool) const
{
    return 1;
}

bool ClapPluginWrapper::audioPortInfo (uint32_t index, bool isInput, clap_audio_port_info_t& info) const
{
    if (index != 0)
        return false;

    info = {};
    info.id = 0;
    const auto* bus = processor != nullptr ? processor->getBus (isInput, 0) : nullptr;
    // Falls back to a fixed name before init or when the processor has no such bus.
    const auto name = bus != nullptr ? bus->getName() : juce::String (isInput ? "Input" : "Output");
    name.copyToUTF8 (info.name, CLAP_NAME_SIZE);
    info.flags = CLAP_AUDIO_PORT_IS_MAIN;
    info.channel_count = 2;
    info.port_type = CLAP_PORT_STEREO;
    info.in_place_pair = 0;
    return true;
}

uint32_t ClapPluginWrapper::notePortCount (bool isInput) const
{
    // A single MIDI input port, present only when the processor accepts MIDI; there is never an
    // output port.
    return isInput && processor != nullptr && processor->acceptsMidi() ? 1 : 0;
}

bool ClapPluginWrapper::notePortInfo (uint32_t index, bool isInput, clap_note_port_info_t& info) const
{
    if (index >= notePortCount (isInput))
        return false;

    info = {};
    info.id = 0;
    info.supported_dialects = CLAP_NOTE_DIALECT_MIDI;
    info.preferred_dialect = CLAP_NOTE_DIALECT_MIDI;
    juce::String ("MIDI In").copyToUTF8 (info.name, CLAP_NAME_SIZE);
    return true;
}

uint32_t ClapPluginWrapper::parameterCount() const
{
    return parameterMap != nullptr ? parameterMap->size() : 0;
}

bool ClapPluginWrapper::parameterInfo (uint32_t index, clap_param_info_t& info) const
{
    return parameterMap != nullptr && parameterMap->fillInfo (index, info);
}

juce::AudioProcessorParameter* ClapPluginWrapper::findParameter (clap_id id) const noexcept
{
    return parameterMap != nullptr ? parameterMap->find (id) : nullptr;
}

bool ClapPluginWrapper::parameterValue (clap_id id, double& value) const
{
    auto* parameter = findParameter (id);

    if (parameter == nullptr)
        return false;

    // getValue is already normalised, matching the 0..1 range that fillInfo reports.
    value = parameter->getValue();
    return true;
}

bool ClapPluginWrapper::parameterValueToText (clap_id id, double value, char* text, uint32_t capacity) const
{
    auto* parameter = findParameter (id);

    // NaN is refused here because jlimit would pass it through unclamped.
    if (parameter == nullptr || text == nullptr || capacity == 0 || std::isnan (value))
        return false;

    // Example: capacity 32 asks for at most 31 characters and copies at most 32 bytes, including
    // the terminator.
    parameter->getText ((float) juce::jlimit (0.0, 1.0, value), (int) capacity - 1).copyToUTF8 (text, capacity);
    return true;
}

bool ClapPluginWrapper::parameterTextToValue (clap_id id, const char* text, double& value) const
{
    auto* parameter = findParameter (id);

    if (parameter == nullptr || text == nullptr)
        return false;

    value = parameter->getValueForText (juce::String::fromUTF8 (text));
    return true;
}

void ClapPluginWrapper::flushParameters (const clap_input_events_t* in, const clap_output_events_t* out)
{
    // blockProcessor and outbox are created together in init, so checking one covers both.
    if (blockProcessor == nullptr)
        return;

    // While active the host flushes on its audio thread; changes made here are then reported
    // through this flush rather than by asking for another one.
    const juce::ScopedValueSetter<bool> audioThread (onAudioThread(), active || onAudioThread());

    if (in != nullptr)
        blockProcessor->applyParameterEvents (*in);

    if (out != nullptr)
        outbox->drainInto (*out, 0);
}

void ClapPluginWrapper::requestFlushUnlessProcessing()
{
    // Skipped while this thread runs process or an audio-thread flush, and when the host offers no
    // request_flush.
    if (! onAudioThread() && hostParams != nullptr && hostParams->request_flush != nullptr)
        hostParams->request_flush (&host);
}

bool ClapPluginWrapper::saveState (const clap_ostream_t& stream)
{
    if (processor == nullptr)
        return false;

    juce::MemoryBlock state;
    // Serialised into memory first, then written out in as many stream calls as the host needs.
    processor->getStateInformation (state);
    return ClapStateStreams::writeAll (stream, state);
}

bool ClapPluginWrapper::loadState (const clap_istream_t& stream)
{
    juce::MemoryBlock state;

    // Nothing is applied unless the whole stream was read.
    if (processor == nullptr || ! ClapStateStreams::readAll (stream, state))
        return false;

    // The host asked for this state and reads the loaded values back itself: reported to it, as
    // events or by asking it to rescan them, they would count as the user's changes, and a host such
    // as qtractor would mark a session it has just opened as modified. A preset the user loads in the
    // editor is still reported, through the outbox.
    const ClapParameterOutbox::ScopedHostChange fromHost;
    processor->setStateInformation (state.getData(), (int) state.getSize());
    return true;
}

uint32_t ClapPluginWrapper::latency() const
{
    // A negative latency from the processor is reported as zero.
    return processor != nullptr ? (uint32_t) juce::jmax (0, processor->getLatencySamples()) : 0;
}

ClapEditorEmbedding* ClapPluginWrapper::editor()
{
    // The CLAP GUI extension is called on the host's main thread, which gives a host without
    // timers another chance to run queued messages.
    if (messagePump != nullptr)
        messagePump->dispatchIfHostHasNoTimer();

    return editorEmbedding.get();
}

void ClapPluginWrapper::onTimer (clap_id timerId)
{
    if (messagePump != nullptr && messagePump->isOurTimer (timerId))
        messagePump->dispatchPendingMessages();
}
