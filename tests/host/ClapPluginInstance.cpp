// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClapPluginInstance.h"

#include "ClapPluginEditor.h"

#include <cstring>

namespace
{

// Streams that move at most this many bytes per call, so that a plug-in must loop as CLAP asks.
constexpr uint64_t streamChunk = 997;

// Adapts a MemoryBlock to clap_ostream_t. stream must remain the first member, because write casts
// the stream pointer back to the whole struct rather than reading ctx.
struct MemoryOutput
{
    clap_ostream_t stream;
    juce::MemoryBlock& data;

    static int64_t write (const clap_ostream_t* s, const void* buffer, uint64_t size)
    {
        auto* self = reinterpret_cast<const MemoryOutput*> (s);
        // Each call accepts at most streamChunk bytes. For example, a 2500-byte save takes three
        // calls of 997, 997 and 506 bytes.
        const auto count = std::min (size, streamChunk);
        self->data.append (buffer, (size_t) count);
        return (int64_t) count;
    }
};

// Reads a byte range owned by the caller without copying it. position must never exceed size, or
// the subtraction below wraps.
struct MemoryInput
{
    clap_istream_t stream;
    const char* data;
    uint64_t size;
    uint64_t position;

    static int64_t read (const clap_istream_t* s, void* buffer, uint64_t size)
    {
        auto* self = const_cast<MemoryInput*> (reinterpret_cast<const MemoryInput*> (s));
        // Returns 0 once every byte has been read, which ends the stream. For example, 1500 bytes
        // read from position 0 come back as 997, then 503, then 0.
        const auto count = std::min ({ size, streamChunk, self->size - self->position });
        std::memcpy (buffer, self->data + self->position, (size_t) count);
        self->position += count;
        return (int64_t) count;
    }
};

bool hasFeature (const clap_plugin_descriptor_t& descriptor, const char* feature)
{
    // features is a null-terminated array; a null array counts as having no features at all.
    for (auto* f = descriptor.features; f != nullptr && *f != nullptr; ++f)
        if (std::strcmp (*f, feature) == 0)
            return true;

    return false;
}
} // namespace

// Both buses start as stereo. initialise switches both of them to mono when the plug-in's first
// ports are both mono.
juce::AudioProcessor::BusesProperties ClapPluginInstance::stereoBuses()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

ClapPluginInstance::ClapPluginInstance (std::shared_ptr<ClapLibrary> libraryToUse, const clap_plugin_descriptor_t& pluginDescriptor)
    : AudioPluginInstance (stereoBuses()), library (std::move (libraryToUse)), descriptor (pluginDescriptor)
{
    // host must be complete before initialise passes its address to create_plugin. host_data lets
    // every static host callback find this instance through from().
    host.clap_version = CLAP_VERSION_1_1_8;
    host.host_data = this;
    host.name = "zylkrin-host";
    host.vendor = "ZYL-Orvumark";
    host.url = "";
    host.version = "1.0";
    host.get_extension = hostGetExtension;
    host.request_restart = hostRequestRestart;
    host.request_process = hostRequestProcess;
    host.request_callback = hostRequestCallback;

    // Values for ids the host never listed are ignored.
    outputEvents.onParameterValue = [this] (clap_id id, double value) {
        if (auto it = parametersById.find (id); it != parametersById.end())
            it->second->updateFromPlugin (value);
    };

    // Gesture begin and end map onto the JUCE parameter's gesture calls. Unknown ids are ignored.
    outputEvents.onGesture = [this] (clap_id id, bool starting) {
        if (auto it = parametersById.find (id); it != parametersById.end())
            starting ? it->second->beginChangeGesture() : it->second->endChangeGesture();
    };
}

// alive is cleared first, so calls already queued through callAsyncWhileAlive do nothing once they
// run.
ClapPluginInstance::~ClapPluginInstance()
{
    *alive = false;

    // The plug-in is deactivated before destroy. destroy also runs when init failed, as long as
    // the factory created the plug-in.
    deactivatePlugin();

    if (clapPlugin != nullptr)
        clapPlugin->destroy (clapPlugin);

    // The timers refer to the plug-in and its timer extension; they are destroyed here, after the
    // plug-in.
    timers.clear();
}

