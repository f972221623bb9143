// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "processor/ITreeStateWrapper.h"

// Walks one block's MIDI events a sample at a time: the next event not yet applied stays pending
// until the sample it belongs to. The events are read in place, so nothing is copied or allocated.
class ZylMidiProcessorBase
{
public:
    explicit ZylMidiProcessorBase (ITreeStateWrapper& wrapper);

    void startBlock (const juce::MidiBuffer& midi);
    bool nextEventDueAt (int sampleIndex, juce::MidiMessageMetadata& event);
    void endBlock();

    ITreeStateWrapper& treeState;

private:
    void advance();

    bool hasPendingEvent = false;
    int pendingSamplePosition = 0;
    juce::MidiMessageMetadata pendingMessage;
    const juce::MidiBuffer* midiBuffer = nullptr;
    juce::MidiBufferIterator midiIterator;
};
