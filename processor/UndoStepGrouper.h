// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// Cuts the parameter changes that the tree state records for undo into steps: one per editor
// gesture (the editor's attachments open it) with the gesture's last value, one per preset load,
// and outside gestures one per batch of changes that the tree state writes at once (host
// automation, mapped controllers). Without it every change after the last gesture would pile into
// that gesture's transaction, which the undo manager's limits never trim, and one undo would take
// back all of it. For the same reason a gesture's step takes at most as many changes as one write
// of every parameter makes, so that a gesture that never ends cannot hold its step open for good.
class UndoStepGrouper : private juce::ValueTree::Listener,
                        private juce::AudioProcessorParameter::Listener,
                        private juce::AsyncUpdater
{
public:
    UndoStepGrouper (juce::AudioProcessorValueTreeState& treeState, juce::UndoManager& undoManager);
    ~UndoStepGrouper() override;

    // Records every parameter change still waiting for the tree in the open step and starts a new
    // one, so that the next changes undo on their own. The tree takes parameter changes on a timer
    // of its own, up to half a second late; without this, two quick gestures, or a gesture and a
    // preset load, would land in one step. Message thread only; elsewhere it does nothing.
    void closeStep();

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    void handleAsyncUpdate() override;
    void cutStepHeldOpenTooLong();

    juce::AudioProcessorValueTreeState& state;
    juce::UndoManager& undo;
    const int maxChangesInAGestureStep; // as many as one write of every parameter makes
    std::atomic<int> openGestures { 0 };
    bool batchOpen = false; // message thread only

    JUCE_DECLARE_NON_COPYABLE (UndoStepGrouper)
};
