// SPDX-License-Identifier: GPL-3.0-or-later
// The undo history under automation: each editor gesture stays one step, changes outside gestures
// form steps of their own, and hours of automation keep the history within its limits.
#include "MessagePump.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <malloc.h>

namespace
{
class UndoHistoryTest : public ::testing::Test
{
protected:
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.params->treeState->getParameter (id); }
    float value (const char* id) { return processor.params->getValue (id); }

    // What the tree state's timer does on the message thread, at once; then whatever the message
    // loop has pending.
    void writeTree()
    {
        processor.params->treeState->copyState();
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
    }

    // An editor control's gesture, as the framework's attachments make it: the last value reaches
    // the tree only after the gesture has ended.
    void gesture (const char* id, std::initializer_list<float> values)
    {
        processor.params->undoManager.beginNewTransaction();
        parameter (id).beginChangeGesture();
        for (float v : values)
        {
            writeTree();
            parameter (id).setValueNotifyingHost (v);
        }
        parameter (id).endChangeGesture();
    }

    // One write of the tree state after every parameter moved, as host automation moves them.
    void automateEveryParameter (juce::Random& random)
    {
        for (auto* p : processor.getParameters())
            p->setValueNotifyingHost (random.nextFloat());
        writeTree();
    }

    int undoableSteps() { return processor.params->undoManager.getUndoDescriptions().size(); }

    ZylAudioProcessor processor;
};
} // namespace

TEST_F (UndoHistoryTest, AGestureIsOneStepWithItsLastValue)
{
    gesture ("drive", { 0.2f, 0.4f, 0.6f });
    writeTree();
    EXPECT_EQ (value ("drive"), 0.6f);

    processor.undo();
    EXPECT_EQ (value ("drive"), 0.0f);
    processor.redo();
    EXPECT_EQ (value ("drive"), 0.6f);
}

TEST_F (UndoHistoryTest, ChangesOutsideGesturesAreStepsOfTheirOwn)
{
    gesture ("drive", { 0.5f });
    writeTree();
    parameter ("volume").setValueNotifyingHost (0.1f);
    writeTree();
    parameter ("volume").setValueNotifyingHost (0.2f);
    writeTree();

    processor.undo();
    EXPECT_EQ (value ("volume"), 0.1f);
    EXPECT_EQ (value ("drive"), 0.5f);
    processor.undo();
    processor.undo();
    EXPECT_EQ (value ("drive"), 0.0f);
}

TEST_F (UndoHistoryTest, HoursOfAutomationKeepTheHistoryWithinItsLimits)
{
    // The tree state writes at most 50 times a second: 360,000 writes are two hours of automating
    // all 21 parameters. The history stops growing with its first 100 steps.
    constexpr int writesPerHour = 50 * 3600;
    juce::Random random (3);
    gesture ("drive", { 0.5f });

    for (int write = 0; write < 500; ++write)
        automateEveryParameter (random);
    const int stepsAfterTenSeconds = undoableSteps();
    const auto heapAfterTenSeconds = mallinfo2().uordblks;

    for (int write = 500; write < 2 * writesPerHour; ++write)
        automateEveryParameter (random);

    EXPECT_LE (undoableSteps(), 101);
    EXPECT_EQ (undoableSteps(), stepsAfterTenSeconds);
    EXPECT_LE (processor.params->undoManager.getNumActionsInCurrentTransaction(), 21);
    EXPECT_LT ((long) mallinfo2().uordblks - (long) heapAfterTenSeconds, 256L * 1024L);
}
