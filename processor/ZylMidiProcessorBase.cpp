// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/ZylMidiProcessorBase.h"

ZylMidiProcessorBase::ZylMidiProcessorBase (ITreeStateWrapper& wrapper)
    : treeState (wrapper)
{
}

// Points at the caller's buffer without copying it, so the buffer must stay alive and unchanged
// until endBlock.
void ZylMidiProcessorBase::startBlock (const juce::MidiBuffer& midi)
{
    midiBuffer = &midi;
    midiIterator = midi.cbegin();
    advance();
}

void ZylMidiProcessorBase::endBlock()
{
    // Clearing both makes nextEventDueAt return false until the next startBlock.
    midiBuffer = nullptr;
    hasPendingEvent = false;
}

bool ZylMidiProcessorBase::nextEventDueAt (int sampleIndex, juce::MidiMessageMetadata& event)
{
    // Callers loop until false: each call yields one event, so two events at sample 5 take two
    // calls.
    if (! hasPendingEvent || pendingSamplePosition > sampleIndex)
        return false;

    event = pendingMessage;
    advance();
    return true;
}

void ZylMidiProcessorBase::advance()
{
    hasPendingEvent = midiBuffer != nullptr && midiIterator != midiBuffer->cend();

    if (hasPendingEvent)
    {
        pendingMessage = *midiIterator;
        pendingSamplePosition = pendingMessage.samplePosition;
        ++midiIterator;
    }
}