std::unique_ptr<ClapPluginInstance> ClapPluginInstance::create (std::shared_ptr<ClapLibrary> library,
                                                                const clap_plugin_descriptor_t& descriptor,
                                                                juce::String& error)
{
    // The constructor is private, hence new rather than make_unique. If initialise fails, the
    // unique_ptr deletes the half-built instance and its destructor cleans up.
    std::unique_ptr<ClapPluginInstance> instance (new ClapPluginInstance (std::move (library), descriptor));

    if (! instance->initialise (error))
        return nullptr;

    return instance;
}

bool ClapPluginInstance::initialise (juce::String& error)
{
    // The host's address stays valid because every instance lives on the heap through create and
    // is never moved.
    clapPlugin = library->factory().create_plugin (&library->factory(), &host, descriptor.id);

    if (clapPlugin == nullptr)
    {
        error = "the factory did not create " + juce::String (descriptor.id);
        return false;
    }

    if (! clapPlugin->init (clapPlugin))
    {
        error = juce::String (descriptor.id) + " failed to initialise";
        return false;
    }

    // Each extension is fetched once after init and may be null; every user checks it before
    // calling.
    paramsExtension = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    stateExtension = extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    guiExtension = extension<clap_plugin_gui_t> (CLAP_EXT_GUI);

    // Only a plug-in whose first input and first output ports are both mono gets mono buses. Any
    // other count, including 0 when there are no audio ports, keeps stereo.
    if (portChannels (true) == 1 && portChannels (false) == 1)
    {
        setChannelLayoutOfBus (true, 0, juce::AudioChannelSet::mono());
        setChannelLayoutOfBus (false, 0, juce::AudioChannelSet::mono());
    }

    createParameters();
    return true;
}

template <typename Extension>
const Extension* ClapPluginInstance::extension (const char* id) const
{
    // Needs clapPlugin to be set. hostRegisterTimer calls this too, possibly while init is still
    // running.
    return static_cast<const Extension*> (clapPlugin->get_extension (clapPlugin, id));
}

// Parameters whose info query fails are skipped. The processor owns each parameter, and the map
// keeps a raw pointer to it by CLAP id.
void ClapPluginInstance::createParameters()
{
    if (paramsExtension == nullptr)
        return;

    const auto count = paramsExtension->count (clapPlugin);

    for (uint32_t i = 0; i < count; ++i)
    {
        clap_param_info_t info {};

        if (! paramsExtension->get_info (clapPlugin, i, &info))
            continue;

        auto parameter = std::make_unique<ClapHostedParameter> (*clapPlugin, *paramsExtension, info,
                                                                [this] (clap_id id, double value) { sendParameterToPlugin (id, value); });
        // A duplicate id replaces the earlier map entry, so the earlier parameter no longer
        // receives plug-in output or state refreshes.
        parametersById[info.id] = parameter.get();
        addHostedParameter (std::move (parameter));
    }
}

// While the plug-in is active, the value is queued for the next processBlock. Otherwise it is
// flushed to the plug-in straight away.
void ClapPluginInstance::sendParameterToPlugin (clap_id id, double plainValue)
{
    if (active)
    {
        // Goes out with the next block, on the audio thread.
        const auto scope = pendingFifo.write (1);

        if (scope.blockSize1 > 0)
            pendingValues[(size_t) scope.startIndex1] = { id, plainValue };

        return;
    }

    // flushEvents is reused, so it is cleared first and carries only this value. Any output events
    // the plug-in sends come back through outputEvents.
    flushEvents.clear();
    flushEvents.addParameterValue (id, plainValue, 0);
    paramsExtension->flush (clapPlugin, flushEvents.list(), outputEvents.list());
}

void ClapPluginInstance::flushParameters()
{
    // Runs a flush with an empty input list so the plug-in can push its own output events. Nothing
    // happens while active, because the audio thread owns the event exchange then.
    if (active || paramsExtension == nullptr)
        return;

    flushEvents.clear();
    paramsExtension->flush (clapPlugin, flushEvents.list(), outputEvents.list());
}

// Only the first port of each direction counts. A missing extension, no ports or a failed query
// all give 0.
uint32_t ClapPluginInstance::portChannels (bool isInput) const
{
    const auto* ports = extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);
    clap_audio_port_info_t info {};

    if (ports == nullptr || ports->count (clapPlugin, isInput) == 0 || ! ports->get (clapPlugin, 0, isInput, &info))
        return 0;

    return info.channel_count;
}

