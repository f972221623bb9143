// SPDX-License-Identifier: GPL-3.0-or-later
// The CLAP wrapper driven in-process through clap_entry, compared with the processor driven directly.
#include "ClapInputEventList.h"
#include "ClapOutputEventList.h"
#include "ClapTestCalls.h"
#include "ClapTestHost.h"
#include "clap/ClapParameterMap.h"
#include "clap/ClapParameterOutbox.h"
#include "processor/PluginProcessor.h"
#include "tests/host/tests/AudioFiles.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// The rate and block size used by every activation and every direct processor here;
// processThroughClap also cuts buffers at blockSize.
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 1024;

// A processor made straight from createPluginFilter and prepared at the same rate and block size
// as the wrapper's activation, so both paths start from the same settings.
std::unique_ptr<juce::AudioProcessor> directProcessor()
{
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

// Seeded noise in [-0.5, 0.5): the same seed gives the same buffer, so each path can be handed
// identical input.
juce::AudioBuffer<float> noise (int channels, int length, int seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (channels, length);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            buffer.setSample (c, i, random.nextFloat() - 0.5f);

    return buffer;
}

// A parameter change inside the last block: the processor's parameter index, a sample offset
// within that block, and a normalised value.
struct Change
{
    int parameterIndex;
    uint32_t time;
    double value;
};

// One output event as captured through the ClapOutputEventList callbacks; for gestures the value
// is left at zero.
struct Recorded
{
    uint16_t type;
    clap_id id;
    double value;
};

// Runs the buffer through the plug-in in blocks of blockSize, in place; changes belong to the last block.
void processThroughClap (ClapTestHost& host, juce::AudioBuffer<float>& audio, const std::vector<Change>& changes,
                         const juce::MidiBuffer& midiInLastBlock = {})
{
    auto* plugin = host.plugin;
    const auto* params = host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    // The minimum of 1 and maximum of blockSize frames keep a shorter final block within the
    // activated range.
    ASSERT_TRUE (plugin->activate (plugin, sampleRate, 1, blockSize));
    ASSERT_TRUE (plugin->start_processing (plugin));

    ClapInputEventList events;
    ClapOutputEventList output;

    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        // The last block is the one whose end reaches or passes the buffer's end; with 3072
        // samples the starts are 0, 1024 and 2048, and only 2048 is last.
        const bool last = start + blockSize >= audio.getNumSamples();
        // Cleared each time so events from one block are not sent again with the next.
        events.clear();

        if (last)
        {
            for (const auto& change : changes)
            {
                clap_param_info_t info {};
                // Events address parameters by clap id, so each change's index is turned into an
                // id through get_info.
                params->get_info (plugin, (uint32_t) change.parameterIndex, &info);
                events.addParameterValue (info.id, change.value, change.time);
            }

            for (const auto metadata : midiInLastBlock)
                events.addMidi (metadata);
        }

        // frames falls short of blockSize only for a final partial block; one output list gathers
        // events across all blocks.
        const int frames = juce::jmin (blockSize, audio.getNumSamples() - start);
        ASSERT_EQ (processPiece (*plugin, audio, start, frames, events, output), CLAP_PROCESS_CONTINUE);
    }

    // Processing stops before deactivation, the reverse of the start.
    plugin->stop_processing (plugin);
    plugin->deactivate (plugin);
}

// The same through the processor itself, the last block cut by hand at each change.
void processDirectly (juce::AudioBuffer<float>& audio, const std::vector<Change>& changes, const juce::MidiBuffer& midiInLastBlock = {})
{
    auto processor = directProcessor();
    // The start of the block that processThroughClap treats as last: 3072 samples gives (3071 /
    // 1024) * 1024 = 2048, and 2500 samples gives 2048 as well.
    const int lastStart = ((audio.getNumSamples() - 1) / blockSize) * blockSize;
    // How many samples have been processed so far.
    int position = 0;

    const auto run = [&] (int end, const juce::MidiBuffer& midi) {
        // A run that does not advance, such as a second change at the same time, processes
        // nothing, so changes at one time apply one after another with no audio between them.
        if (end <= position)
            return;

        juce::MidiBuffer piece;
        // MIDI times are relative to the last block: this copies the events lying in [position,
        // end) of that block and shifts them so the piece starts at zero; earlier blocks are
        // passed an empty buffer.
        piece.addEvents (midi, position - lastStart, end - position, -(position - lastStart));
        // The view shares audio's channel pointers from position on, so the direct path also works
        // in place; it reads two channels.
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, position, end - position);
        processor->processBlock (view, piece);
        position = end;
    };

    // Every block before the last is processed whole and without MIDI.
    for (int start = 0; start < lastStart; start += blockSize)
        run (start + blockSize, {});

    for (const auto& change : changes)
    {
        // Each change first processes up to its time in the last block and only then sets the
        // value, so it affects samples from that time on.
        run (lastStart + (int) change.time, midiInLastBlock);
        auto* parameter = processor->getParameters()[change.parameterIndex];
        parameter->setValue ((float) change.value);
        // Listeners are told separately because setValue by itself does not notify them.
        parameter->sendValueChangedMessageToListeners ((float) change.value);
    }

    // The rest of the buffer after the final change, with its share of the MIDI.
    run (audio.getNumSamples(), midiInLastBlock);
}

} // namespace

