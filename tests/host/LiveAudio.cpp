// SPDX-License-Identifier: GPL-3.0-or-later
#include "LiveAudio.h"

#include "Renderer.h"

namespace
{
constexpr int channels = 2;
// -26 dBFS at 440 Hz: enough to move the level meters, quiet enough not to drive anything hard.
constexpr double sineAmplitude = 0.05;
constexpr double sineFrequency = 440.0;
} // namespace

LiveAudio::LiveAudio (juce::AudioPluginInstance& instanceToDrive, double rate, int block)
    : juce::Thread ("zylkrin-host audio"), instance (instanceToDrive), sampleRate (rate), blockSize (block)
{
    Renderer::setMainBuses (instance, channels);
    instance.prepareToPlay (sampleRate, blockSize);
    startThread (juce::Thread::Priority::high);
}

LiveAudio::~LiveAudio()
{
    stopThread (5000);
    instance.releaseResources();
}

void LiveAudio::run()
{
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer noMidi;

    const double blockMilliseconds = 1000.0 * blockSize / sampleRate;
    auto due = juce::Time::getMillisecondCounterHiRes();

    while (! threadShouldExit())
    {
        fillWithSine (block);
        instance.processBlock (block, noMidi);
        noMidi.clear();
        ++blocks;

        // Paced by the clock, as a sound card would pace it; after a stall it starts afresh
        // rather than catching up in a burst.
        due += blockMilliseconds;
        const auto now = juce::Time::getMillisecondCounterHiRes();

        if (due < now - 1000.0)
            due = now;
        else if (due > now)
            wait ((int) (due - now));
    }
}

void LiveAudio::fillWithSine (juce::AudioBuffer<float>& block)
{
    const double step = juce::MathConstants<double>::twoPi * sineFrequency / sampleRate;

    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        const auto sample = (float) (sineAmplitude * std::sin (phase));
        phase = std::fmod (phase + step, juce::MathConstants<double>::twoPi);

        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            block.setSample (channel, i, sample);
    }
}
