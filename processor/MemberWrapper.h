// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "processor/TreeStateWrapper.h"

// Declared as the first base of ZylMidiProcessor, so that the wrapper exists before
// ZylMidiProcessorBase takes a reference to it.
struct MemberWrapper
{
    explicit MemberWrapper (juce::AudioProcessorValueTreeState& state) : treeStateWrapper (state) {}

    TreeStateWrapper treeStateWrapper;
};