TEST (ClapWrapper, DescribesThePlugIn)
{
    // The factory is read straight from clap_entry with no host created.
    ASSERT_GE (clap_entry.clap_version.major, 1u);

    const auto* factory = static_cast<const clap_plugin_factory_t*> (clap_entry.get_factory (CLAP_PLUGIN_FACTORY_ID));
    ASSERT_NE (factory, nullptr);
    ASSERT_EQ (factory->get_plugin_count (factory), 1u);

    const auto* d = factory->get_plugin_descriptor (factory, 0);
    EXPECT_STREQ (d->id, "com.zyl-orvumark.zyl-krin");
    EXPECT_STREQ (d->name, "ZYL KRIN plugin");
    EXPECT_STREQ (d->vendor, "ZYL-Orvumark");
    EXPECT_STREQ (d->version, "2.0.3");
    EXPECT_STREQ (d->description, "ZYL-KRIN");
    // The feature list has two entries followed by its null terminator.
    ASSERT_NE (d->features, nullptr);
    EXPECT_STREQ (d->features[0], "audio-effect");
    EXPECT_STREQ (d->features[1], "lo-fi");
    EXPECT_EQ (d->features[2], nullptr);
}

TEST (ClapWrapper, OffersStereoPortsOneMidiInputAndNoLatency)
{
    ClapTestHost host;
    ASSERT_NE (host.createPlugin(), nullptr);

    const auto* audio = host.extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);
    const auto* notes = host.extension<clap_plugin_note_ports_t> (CLAP_EXT_NOTE_PORTS);
    const auto* latency = host.extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY);
    ASSERT_TRUE (audio && notes && latency);

    // Input and output ports are checked the same way: one main stereo port each.
    for (bool isInput : { true, false })
    {
        clap_audio_port_info_t info {};
        ASSERT_EQ (audio->count (host.plugin, isInput), 1u);
        ASSERT_TRUE (audio->get (host.plugin, 0, isInput, &info));
        EXPECT_EQ (info.channel_count, 2u);
        EXPECT_STREQ (info.port_type, CLAP_PORT_STEREO);
        EXPECT_EQ (info.flags & CLAP_AUDIO_PORT_IS_MAIN, (uint32_t) CLAP_AUDIO_PORT_IS_MAIN);
    }

    clap_note_port_info_t note {};
    // No note output ports and a single note input that speaks only MIDI.
    EXPECT_EQ (notes->count (host.plugin, false), 0u);
    ASSERT_EQ (notes->count (host.plugin, true), 1u);
    ASSERT_TRUE (notes->get (host.plugin, 0, true, &note));
    EXPECT_EQ (note.supported_dialects, (uint32_t) CLAP_NOTE_DIALECT_MIDI);
    EXPECT_EQ (note.preferred_dialect, (uint32_t) CLAP_NOTE_DIALECT_MIDI);
    EXPECT_EQ (latency->get (host.plugin), 0u);
}

