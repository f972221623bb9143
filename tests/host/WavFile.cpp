// SPDX-License-Identifier: GPL-3.0-or-later
#include "WavFile.h"

#include "HostError.h"

WavFile WavFile::read (const juce::File& file)
{
    auto stream = std::make_unique<juce::FileInputStream> (file);

    if (! stream->openedOk())
        throw HostError (("cannot open " + file.getFullPathName()).toStdString());

    // The true argument gives the reader ownership of the stream, including deleting it if opening
    // fails, so the unique_ptr gives it up here.
    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (stream.release(), true));

    if (reader == nullptr)
        throw HostError (("not a WAV file: " + file.getFullPathName()).toStdString());

    // Files with zero channels or more than two are refused.
    if (reader->numChannels < 1 || reader->numChannels > 2)
        throw HostError (("only mono and stereo files are rendered: " + file.getFullPathName()).toStdString());

    // Buffer sizes are int, so a length above the int maximum is refused before the casts below.
    if (reader->lengthInSamples > std::numeric_limits<int>::max())
        throw HostError (("file too long: " + file.getFullPathName()).toStdString());

    WavFile result;
    result.sampleRate = reader->sampleRate;
    result.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);

    // The buffer has exactly the file's channels, so the reader fills them as they are.
    if (! reader->read (&result.audio, 0, (int) reader->lengthInSamples, 0, true, true))
        throw HostError (("cannot read " + file.getFullPathName()).toStdString());

    return result;
}

void WavFile::writeFloat (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    // One error object serves every failure below, each reported as "cannot write".
    const auto failure = HostError (("cannot write " + file.getFullPathName()).toStdString());

    // A file output stream appends, so an old file has to go first.
    if (file.exists() && ! file.deleteFile())
        throw failure;

    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (! stream->openedOk())
        throw failure;

    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), 32, {}, 0));

    if (writer == nullptr)
        throw failure;

    // Once the writer exists it owns the stream, so the unique_ptr lets go of it. Before this
    // point, a failure still deletes the stream through the unique_ptr.
    stream.release();

    // The WAV header is completed when the writer is deleted at the end of the scope.
    if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        throw failure;
}