uint32_t ClapPluginInstance::notePortCount (bool isInput) const
{
    const auto* ports = extension<clap_plugin_note_ports_t> (CLAP_EXT_NOTE_PORTS);
    return ports != nullptr ? ports->count (clapPlugin, isInput) : 0;
}

// Static, so a description can be built from the library and descriptor alone. The channel counts
// are left to fillInPluginDescription.
void ClapPluginInstance::describe (const ClapLibrary& library, const clap_plugin_descriptor_t& descriptor,
                                   juce::PluginDescription& description)
{
    description.name = juce::String::fromUTF8 (descriptor.name);
    description.descriptiveName = juce::String::fromUTF8 (descriptor.name);
    description.pluginFormatName = "CLAP";
    description.manufacturerName = juce::String::fromUTF8 (descriptor.vendor);
    description.version = juce::String::fromUTF8 (descriptor.version);
    description.fileOrIdentifier = library.file().getFullPathName();
    description.lastFileModTime = library.file().getLastModificationTime();
    // createPluginInstance matches this hash against each descriptor's id to find the plug-in
    // again.
    description.uniqueId = description.deprecatedUid = juce::String (descriptor.id).hashCode();
    description.isInstrument = hasFeature (descriptor, "instrument");

    juce::StringArray features;

    for (auto* f = descriptor.features; f != nullptr && *f != nullptr; ++f)
        features.add (*f);

    // For example, the features audio-effect and stereo give the category audio-effect|stereo.
    description.category = features.joinIntoString ("|");
}

void ClapPluginInstance::fillInPluginDescription (juce::PluginDescription& description) const
{
    describe (*library, descriptor, description);
    description.numInputChannels = (int) portChannels (true);
    description.numOutputChannels = (int) portChannels (false);
}

const juce::String ClapPluginInstance::getName() const
{
    return juce::String::fromUTF8 (descriptor.name);
}

bool ClapPluginInstance::acceptsMidi() const
{
    return notePortCount (true) > 0;
}

bool ClapPluginInstance::producesMidi() const
{
    return notePortCount (false) > 0;
}

bool ClapPluginInstance::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannels();
    const auto out = layouts.getMainOutputChannels();
    // Only equal input and output counts from 1 up to the first output port's channel count are
    // accepted. With a 2-channel port, mono and stereo pass and 3 fails; with no audio ports,
    // nothing passes.
    return in == out && in >= 1 && in <= (int) portChannels (false);
}

void ClapPluginInstance::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    // Preparing again deactivates first, because CLAP does not allow activate on a plug-in that is
    // already active.
    deactivatePlugin();

    const auto channels = (size_t) juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels());
    // The copy buffer is sized to the largest block, and processBlock silences any larger block.
    inputCopy.setSize ((int) channels, maximumBlockSize);
    inputPointers.assign (channels, nullptr);
    outputPointers.assign (channels, nullptr);
    processEvents.reserve (4096);

    const auto* latencyExtension = extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY);
    // The plug-in is told to expect 1 to maximumBlockSize frames per block. If activation fails,
    // active stays false and every block comes out silent.
    active = clapPlugin->activate (clapPlugin, sampleRate, 1, (uint32_t) maximumBlockSize);

    if (active && latencyExtension != nullptr)
        setLatencySamples ((int) latencyExtension->get (clapPlugin));
}

void ClapPluginInstance::releaseResources()
{
    deactivatePlugin();
}

void ClapPluginInstance::deactivatePlugin()
{
    // Does nothing when inactive, so releaseResources, prepareToPlay and the destructor may each
    // call it.
    if (! active)
        return;

    if (processing)
        clapPlugin->stop_processing (clapPlugin);

    processing = false;
    clapPlugin->deactivate (clapPlugin);
    active = false;
}