TEST (ClapWrapper, ParametersCarryStableIdsNamesAndTheProcessorsTexts)
{
    ClapTestHost host;
    ASSERT_NE (host.createPlugin(), nullptr);
    const auto* params = host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    auto reference = directProcessor();
    const auto& expected = reference->getParameters();

    // Both sides have 21 parameters, so CLAP index i matches processor index i.
    ASSERT_EQ (params->count (host.plugin), 21u);
    ASSERT_EQ (expected.size(), 21);
    std::set<clap_id> ids;

    for (uint32_t i = 0; i < 21; ++i)
    {
        clap_param_info_t info {};
        ASSERT_TRUE (params->get_info (host.plugin, i, &info));
        auto* parameter = expected[(int) i];
        // The processor's string id, whose hash must equal the clap id.
        const auto stringId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter)->paramID;

        EXPECT_EQ (info.id, ClapParameterMap::hashParameterId (stringId)) << stringId;
        EXPECT_STREQ (info.name, parameter->getName (255).toRawUTF8());
        EXPECT_EQ (info.min_value, 0.0);
        EXPECT_EQ (info.max_value, 1.0);
        EXPECT_FLOAT_EQ ((float) info.default_value, parameter->getDefaultValue());
        EXPECT_NE (info.flags & CLAP_PARAM_IS_AUTOMATABLE, 0u);
        // The set collects ids so a hash collision would show as fewer than 21 below.
        ids.insert (info.id);

        // Text is compared with the processor's own formatting at both ends of the range and at
        // one value between.
        for (double value : { 0.0, 0.37, 1.0 })
        {
            char text[256] {};
            ASSERT_TRUE (params->value_to_text (host.plugin, info.id, value, text, sizeof (text)));
            EXPECT_STREQ (text, parameter->getText ((float) value, 255).toRawUTF8());

            double parsed = -1.0;
            ASSERT_TRUE (params->text_to_value (host.plugin, info.id, text, &parsed));
            EXPECT_FLOAT_EQ ((float) parsed, parameter->getValueForText (text));
        }
    }

    EXPECT_EQ (ids.size(), 21u);
    // The index one past the end must be refused even with a null info pointer.
    EXPECT_FALSE (params->get_info (host.plugin, 21, nullptr));
}

TEST (ClapWrapper, ParameterChangesTakeEffectAtTheirSamplePosition)
{
    // Index 0 is the output volume; the engine ramps it from the sample the change reaches it.
    const std::vector<std::vector<Change>> cases {
        { { 0, 0, 0.1 } },
        { { 0, 300, 0.1 } },
        { { 0, 300, 0.1 }, { 0, 300, 0.9 } },
        { { 0, 17, 0.2 }, { 15, 511, 0.3 }, { 0, 1023, 1.0 } },
    };

    // Each case renders three blocks, its changes falling in the third: at the first sample, in
    // the middle, twice at one time where the later value must win, and across parameters 0 and 15
    // up to the block's last sample.
    for (const auto& changes : cases)
    {
        const auto input = noise (2, 3 * blockSize, 11);
        // Three copies: one through the wrapper, one direct with the same changes, and one direct
        // with none to prove the change is heard.
        auto throughClap = input, direct = input, unchanged = input;

        ClapTestHost host;
        ASSERT_NE (host.createPlugin(), nullptr);
        processThroughClap (host, throughClap, changes);
        processDirectly (direct, changes);
        processDirectly (unchanged, {});

        EXPECT_TRUE (AudioFiles::sameSamples (throughClap, direct)) << "first change at " << changes.front().time;
        EXPECT_FALSE (AudioFiles::sameSamples (throughClap, unchanged)) << "the change must be audible";
    }
}

TEST (ClapWrapper, ChangesStampedAtTheBlockEndOrLaterApplyAfterTheBlock)
{
    // Block length and change time; empty blocks still apply their changes.
    const std::vector<std::pair<uint32_t, uint32_t>> cases { { 256, 256 }, { 256, 5000 }, { 0, 0 }, { 0, 7 } };

    // A fresh host per case and one process call of frames samples with a single volume change at
    // time; the value must still be taken while the audio equals a render with no change.
    for (const auto& [frames, time] : cases)
    {
        ClapTestHost host;
        ASSERT_NE (host.createPlugin(), nullptr);
        auto* plugin = host.plugin;
        const auto* params = host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
        clap_param_info_t volume {};
        ASSERT_TRUE (params->get_info (plugin, 0, &volume));
        ASSERT_TRUE (plugin->activate (plugin, sampleRate, 1, blockSize));

        // The zero-frame cases produce an empty buffer, so the call carries only the event.
        const auto input = noise (2, (int) frames, 13);
        auto throughClap = input, unchanged = input;
        ClapInputEventList events;
        events.addParameterValue (volume.id, 0.1, time);
        ClapOutputEventList output;

        ASSERT_EQ (processPiece (*plugin, throughClap, 0, (int) frames, events, output), CLAP_PROCESS_CONTINUE);
        // Because the change falls at or past the last sample, the wrapper's output must equal
        // this render without it.
        processDirectly (unchanged, {});

        double value = 0.0;
        ASSERT_TRUE (params->get_value (plugin, volume.id, &value));
        // The stored value shows the change was applied after the block even though no sample
        // heard it.
        EXPECT_NEAR (value, 0.1, 1.0e-6) << frames << " frames, change at " << time;
        EXPECT_TRUE (AudioFiles::sameSamples (throughClap, unchanged)) << frames << " frames, change at " << time;
        plugin->deactivate (plugin);
    }
}

