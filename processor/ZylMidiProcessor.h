// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "processor/MemberWrapper.h"
#include "processor/ZylMidiProcessorBase.h"

// Bases are constructed in the order listed here, which the constructor relies on when it passes
// treeStateWrapper to ZylMidiProcessorBase.
class ZylMidiProcessor : public MemberWrapper, public ZylMidiProcessorBase
{
public:
    explicit ZylMidiProcessor (juce::AudioProcessorValueTreeState& state);
    virtual ~ZylMidiProcessor() = default;
};