void ClapPluginInstance::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const auto frames = buffer.getNumSamples();
    // The count is capped by the pointer arrays sized in prepareToPlay.
    const auto channels = juce::jmin (buffer.getNumChannels(), (int) inputPointers.size());

    if (! active || frames > inputCopy.getNumSamples())
    {
        buffer.clear();
        return;
    }

    // start_processing is tried on every block until it succeeds; process is called even while it
    // has not.
    if (! processing)
        processing = clapPlugin->start_processing (clapPlugin);

    processEvents.clear();

    // Drains every value queued by sendParameterToPlugin since the last block; each one takes
    // effect at sample 0.
    const auto scope = pendingFifo.read (pendingFifo.getNumReady());
    scope.forEach ([this] (int index) { processEvents.addParameterValue (pendingValues[(size_t) index].id, pendingValues[(size_t) index].value, 0); });

    // MIDI events at or past the block length are dropped.
    for (const auto metadata : midi)
        if (metadata.samplePosition < frames)
            processEvents.addMidi (metadata);

    for (int c = 0; c < channels; ++c)
    {
        // Input is copied because the plug-in writes its output into buffer in place; reading and
        // writing the same memory would let output overwrite input still being read.
        inputCopy.copyFrom (c, 0, buffer, c, 0, frames);
        inputPointers[(size_t) c] = inputCopy.getWritePointer (c);
        outputPointers[(size_t) c] = buffer.getWritePointer (c);
    }

    // Only 32-bit pointers are given; latency and constant mask are 0.
    clap_audio_buffer_t input { inputPointers.data(), nullptr, (uint32_t) channels, 0, 0 };
    clap_audio_buffer_t output { outputPointers.data(), nullptr, (uint32_t) channels, 0, 0 };

    clap_process_t process {};
    process.steady_time = steadyTime;
    process.frames_count = (uint32_t) frames;
    // No transport information is sent to the plug-in.
    process.transport = nullptr;
    process.audio_inputs = &input;
    process.audio_outputs = &output;
    process.audio_inputs_count = 1;
    process.audio_outputs_count = 1;
    process.in_events = processEvents.list();
    process.out_events = outputEvents.list();

    // Only an error status clears the output; any other status keeps what the plug-in wrote.
    if (clapPlugin->process (clapPlugin, &process) == CLAP_PROCESS_ERROR)
        buffer.clear();

    // Counts every frame sent to the plug-in since construction. It never resets, even on a new
    // prepareToPlay.
    steadyTime += frames;
}

juce::AudioProcessorEditor* ClapPluginInstance::createEditor()
{
    // Ownership passes to the caller. The result is null when the plug-in has no X11 editor or
    // refuses to create one.
    return ClapPluginEditor::create (*this).release();
}

bool ClapPluginInstance::hasEditor() const
{
    // Only the API check is made here; ClapPluginEditor::create can still fail afterwards.
    return guiExtension != nullptr && guiExtension->is_api_supported (clapPlugin, CLAP_WINDOW_API_X11, false);
}

void ClapPluginInstance::getStateInformation (juce::MemoryBlock& data)
{
    // data is left empty when there is no state extension or when the save fails.
    data.reset();

    if (stateExtension == nullptr)
        return;

    // ctx is set separately because the initialiser cannot refer to the object being built.
    MemoryOutput output { { nullptr, MemoryOutput::write }, data };
    output.stream.ctx = &output;

    if (! stateExtension->save (clapPlugin, &output.stream))
        data.reset();
}

void ClapPluginInstance::setStateInformation (const void* data, int size)
{
    // Null data and negative sizes are ignored; a size of 0 gives a stream that ends at once.
    if (stateExtension == nullptr || data == nullptr || size < 0)
        return;

    MemoryInput input { { nullptr, MemoryInput::read }, static_cast<const char*> (data), (uint64_t) size, 0 };
    input.stream.ctx = &input;
    // The result of load is not checked, and the parameters are refreshed either way.
    stateExtension->load (clapPlugin, &input.stream);

    // The host asked for the state, so it reads the loaded values back itself.
    refreshParameters();
}

void ClapPluginInstance::refreshParameters()
{
    // Every listed parameter re-reads its value from the plug-in.
    for (auto& entry : parametersById)
        entry.second->refreshFromPlugin();
}

void ClapPluginInstance::callAsyncWhileAlive (std::function<void()> call)
{
    // The weak_ptr fails to lock once the instance, the only owner of alive, is destroyed, so a
    // late call is skipped.
    juce::MessageManager::callAsync ([stillAlive = std::weak_ptr<bool> (alive), call = std::move (call)] {
        if (stillAlive.lock() != nullptr)
            call();
    });
}

//==============================================================================
ClapPluginInstance& ClapPluginInstance::from (const clap_host_t* h) noexcept
{
    // Valid only for host structs that belong to an instance, as the constructor sets them up.
    return *static_cast<ClapPluginInstance*> (h->host_data);
}

