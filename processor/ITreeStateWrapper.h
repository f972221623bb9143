// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Parameter lookup by id, as the MIDI code needs it.
class ITreeStateWrapper
{
public:
    virtual juce::AudioProcessorParameter* getParameter (juce::String id) = 0;
};
