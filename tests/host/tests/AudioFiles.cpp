// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioFiles.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

juce::AudioBuffer<float> AudioFiles::testSignal (int channels, double sampleRate, double seconds)
{
    // The length is rounded to whole samples and the sweep fills only its first three quarters. At
    // 48000 Hz and 0.05 s, that is 2400 samples, of which the first 1800 hold sound.
    const int length = (int) std::lround (sampleRate * seconds);
    const int soundLength = length * 3 / 4;
    juce::AudioBuffer<float> audio (channels, length);
    // Clearing the buffer is what leaves the last quarter silent, because the loop below never
    // writes past soundLength.
    audio.clear();
    // A fixed seed gives the same hiss on every call, so two signals built with the same arguments
    // compare equal in sameSamples.
    juce::Random noise (1234);

    for (int channel = 0; channel < channels; ++channel)
    {
        // Each channel starts 0.7 radians further along than the one before it.
        double phase = channel * 0.7;

        for (int i = 0; i < soundLength; ++i)
        {
            // The frequency rises linearly from 100 Hz towards 8100 Hz, which it just fails to
            // reach at the last sounding sample.
            const double frequency = 100.0 + 8000.0 * i / soundLength;
            // The phase is accumulated sample by sample, so the sweep stays continuous as its
            // frequency changes.
            phase += juce::MathConstants<double>::twoPi * frequency / sampleRate;
            // The hiss lies within ±0.01, so the peak stays near 0.61.
            const float hiss = (noise.nextFloat() - 0.5f) * 0.02f;
            audio.setSample (channel, i, (float) (0.6 * std::sin (phase)) + hiss);
        }
    }

    return audio;
}

void AudioFiles::writeFloat (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    // The old file is deleted first because a juce::FileOutputStream opened on an existing file
    // writes at its end.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), 32, {}, 0));

    if (writer == nullptr)
        throw std::runtime_error ("cannot write " + file.getFullPathName().toStdString());

    // The writer now owns the stream. If creating it failed, the unique_ptr still owns the stream
    // and frees it during the throw.
    stream.release();
    // The writer finishes the file when it is destroyed at the end of this function.
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

juce::AudioBuffer<float> AudioFiles::read (const juce::File& file, double* sampleRate)
{
    std::unique_ptr<juce::AudioFormatReader> reader (
        juce::WavAudioFormat().createReaderFor (new juce::FileInputStream (file), true));

    if (reader == nullptr)
        throw std::runtime_error ("cannot read " + file.getFullPathName().toStdString());

    // Only 32-bit float data is accepted, so that a round trip through the host can be compared
    // bit for bit.
    if (reader->bitsPerSample != 32 || ! reader->usesFloatingPointData)
        throw std::runtime_error ("not a 32-bit float file: " + file.getFullPathName().toStdString());

    if (sampleRate != nullptr)
        *sampleRate = reader->sampleRate;

    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    // Passing true for both reader channel flags reads every channel of the file into the buffer.
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

bool AudioFiles::sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Two buffers of different shape are never equal, even when one holds the other's samples.
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}
