/*
 * Owns everything one CLAP instance needs and exposes it through a clap_plugin_t whose plugin_data
 * points back at the wrapper. Host calls enter through that function table and land on the public
 * members. The wrapper must stay at one address for its whole life, and the host it refers to must
 * outlive it.
 */
#pragma once

#include "clap/ClapAbi.h"
#include "clap/ClapBlockProcessor.h"
#include "clap/ClapEditorEmbedding.h"
#include "clap/ClapMessagePump.h"
#include "clap/ClapParameterMap.h"
#include "clap/ClapParameterOutbox.h"
#include "clap/ClapStateChangeReporter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// One CLAP plug-in instance: the clap_plugin the host holds, and the processor behind it, created
// through createPluginFilter and driven as a framework audio processor.
class ClapPluginWrapper
{
public:
    ClapPluginWrapper (const clap_host_t& host, const clap_plugin_descriptor_t& descriptor);
    ~ClapPluginWrapper();

    const clap_plugin_t* clapPlugin() const noexcept { return &plugin; }
    static ClapPluginWrapper& from (const clap_plugin_t* plugin) noexcept;

    // The plug-in's functions, in the order of clap_plugin.
    bool init();
    bool activate (double sampleRate, uint32_t minFrames, uint32_t maxFrames);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    void reset();
    int32_t process (const clap_process_t& process);
    const void* getExtension (const char* id) const;
    void onMainThread();

    // Extensions.
    uint32_t audioPortCount (bool isInput) const;
    bool audioPortInfo (uint32_t index, bool isInput, clap_audio_port_info_t& info) const;
    uint32_t notePortCount (bool isInput) const;
    bool notePortInfo (uint32_t index, bool isInput, clap_note_port_info_t& info) const;
    uint32_t parameterCount() const;
    bool parameterInfo (uint32_t index, clap_param_info_t& info) const;
    bool parameterValue (clap_id id, double& value) const;
    bool parameterValueToText (clap_id id, double value, char* text, uint32_t capacity) const;
    bool parameterTextToValue (clap_id id, const char* text, double& value) const;
    void flushParameters (const clap_input_events_t* in, const clap_output_events_t* out);
    bool saveState (const clap_ostream_t& stream);
    bool loadState (const clap_istream_t& stream);
    uint32_t latency() const;
    ClapEditorEmbedding* editor();
    void onTimer (clap_id timerId);

private:
    void requestFlushUnlessProcessing();
    void applyStereoLayout();
    juce::AudioProcessorParameter* findParameter (clap_id id) const noexcept;

    // True on a thread while it runs process or an audio-thread flush.
    static bool& onAudioThread() noexcept;

    const clap_host_t& host;
    // Its address is what the host holds, and plugin_data inside it points at this wrapper.
    clap_plugin_t plugin {};
    // Null until init, and it stays null if the host lacks the params extension.
    const clap_host_params_t* hostParams = nullptr;

    // Members are destroyed in reverse declaration order. The message pump, and with it the
    // framework, therefore outlives the processor, which in turn outlives the map, outbox and
    // block processor that refer to it.
    std::unique_ptr<ClapMessagePump> messagePump;
    // Null before init and when createPluginFilter returned null, which is why most members check
    // it.
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<ClapParameterMap> parameterMap;
    std::unique_ptr<ClapParameterOutbox> outbox;
    std::unique_ptr<ClapBlockProcessor> blockProcessor;
    std::unique_ptr<ClapEditorEmbedding> editorEmbedding;
    std::unique_ptr<ClapStateChangeReporter> stateChangeReporter;
    // Set by a successful activate and cleared by deactivate; process refuses to run while it is
    // false.
    bool active = false;
};
