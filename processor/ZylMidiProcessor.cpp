// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/ZylMidiProcessor.h"

// The state reaches ZylMidiProcessorBase only through the ITreeStateWrapper interface, as
// treeStateWrapper.
ZylMidiProcessor::ZylMidiProcessor (juce::AudioProcessorValueTreeState& state)
    : MemberWrapper (state), ZylMidiProcessorBase (treeStateWrapper)
{
}
