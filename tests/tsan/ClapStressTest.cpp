// SPDX-License-Identifier: GPL-3.0-or-later
// The CLAP plug-in driven as CLAP's threading rules allow, with both threads busy at once for a
// bounded number of rounds: the audio thread processes with automation and controller changes,
// the main thread saves and restores the state, reads the parameters and runs the plug-in's timer.
// Built with ThreadSanitizer, which fails the run on any data race.
#include "tests/clap/ClapTestCalls.h"
#include "tests/clap/ClapTestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
constexpr int blockSize = 256;
constexpr int mainThreadRounds = 300;
} // namespace

TEST (ClapStress, AudioAndMainThreadAtOnce)
{
    ClapTestHost host;
    ASSERT_NE (host.createPlugin(), nullptr);
    auto* plugin = host.plugin;
    const auto* params = host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    const auto* state = host.extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    const auto* timer = host.extension<clap_plugin_timer_support_t> (CLAP_EXT_TIMER_SUPPORT);
    ASSERT_TRUE (params != nullptr && state != nullptr && timer != nullptr);

    std::vector<clap_id> ids;
    for (uint32_t i = 0; i < params->count (plugin); ++i)
    {
        clap_param_info_t info {};
        ASSERT_TRUE (params->get_info (plugin, i, &info));
        ids.push_back (info.id);
    }

    ASSERT_TRUE (plugin->activate (plugin, 48000.0, 1, blockSize));
    ASSERT_TRUE (plugin->start_processing (plugin));

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&] {
        juce::Random random (4);
        juce::AudioBuffer<float> buffer (2, blockSize);
        ClapInputEventList events;
        ClapOutputEventList output;

        while (running)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (c, i, random.nextFloat() - 0.5f);

            events.clear();
            for (int k = 0; k < 4; ++k)
                events.addParameterValue (ids[(size_t) random.nextInt ((int) ids.size())], random.nextDouble(),
                                          (uint32_t) random.nextInt (blockSize));
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, random.nextInt (128)), random.nextInt (blockSize));
            for (const auto metadata : midi)
                events.addMidi (metadata);

            processPiece (*plugin, buffer, 0, blockSize, events, output);
            ++blocks;
        }
    });

    for (int round = 0; round < mainThreadRounds; ++round)
    {
        MemorySink saved (1 << 20);
        ASSERT_TRUE (state->save (plugin, &saved.stream));
        MemorySource source (saved.data, 1 << 20);
        ASSERT_TRUE (state->load (plugin, &source.stream));

        for (auto id : ids)
        {
            double value = 0.0;
            char text[64] {};
            params->get_value (plugin, id, &value);
            params->value_to_text (plugin, id, value, text, sizeof (text));
        }

        for (auto id : host.registeredTimers)
            timer->on_timer (plugin, id);

        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    running = false;
    audio.join();
    plugin->stop_processing (plugin);
    plugin->deactivate (plugin);

    EXPECT_GT (blocks.load(), 0);
}