const void* ClapPluginInstance::hostGetExtension (const clap_host_t*, const char* id)
{
    // These tables are shared by every instance; each callback recovers its own instance from the
    // host argument.
    static const clap_host_params_t params { hostParamsRescan, hostParamsClear, hostParamsRequestFlush };
    static const clap_host_timer_support_t timerSupport { hostRegisterTimer, hostUnregisterTimer };
    static const clap_host_gui_t gui { hostGuiResizeHintsChanged, hostGuiRequestResize, hostGuiRequestShow,
                                       hostGuiRequestHide, hostGuiClosed };
    static const clap_host_state_t state { hostStateMarkDirty };

    // Any other extension id, and a null id, gets null.
    if (id == nullptr)
        return nullptr;

    if (std::strcmp (id, CLAP_EXT_PARAMS) == 0) return &params;
    if (std::strcmp (id, CLAP_EXT_TIMER_SUPPORT) == 0) return &timerSupport;
    if (std::strcmp (id, CLAP_EXT_GUI) == 0) return &gui;
    if (std::strcmp (id, CLAP_EXT_STATE) == 0) return &state;
    return nullptr;
}

// Restart and process requests are accepted and ignored.
void ClapPluginInstance::hostRequestRestart (const clap_host_t*) {}
void ClapPluginInstance::hostRequestProcess (const clap_host_t*) {}

void ClapPluginInstance::hostRequestCallback (const clap_host_t* h)
{
    auto& self = from (h);
    // on_main_thread is deferred to the message thread, and it is skipped if the instance is
    // destroyed first.
    self.callAsyncWhileAlive ([&self] { self.clapPlugin->on_main_thread (self.clapPlugin); });
}

void ClapPluginInstance::hostParamsRescan (const clap_host_t* h, uint32_t)
{
    auto& self = from (h);
    // The flags are ignored; every rescan re-reads every parameter and bumps the count behind
    // rescanCount.
    ++self.rescans;
    self.refreshParameters();
}

void ClapPluginInstance::hostParamsClear (const clap_host_t*, clap_id, uint32_t) {}

void ClapPluginInstance::hostParamsRequestFlush (const clap_host_t* h)
{
    auto& self = from (h);
    // The flush is deferred to the message thread, and flushParameters does nothing there while
    // the plug-in is active.
    self.callAsyncWhileAlive ([&self] { self.flushParameters(); });
}

bool ClapPluginInstance::hostRegisterTimer (const clap_host_t* h, uint32_t periodMs, clap_id* id)
{
    auto& self = from (h);

    // Fetched here rather than after init: the plug-in may register its timers while initialising.
    if (self.timerExtension == nullptr)
        self.timerExtension = self.extension<clap_plugin_timer_support_t> (CLAP_EXT_TIMER_SUPPORT);

    // Registration fails without an id pointer or when the plug-in has no timer extension.
    if (id == nullptr || self.timerExtension == nullptr)
        return false;

    *id = self.nextTimerId++;
    // Ids start at 1 and are never reused within one instance.
    self.timers.push_back (std::make_unique<ClapHostTimer> (*self.clapPlugin, *self.timerExtension, *id, (int) periodMs));
    return true;
}

bool ClapPluginInstance::hostUnregisterTimer (const clap_host_t* h, clap_id id)
{
    auto& timers = from (h).timers;
    const auto before = timers.size();
    // Reports true only when a timer with that id existed and was removed.
    timers.erase (std::remove_if (timers.begin(), timers.end(), [id] (const auto& t) { return t->id() == id; }), timers.end());
    return timers.size() != before;
}

void ClapPluginInstance::hostGuiResizeHintsChanged (const clap_host_t*) {}

bool ClapPluginInstance::hostGuiRequestResize (const clap_host_t* h, uint32_t width, uint32_t height)
{
    auto& self = from (h);

    // onResizeRequested is set only while an editor exists, so without one the request is refused.
    if (! self.onResizeRequested)
        return false;

    self.onResizeRequested (width, height);
    return true;
}

// Show and hide requests are always refused.
bool ClapPluginInstance::hostGuiRequestShow (const clap_host_t*) { return false; }
bool ClapPluginInstance::hostGuiRequestHide (const clap_host_t*) { return false; }
void ClapPluginInstance::hostGuiClosed (const clap_host_t*, bool) {}
void ClapPluginInstance::hostStateMarkDirty (const clap_host_t* h)
{
    // Counted for markDirtyCount only; nothing else reacts to it.
    ++from (h).dirtyMarks;
}
