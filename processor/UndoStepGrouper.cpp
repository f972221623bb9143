// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/UndoStepGrouper.h"

UndoStepGrouper::UndoStepGrouper (juce::AudioProcessorValueTreeState& treeState, juce::UndoManager& undoManager)
    : state (treeState), undo (undoManager), maxChangesInAGestureStep (treeState.processor.getParameters().size())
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

void UndoStepGrouper::closeStep()
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    // Copying the state is the tree's public way of taking in its pending parameter values.
    state.copyState();
    undo.beginNewTransaction();
}

// The tree state writes changed values into its tree on the message thread, each through the undo
// manager; every write outside a gesture that begins a batch opens a new transaction for it.
void UndoStepGrouper::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    if (undo.isPerformingUndoRedo())
        return;

    if (openGestures.load() > 0)
    {
        cutStepHeldOpenTooLong();
        return;
    }

    if (batchOpen)
        return;

    undo.beginNewTransaction();
    batchOpen = true;
    triggerAsyncUpdate();
}

// A gesture's changes of one parameter merge into one change of the step; only changes of other
// parameters made meanwhile, by the host or by mapped controllers, make the step grow. The undo
// manager never trims the step it is adding to, so a gesture that never ends (a control gone
// mid-drag) would let that step grow for good: past the bound, the next changes begin a step of
// their own, as they would without the gesture.
void UndoStepGrouper::cutStepHeldOpenTooLong()
{
    if (undo.getNumActionsInCurrentTransaction() >= maxChangesInAGestureStep)
        undo.beginNewTransaction();
}

// The batch ends when the message loop takes over again.
void UndoStepGrouper::handleAsyncUpdate()
{
    batchOpen = false;
}

void UndoStepGrouper::parameterValueChanged (int, float)
{
}

// Changes from before the gesture close the step before it, as changes outside gestures; the
// gesture's last values reach the tree only with the tree state's next write, so closing the step
// while the gesture still counts as open keeps them in the gesture's own step.
void UndoStepGrouper::parameterGestureChanged (int, bool gestureIsStarting)
{
    closeStep();

    if (gestureIsStarting)
        ++openGestures;
    else
        --openGestures;
}