TEST (ClapWrapper, MidiEventsReachTheProcessorAtTheirPositions)
{
    // Events at 5, 400 and 401 in the last of two blocks, around the change at 200, on two
    // channels and including a note-on.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 5);
    midi.addEvent (juce::MidiMessage::controllerEvent (3, 7, 0), 400);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 401);

    const auto input = noise (2, 2 * blockSize, 5);
    auto throughClap = input, direct = input;

    ClapTestHost host;
    ASSERT_NE (host.createPlugin(), nullptr);
    processThroughClap (host, throughClap, { { 0, 200, 0.4 } }, midi);
    processDirectly (direct, { { 0, 200, 0.4 } }, midi);

    EXPECT_TRUE (AudioFiles::sameSamples (throughClap, direct));
}

// A controller message listed before a parameter change at the same time must still be applied,
// in the piece that the change starts. The controller is mapped through the host state, so losing
// it leaves the drive at its default and the output differs.
TEST (ClapWrapper, MidiAtTheTimeOfAChangeIsNotLost)
{
    constexpr uint32_t time = 300;
    // The mapping of controller 20 to drive is set under the processor's lock on a separate
    // processor and saved, so both paths load the same state.
    juce::MemoryBlock state;
    {
        auto mapped = directProcessor();
        auto& zyl = dynamic_cast<ZylAudioProcessor&> (*mapped);
        const juce::ScopedLock lock (zyl.midiMapLock);
        zyl.midiMap.set (20, "drive");
        mapped->getStateInformation (state);
    }
    const auto controller = juce::MidiMessage::controllerEvent (1, 20, 127);

    const auto input = noise (2, blockSize, 9);
    auto throughClap = input, direct = input;

    ClapTestHost host;
    ASSERT_NE (host.createPlugin(), nullptr);
    auto* plugin = host.plugin;
    const auto* stateExtension = host.extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    const auto* params = host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    ASSERT_TRUE (plugin->activate (plugin, sampleRate, 1, blockSize));

    // The whole state is handed over in one read.
    MemorySource source (state, state.getSize());
    // Loaded after activation and before processing starts.
    ASSERT_TRUE (stateExtension->load (plugin, &source.stream));
    ASSERT_TRUE (plugin->start_processing (plugin));

    clap_param_info_t info {};
    params->get_info (plugin, 0, &info);
    ClapInputEventList events;
    juce::MidiBuffer midi;
    // Going through a MidiBuffer gives the metadata form that addMidi takes; the controller is
    // added before the parameter change at the same time, the order under test.
    midi.addEvent (controller, (int) time);
    for (const auto metadata : midi)
        events.addMidi (metadata);
    events.addParameterValue (info.id, 0.4, time);

    ClapOutputEventList output;
    ASSERT_EQ (processPiece (*plugin, throughClap, 0, blockSize, events, output), CLAP_PROCESS_CONTINUE);
    plugin->stop_processing (plugin);
    plugin->deactivate (plugin);

    auto reference = directProcessor();
    reference->setStateInformation (state.getData(), (int) state.getSize());
    // The reference splits the block by hand at the change: the first piece without MIDI, then the
    // value set, then the controller at the start of the second piece, where the wrapper must
    // deliver it.
    juce::AudioBuffer<float> before (direct.getArrayOfWritePointers(), 2, 0, (int) time);
    juce::MidiBuffer none;
    reference->processBlock (before, none);
    reference->getParameters()[0]->setValueNotifyingHost (0.4f);
    juce::AudioBuffer<float> after (direct.getArrayOfWritePointers(), 2, (int) time, blockSize - (int) time);
    juce::MidiBuffer atStart;
    atStart.addEvent (controller, 0);
    reference->processBlock (after, atStart);

    EXPECT_TRUE (AudioFiles::sameSamples (throughClap, direct));
}

