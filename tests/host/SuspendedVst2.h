// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Drives a VST2 plug-in as a host that breaks the format's rules: it calls processReplacing while the
// plug-in is suspended, either before it ever resumed it or after it suspended it again
// (effMainsChanged 0). The plug-in is reached through the framework's hosting, whose own processing
// would not make these calls.
class SuspendedVst2
{
public:
    enum class When
    {
        beforeResume,
        afterSuspend
    };

    static When parse (const juce::String& word);

    // Throws HostError unless the instance is a VST2 plug-in.
    SuspendedVst2 (juce::AudioPluginInstance& instance, When when);

    // Before resume: nothing. After suspend: prepares the instance as the framework's hosting does,
    // which resumes the plug-in.
    void prepare (double sampleRate, int blockSize);

    // Calls processReplacing in place on the block's channels. After suspend: the first block is
    // processed while the plug-in is resumed, and the plug-in is suspended right after it.
    void process (juce::AudioBuffer<float>& block);

private:
    juce::AudioPluginInstance& instance;
    const When when;
    void* const effect;
    bool suspendedAgain = false;
};
