// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>

// Input samples that no real signal carries, put into a sine as a burst, and the place where a
// render that went through such a burst meets the clean render again.
namespace BadSamples
{
struct Burst
{
    const char* name;
    float value;
};

inline void PrintTo (const Burst& burst, std::ostream* stream)
{
    *stream << burst.name;
}

inline const Burst bursts[] = {
    { "NaN", std::numeric_limits<float>::quiet_NaN() },
    { "PlusInfinity", std::numeric_limits<float>::infinity() },
    { "MinusInfinity", -std::numeric_limits<float>::infinity() },
    { "NearFloatMax", 3.4e38f },
    { "Huge", 1.0e30f },
};

// How long after the burst the output may still differ from the clean render.
constexpr double recoverySeconds = 0.01;

// With the EQ on, two renders that once differed keep differing by rounding noise well below this:
// the shelves' recursion carries any difference in its last bits on.
constexpr float equalisedTolerance = 1.0e-4f;

inline juce::AudioBuffer<float> sine (int channels, double sampleRate, double seconds)
{
    juce::AudioBuffer<float> audio (channels, (int) std::lround (sampleRate * seconds));

    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (channel, i, (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / sampleRate + channel)));

    return audio;
}

inline juce::AudioBuffer<float> withBurst (const juce::AudioBuffer<float>& clean, int start, int length, float value)
{
    juce::AudioBuffer<float> audio (clean);

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = start; i < start + length; ++i)
            audio.setSample (channel, i, value);

    return audio;
}

// The first sample that is NaN or infinite, or -1.
inline int firstNonFinite (const juce::AudioBuffer<float>& audio)
{
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (! std::isfinite (audio.getSample (channel, i)))
                return i;

    return -1;
}

// The last sample index at which the two differ by more than the tolerance in any channel, or -1.
// A tolerance of 0 compares bit for bit.
inline int lastDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, float tolerance = 0.0f)
{
    int last = -1;

    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            const float x = a.getSample (channel, i), y = b.getSample (channel, i);
            const bool differs = tolerance > 0.0f ? ! (std::abs (x - y) <= tolerance) : std::memcmp (&x, &y, sizeof x) != 0;

            if (differs)
                last = std::max (last, i);
        }

    return last;
}
} // namespace BadSamples