TEST (ClapWrapper, OneChannelBuffersGetTheLeftResultOfTheSignalOnBothSides)
{
    // throughClap keeps one channel, so processPiece reports a channel count of one.
    const auto mono = noise (1, 2 * blockSize, 3);
    juce::AudioBuffer<float> throughClap (mono), stereo (2, mono.getNumSamples());
    stereo.copyFrom (0, 0, mono, 0, 0, mono.getNumSamples());
    stereo.copyFrom (1, 0, mono, 0, 0, mono.getNumSamples());

    ClapTestHost host;
    ASSERT_NE (host.createPlugin(), nullptr);
    processThroughClap (host, throughClap, {});
    processDirectly (stereo, {});

    // Only channel 0 is compared, byte for byte, with the left side of the stereo render.
    EXPECT_EQ (std::memcmp (throughClap.getReadPointer (0), stereo.getReadPointer (0),
                            sizeof (float) * (size_t) mono.getNumSamples()),
               0);
}

TEST (ClapWrapper, FlushAppliesHostValuesWithoutEchoingThem)
{
    ClapTestHost host;
    ASSERT_NE (host.createPlugin(), nullptr);
    const auto* params = host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);

    clap_param_info_t info {};
    // Parameter 5 is set from the host side through flush, outside any process call.
    params->get_info (host.plugin, 5, &info);

    ClapInputEventList in;
    in.addParameterValue (info.id, 0.25, 0);
    std::vector<Recorded> echoed;
    ClapOutputEventList out;
    // Any value the wrapper sends back would be recorded here.
    out.onParameterValue = [&] (clap_id id, double v) { echoed.push_back ({ CLAP_EVENT_PARAM_VALUE, id, v }); };
    params->flush (host.plugin, in.list(), out.list());

    double value = -1.0;
    ASSERT_TRUE (params->get_value (host.plugin, info.id, &value));
    EXPECT_FLOAT_EQ ((float) value, 0.25f);
    EXPECT_TRUE (echoed.empty());
    // A flush from the host must not in turn ask the host for another flush.
    EXPECT_EQ (host.flushRequests, 0);
}

TEST (ClapWrapper, ANaNValueLeavesEveryParameterAsItWasAndHasNoText)
{
    ClapTestHost host;
    ASSERT_NE (host.createPlugin(), nullptr);
    auto* plugin = host.plugin;
    const auto* params = host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ASSERT_TRUE (plugin->activate (plugin, sampleRate, 1, blockSize));

    // Every parameter is tried on the same activated plug-in.
    for (uint32_t i = 0; i < params->count (plugin); ++i)
    {
        clap_param_info_t info {};
        ASSERT_TRUE (params->get_info (plugin, i, &info));
        ClapOutputEventList out;

        // Each parameter is first set to a known 0.25, so any move caused by NaN shows.
        ClapInputEventList valid;
        valid.addParameterValue (info.id, 0.25, 0);
        params->flush (plugin, valid.list(), out.list());

        // Once through a flush, once inside a block.
        ClapInputEventList bad;
        bad.addParameterValue (info.id, nan, 0);
        // The same NaN list is sent through flush and then through a process call.
        params->flush (plugin, bad.list(), out.list());
        auto audio = noise (2, 64, 3);
        ASSERT_EQ (processPiece (*plugin, audio, 0, 64, bad, out), CLAP_PROCESS_CONTINUE);

        double value = -1.0;
        ASSERT_TRUE (params->get_value (plugin, info.id, &value));
        EXPECT_FLOAT_EQ ((float) value, 0.25f) << info.name;

        char text[256] {};
        // Formatting NaN must be refused rather than producing text.
        EXPECT_FALSE (params->value_to_text (plugin, info.id, nan, text, sizeof (text))) << info.name;
    }

    plugin->deactivate (plugin);
}

