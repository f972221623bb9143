// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/TreeStateWrapper.h"

// Stores only the address, so the state must outlive this wrapper.
TreeStateWrapper::TreeStateWrapper (juce::AudioProcessorValueTreeState& state)
    : treeState (&state)
{
}

juce::AudioProcessorParameter* TreeStateWrapper::getParameter (juce::String id)
{
    return treeState->getParameter (id);
}
