// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClapHostTimer.h"
#include "ClapHostedParameter.h"
#include "ClapInputEventList.h"
#include "ClapLibrary.h"
#include "ClapOutputEventList.h"
#include "clap/ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// A CLAP plug-in driven as a JUCE AudioPluginInstance: the host side of the CLAP interface for
// audio, MIDI, parameters, state, timers and the editor.
class ClapPluginInstance : public juce::AudioPluginInstance
{
public:
    // Null, with the reason in error, when the library cannot create and initialise the plug-in.
    static std::unique_ptr<ClapPluginInstance> create (std::shared_ptr<ClapLibrary> library,
                                                       const clap_plugin_descriptor_t& descriptor,
                                                       juce::String& error);
    // Tears down in order: the alive flag, deactivation, the plug-in's destroy, then the timers.
    ~ClapPluginInstance() override;

    // Fills every field except the channel counts, which need a running plug-in.
    static void describe (const ClapLibrary& library, const clap_plugin_descriptor_t& descriptor,
                          juce::PluginDescription& description);

    // The channel counts come from the first audio port in each direction, or 0.
    void fillInPluginDescription (juce::PluginDescription& description) const override;
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    using AudioPluginInstance::processBlock;
    // Silences the buffer when the plug-in is not active or the block exceeds the prepared
    // maximum.
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    // Main input must equal main output, between 1 and the first output port's channel count.
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // The plug-in's tail is never queried, so the tail is always reported as zero.
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    // One fixed program; the program calls change nothing.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& data) override;
    void setStateInformation (const void* data, int size) override;

    // For the editor.
    const clap_plugin_t& plugin() const noexcept { return *clapPlugin; }
    // Null when the plug-in has no gui extension.
    const clap_plugin_gui_t* gui() const noexcept { return guiExtension; }
    // The editor sets this and clears it in its destructor; hostGuiRequestResize calls it.
    std::function<void (uint32_t width, uint32_t height)> onResizeRequested;

    // How often the plug-in asked the host to rescan its parameters.
    int rescanCount() const noexcept { return rescans; }

    // How often the plug-in told the host, through mark_dirty, that its state changed.
    int markDirtyCount() const noexcept { return dirtyMarks; }

private:
    // Private: only create builds instances, always on the heap, which keeps the address given to
    // the plug-in fixed.
    ClapPluginInstance (std::shared_ptr<ClapLibrary> library, const clap_plugin_descriptor_t& descriptor);

    static BusesProperties stereoBuses();
    // Creates and inits the plug-in, fetches its extensions, picks mono or stereo buses and lists
    // the parameters.
    bool initialise (juce::String& error);
    template <typename Extension>
    const Extension* extension (const char* id) const;
    void createParameters();
    // Called through each hosted parameter when the host changes its value.
    void sendParameterToPlugin (clap_id id, double plainValue);
    // Asks the inactive plug-in to flush; it does nothing while active.
    void flushParameters();
    void refreshParameters();
    // Runs call on the message thread later, unless this instance is gone by then.
    void callAsyncWhileAlive (std::function<void()> call);
    // Channels of the first audio port in the given direction, or 0.
    uint32_t portChannels (bool isInput) const;
    uint32_t notePortCount (bool isInput) const;
    // Stops processing if started, then deactivates; it does nothing when inactive.
    void deactivatePlugin();

    // Host functions the plug-in calls.
    static ClapPluginInstance& from (const clap_host_t* host) noexcept;
    static const void* hostGetExtension (const clap_host_t* host, const char* id);
    static void hostRequestRestart (const clap_host_t* host);
    static void hostRequestProcess (const clap_host_t* host);
    static void hostRequestCallback (const clap_host_t* host);
    static void hostParamsRescan (const clap_host_t* host, uint32_t flags);
    static void hostParamsClear (const clap_host_t* host, clap_id id, uint32_t flags);
    static void hostParamsRequestFlush (const clap_host_t* host);
    static bool hostRegisterTimer (const clap_host_t* host, uint32_t periodMs, clap_id* id);
    static bool hostUnregisterTimer (const clap_host_t* host, clap_id id);
    static void hostGuiResizeHintsChanged (const clap_host_t* host);
    static bool hostGuiRequestResize (const clap_host_t* host, uint32_t width, uint32_t height);
    static bool hostGuiRequestShow (const clap_host_t* host);
    static bool hostGuiRequestHide (const clap_host_t* host);
    static void hostGuiClosed (const clap_host_t* host, bool wasDestroyed);
    static void hostStateMarkDirty (const clap_host_t* host);

    // One parameter change queued between the message thread and processBlock.
    struct PendingValue
    {
        clap_id id;
        double value;
    };

    // Keeps the library loaded, and the descriptor and plug-in code with it, for this instance's
    // whole life.
    std::shared_ptr<ClapLibrary> library;
    // Refers into the library's factory, so it stays valid only while library is held.
    const clap_plugin_descriptor_t& descriptor;
    // Its address is handed to the plug-in, so it must not move for the plug-in's lifetime.
    clap_host_t host {};
    const clap_plugin_t* clapPlugin = nullptr;

    const clap_plugin_params_t* paramsExtension = nullptr;
    const clap_plugin_state_t* stateExtension = nullptr;
    const clap_plugin_gui_t* guiExtension = nullptr;
    // Fetched lazily on the first timer registration, which may come during init.
    const clap_plugin_timer_support_t* timerExtension = nullptr;

    // Raw pointers to parameters owned by the processor, keyed by CLAP id.
    std::map<clap_id, ClapHostedParameter*> parametersById;
    // Removing a timer from this list destroys it.
    std::vector<std::unique_ptr<ClapHostTimer>> timers;
    clap_id nextTimerId = 1;

    // juce::AbstractFifo keeps one slot free, so at most 1023 values can wait between blocks; the
    // vector provides the matching 1024 slots.
    juce::AbstractFifo pendingFifo { 1024 };
    std::vector<PendingValue> pendingValues = std::vector<PendingValue> (1024);

    // processEvents is used only inside processBlock; flushEvents is used only while the plug-in
    // is inactive.
    ClapInputEventList processEvents, flushEvents;
    ClapOutputEventList outputEvents;
    juce::AudioBuffer<float> inputCopy;
    std::vector<float*> inputPointers, outputPointers;
    // active covers a successful activate up to deactivate; processing covers a successful
    // start_processing up to stop.
    bool active = false;
    bool processing = false;
    int64_t steadyTime = 0;
    int rescans = 0;
    int dirtyMarks = 0;
    // Only this instance owns the flag; callAsyncWhileAlive watches it through a weak_ptr.
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
