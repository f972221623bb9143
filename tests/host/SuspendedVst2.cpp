// SPDX-License-Identifier: GPL-3.0-or-later
#include "SuspendedVst2.h"

#include "HostError.h"
#include "Vst2Effect.h"

#include <pluginterfaces/vst2.x/aeffect.h>
#include <pluginterfaces/vst2.x/aeffectx.h>

namespace
{
AEffect& effectOf (void* effect)
{
    return *static_cast<AEffect*> (effect);
}
} // namespace

SuspendedVst2::When SuspendedVst2::parse (const juce::String& word)
{
    // Any word other than "before-resume", a misspelled one included, selects afterSuspend.
    return word == "before-resume" ? When::beforeResume : When::afterSuspend;
}

SuspendedVst2::SuspendedVst2 (juce::AudioPluginInstance& instanceToDrive, When whenToProcess)
    : instance (instanceToDrive),
      when (whenToProcess),
      effect (Vst2Effect::of (instance))
{
    // Vst2Effect::of gives null for an instance of any other format.
    if (effect == nullptr)
        throw HostError ("--suspended needs a VST2 plug-in");
}

void SuspendedVst2::prepare (double sampleRate, int blockSize)
{
    // Before resume, prepareToPlay is never called, so processReplacing reaches a plug-in that was
    // never resumed.
    if (when == When::beforeResume)
        return;

    instance.prepareToPlay (sampleRate, blockSize);
    // Each prepare resets the flag, so in every pass the first block runs resumed and the plug-in
    // is suspended right after it.
    suspendedAgain = false;
}

void SuspendedVst2::process (juce::AudioBuffer<float>& block)
{
    auto& aeffect = effectOf (effect);

    // processReplacing uses as many channel pointers as the plug-in declares, so the block needs
    // at least the larger count. A stereo plug-in given a mono file throws here.
    if (block.getNumChannels() < std::max (aeffect.numInputs, aeffect.numOutputs))
        throw HostError ("--suspended needs as many channels in the input file as the plug-in has");

    // The same pointers serve as inputs and outputs, so the plug-in processes the block in place.
    auto** channels = const_cast<float**> (block.getArrayOfWritePointers());
    aeffect.processReplacing (&aeffect, channels, channels, block.getNumSamples());

    if (when == When::afterSuspend && ! suspendedAgain)
    {
        // effMainsChanged with value 0 suspends the plug-in, so the later blocks of this pass are
        // processed while it is suspended.
        aeffect.dispatcher (&aeffect, effMainsChanged, 0, 0, nullptr, 0.0f);
        suspendedAgain = true;
    }
}