TEST (ClapWrapper, ChangesMadeInsideThePlugInGoBackInsideGestures)
{
    auto processor = directProcessor();
    // The outbox is driven directly on a processor, without a host.
    ClapParameterMap map (*processor);
    ClapParameterOutbox outbox (*processor, map);
    int queued = 0;
    // Counts each event the outbox queues.
    outbox.onChangeQueued = [&] { ++queued; };

    auto* parameter = processor->getParameters()[13];
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (0.75f);
    parameter->endChangeGesture();

    {
        // Inside this scope a change counts as coming from the host, so parameter 2 must not be
        // sent back; only parameter 13's events appear below.
        const ClapParameterOutbox::ScopedHostChange fromHost;
        processor->getParameters()[2]->setValueNotifyingHost (0.5f);
    }

    std::vector<Recorded> events;
    ClapOutputEventList out;
    out.onParameterValue = [&] (clap_id id, double v) { events.push_back ({ CLAP_EVENT_PARAM_VALUE, id, v }); };
    out.onGesture = [&] (clap_id id, bool begin) {
        events.push_back ({ (uint16_t) (begin ? CLAP_EVENT_PARAM_GESTURE_BEGIN : CLAP_EVENT_PARAM_GESTURE_END), id, 0.0 });
    };
    // Every queued event is drained into the list at time 0.
    outbox.drainInto (*out.list(), 0);

    const auto id = map.idOf (13);
    ASSERT_EQ (events.size(), 3u);
    EXPECT_EQ (events[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ (events[1].type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_FLOAT_EQ ((float) events[1].value, 0.75f);
    EXPECT_EQ (events[2].type, CLAP_EVENT_PARAM_GESTURE_END);

    for (const auto& e : events)
        EXPECT_EQ (e.id, id);

    // One callback per queued event, begin, value and end, so three; a second drain then finds the
    // outbox empty.
    EXPECT_EQ (queued, 3);
    events.clear();
    outbox.drainInto (*out.list(), 0);
    EXPECT_TRUE (events.empty());
}

TEST (ClapWrapper, StateIsTheProcessorsOwnBytesThroughPartialStreams)
{
    ClapTestHost host;
    ASSERT_NE (host.createPlugin(), nullptr);
    const auto* state = host.extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    const auto* params = host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    ASSERT_NE (state, nullptr);

    clap_param_info_t info {};
    params->get_info (host.plugin, 13, &info);
    ClapInputEventList in;
    in.addParameterValue (info.id, 0.625, 0);
    // A flush with no output list sets the value before saving.
    params->flush (host.plugin, in.list(), nullptr);

    // A sink taking one byte per write forces save to loop over the whole state; the bytes must
    // equal the processor's own state after the same change.
    MemorySink sink (1);
    ASSERT_TRUE (state->save (host.plugin, &sink.stream));

    auto reference = directProcessor();
    reference->getParameters()[13]->setValueNotifyingHost (0.625f);
    juce::MemoryBlock expected;
    reference->getStateInformation (expected);
    ASSERT_FALSE (sink.data.isEmpty());
    EXPECT_EQ (sink.data, expected);

    in.clear();
    in.addParameterValue (info.id, 0.0, 0);
    params->flush (host.plugin, in.list(), nullptr);

    // After the value is reset to 0, reading back three bytes at a time must restore 0.625.
    MemorySource source (sink.data, 3);
    const auto rescansBefore = host.rescans;
    ASSERT_TRUE (state->load (host.plugin, &source.stream));

    double value = -1.0;
    params->get_value (host.plugin, info.id, &value);
    EXPECT_FLOAT_EQ ((float) value, 0.625f);
    EXPECT_EQ (host.rescans, rescansBefore) << "the host asked for the state and reads the values back itself";
}

TEST (ClapWrapper, TheHostTimerPumpsTheMessageQueue)
{
    ClapTestHost host;
    ASSERT_NE (host.createPlugin(), nullptr);
    // Creating the plug-in registers exactly one timer, id 7 by the host's numbering, so 107 below
    // belongs to nothing.
    ASSERT_EQ (host.registeredTimers.size(), 1u);
    const auto* timers = host.extension<clap_plugin_timer_support_t> (CLAP_EXT_TIMER_SUPPORT);
    ASSERT_NE (timers, nullptr);

    bool delivered = false;
    // The call is only queued; it runs when something dispatches the message queue.
    juce::MessageManager::callAsync ([&] { delivered = true; });
    timers->on_timer (host.plugin, host.registeredTimers.front() + 100);
    EXPECT_FALSE (delivered) << "a timer id that is not the plug-in's dispatches nothing";

    timers->on_timer (host.plugin, host.registeredTimers.front());
    EXPECT_TRUE (delivered);
}

TEST (ClapWrapper, WithoutHostTimersMainThreadCallsPumpTheQueue)
{
    ClapTestHost host (false);
    ASSERT_NE (host.createPlugin(), nullptr);
    // No timer support is offered, so nothing is registered and on_main_thread must pump the queue
    // instead.
    EXPECT_TRUE (host.registeredTimers.empty());

    bool delivered = false;
    juce::MessageManager::callAsync ([&] { delivered = true; });
    host.plugin->on_main_thread (host.plugin);
    EXPECT_TRUE (delivered);
}

// Hosts create and destroy the editor each time the user opens and closes the window; every new one
// must be a new editor, not the one destroyed before.
TEST (ClapWrapper, TheEditorOpensAgainAfterItWasClosed)
{
    ClapTestHost host;
    ASSERT_NE (host.createPlugin(), nullptr);
    const auto* gui = host.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    ASSERT_NE (gui, nullptr);

    for (int opening = 0; opening < 3; ++opening)
    {
        // An embedded X11 window, created afresh on each of three openings.
        ASSERT_TRUE (gui->create (host.plugin, CLAP_WINDOW_API_X11, false)) << "opening " << opening;
        uint32_t width = 0, height = 0;
        EXPECT_TRUE (gui->get_size (host.plugin, &width, &height));
        // Each new editor reports the default 602 by 472.
        EXPECT_EQ (width, 602u);
        EXPECT_EQ (height, 472u);
        gui->destroy (host.plugin);
    }
}

namespace
{
// One adjust_size case: a label, the size the host offers, and the size the plug-in must answer.
struct OfferedSize
{
    const char* what;
    uint32_t offeredWidth, offeredHeight;
    uint32_t width, height;
};

// Answers keep the ratio of 903 by 708: the wide offer 1500 by 700 is bound by its height, giving
// a width of 893, and a height one pixel short of 708 cuts the width to 902; offers under 121 by
// 95 or over 2408 by 1888 are held to those limits, including the largest values a uint32 holds.
const OfferedSize offeredSizes[] = {
    { "square", 700, 700, 700, 549 },
    { "tall", 700, 1000, 700, 549 },
    { "wide", 1500, 700, 893, 700 },
    { "at the ratio", 903, 708, 903, 708 },
    { "a pixel short of the ratio's height", 903, 707, 902, 707 },
    { "below the minimum", 100, 50, 121, 95 },
    { "zero", 0, 0, 121, 95 },
    { "above the maximum", 5000, 5000, 2408, 1888 },
    { "beyond any screen", 4000000000u, 4000000000u, 2408, 1888 },
};
} // namespace

// A host offers a size (the space it has) and the plug-in answers the size it would take: the
// largest at the page's ratio that fits inside the offer, held to the editor's limits.
TEST (ClapWrapper, AdjustSizeAnswersTheLargestSizeAtTheRatioInsideTheOffer)
{
    ClapTestHost host;
    ASSERT_NE (host.createPlugin(), nullptr);
    const auto* gui = host.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    ASSERT_NE (gui, nullptr);
    ASSERT_TRUE (gui->create (host.plugin, CLAP_WINDOW_API_X11, false));
    // Resizing must be allowed, or adjust_size and set_size have nothing to act on.
    ASSERT_TRUE (gui->can_resize (host.plugin));

    for (const auto& offer : offeredSizes)
    {
        uint32_t width = offer.offeredWidth, height = offer.offeredHeight;
        // adjust_size overwrites the offered width and height in place with its answer.
        ASSERT_TRUE (gui->adjust_size (host.plugin, &width, &height)) << offer.what;
        EXPECT_EQ (width, offer.width) << offer.what;
        EXPECT_EQ (height, offer.height) << offer.what;

        // The answer is a size the editor takes as it is.
        EXPECT_TRUE (gui->set_size (host.plugin, width, height)) << offer.what;
        uint32_t shownWidth = 0, shownHeight = 0;
        gui->get_size (host.plugin, &shownWidth, &shownHeight);
        EXPECT_EQ (shownWidth, width) << offer.what;
        EXPECT_EQ (shownHeight, height) << offer.what;
    }

    // Destroyed once, after every offer has been tried on the same editor.
    gui->destroy (host.plugin);
}
