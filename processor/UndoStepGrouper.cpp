// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/UndoStepGrouper.h"

UndoStepGrouper::UndoStepGrouper (juce::AudioProcessorValueTreeState& treeState, juce::UndoManager& undoManager)
    : state (treeState), undo (undoManager)
{
    state.state.addListener (this);

    for (auto* parameter : state.processor.getParameters())
        parameter->addListener (this);
}

UndoStepGrouper::~UndoStepGrouper()
{
    for (auto* parameter : state.processor.getParameters())
        parameter->removeListener (this);

    state.state.removeListener (this);
}

// The tree state writes changed values into its tree on the message thread, each through the undo
// manager; every write outside a gesture that begins a batch opens a new transaction for it.
void UndoStepGrouper::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    if (batchOpen || openGestures.load() > 0 || undo.isPerformingUndoRedo())
        return;

    undo.beginNewTransaction();
    batchOpen = true;
    triggerAsyncUpdate();
}

// The batch ends when the message loop takes over again.
void UndoStepGrouper::handleAsyncUpdate()
{
    batchOpen = false;
}

void UndoStepGrouper::parameterValueChanged (int, float)
{
}

void UndoStepGrouper::parameterGestureChanged (int, bool gestureIsStarting)
{
    if (gestureIsStarting)
    {
        ++openGestures;
        return;
    }

    // The gesture's last values reach the tree only with the tree state's next write; writing them
    // now keeps them in the gesture's own step.
    if (juce::MessageManager::existsAndIsCurrentThread())
        state.copyState();

    --openGestures;
}
