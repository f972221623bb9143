// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "processor/ITreeStateWrapper.h"

// Implements ITreeStateWrapper by forwarding to a real tree state, which the caller owns and must
// keep alive.
class TreeStateWrapper : public ITreeStateWrapper
{
public:
    explicit TreeStateWrapper (juce::AudioProcessorValueTreeState& state);

    juce::AudioProcessorParameter* getParameter (juce::String id) override;

private:
    juce::AudioProcessorValueTreeState* treeState;
};
