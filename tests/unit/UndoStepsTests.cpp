// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo step through editor gestures and preset loads one at a time, however quickly they
// follow each other, and an undo never costs the steps that redo brings back. Changes outside
// gestures form steps of their own, and hours of automation keep the history within its limits.
#include "tests/unit/MessagePump.h"
#include "tests/unit/PresetFolderFixture.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// mallinfo2 weighs only the C library's heap. The address sanitizer keeps a heap of its own, so there
// it reads 0 whatever is allocated, and a bound on its growth would hold whatever happens.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZYL_HEAP_IS_THE_SANITIZERS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZYL_HEAP_IS_THE_SANITIZERS 1
#endif
#if defined(ZYL_HEAP_IS_THE_SANITIZERS)
constexpr bool heapCanBeWeighed = false;
#else
constexpr bool heapCanBeWeighed = true;
#endif

// The heap in use, where it can be weighed; 0 elsewhere.
size_t heapInUse()
{
    if constexpr (heapCanBeWeighed)
    {
        const auto inUse = mallinfo2().uordblks;
        EXPECT_GT (inUse, 0u) << "the heap reads empty where it can be weighed";
        return inUse;
    }
    else
    {
        return 0;
    }
}

// That the heap grew by less than this since `before`, where it can be weighed. Under the address
// sanitizer it proves nothing, and the bounds on the undo history's steps are what holds there.
void expectHeapGrewLessThan (size_t before, long bytes)
{
    if constexpr (heapCanBeWeighed)
    {
        EXPECT_LT ((long) heapInUse() - (long) before, bytes);
    }
}

constexpr float defaultVolume = 2.0f / 3.0f;

class UndoSteps : public PresetFolderFixture
{
protected:
    UndoSteps()
    {
        for (const auto* id : { "volume", "drive", "reconstructionmode", "mulaw" })
            attachments[id] = std::make_unique<juce::ParameterAttachment> (
                parameter (id), [] (float) {},
                &processor->params->undoManager);
        settle();
        processor->params->undoManager.clearUndoHistory();
    }

    juce::RangedAudioParameter& parameter (const char* id)
    {
        return *processor->params->treeState->getParameter (id);
    }

    // A drag as the editor's attachments make it: several values inside one gesture. A slow drag may
    // see the tree state write the tree before each value; the last value reaches the tree only
    // after the gesture has ended.
    void drag (const char* id, std::initializer_list<float> plainValues, bool treeWrittenDuring = false)
    {
        auto& attachment = *attachments[id];
        attachment.beginGesture();
        for (const float v : plainValues)
        {
            if (treeWrittenDuring)
                writeTree();
            attachment.setValueAsPartOfGesture (v);
        }
        attachment.endGesture();
    }

    // A click on a switch or a choice in the selector.
    void click (const char* id, float plainValue) { attachments[id]->setValueAsCompleteGesture (plainValue); }

    float plain (const char* id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }

    // Until the parameter tree's own timer has taken in every pending value.
    void settle()
    {
        EXPECT_TRUE (pumpMessagesUntil ([this] { return treeHoldsEveryValue(); })) << "the tree missed a value";
    }

    bool treeHoldsEveryValue()
    {
        auto& treeState = *processor->params->treeState;

        for (auto* parameter : processor->getParameters())
        {
            const auto& id = dynamic_cast<juce::RangedAudioParameter&> (*parameter).paramID;

            if ((float) treeState.getParameterAsValue (id).getValue() != treeState.getRawParameterValue (id)->load())
                return false;
        }

        return true;
    }

    // What that timer does, at once.
    void takeIn() { processor->params->treeState->copyState(); }

    // The same, and then whatever the message loop has pending.
    void writeTree()
    {
        takeIn();
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {}
    }

    // One write of the tree state after every parameter moved, as host automation moves them.
    void automateEveryParameter (juce::Random& random)
    {
        for (auto* p : processor->getParameters())
            p->setValueNotifyingHost (random.nextFloat());
        writeTree();
    }

    using PlainValues = std::vector<std::pair<const char*, float>>;

    // One undo per entry, each followed by a check of the values it must leave.
    void undoExpecting (std::initializer_list<PlainValues> valuesAfterEachUndo)
    {
        int undos = 0;

        for (const auto& values : valuesAfterEachUndo)
        {
            processor->undo();
            SCOPED_TRACE ("after undo " + std::to_string (++undos));

            for (const auto& [id, value] : values)
                EXPECT_FLOAT_EQ (plain (id), value) << id;
        }
    }

    int undoableSteps() { return processor->params->undoManager.getUndoDescriptions().size(); }

    std::map<juce::String, std::unique_ptr<juce::ParameterAttachment>> attachments;
};
} // namespace

TEST_F (UndoSteps, QuickGesturesUndoOneAtATime)
{
    drag ("volume", { 0.5f, 0.4f, 0.3f });
    click ("mulaw", 1.0f);
    drag ("drive", { 0.7f });
    click ("reconstructionmode", 2.0f);
    settle();

    // The last undo finds nothing left and keeps the default.
    undoExpecting ({ { { "reconstructionmode", 0.0f }, { "drive", 0.7f } },
                     { { "drive", 0.0f }, { "mulaw", 1.0f } },
                     { { "mulaw", 0.0f }, { "volume", 0.3f } },
                     { { "volume", defaultVolume } },
                     { { "volume", defaultVolume } } });
}

TEST_F (UndoSteps, AGestureIsOneStepWithItsLastValue)
{
    drag ("drive", { 0.2f, 0.4f, 0.6f }, true);
    writeTree();
    EXPECT_EQ (plain ("drive"), 0.6f);

    processor->undo();
    EXPECT_EQ (plain ("drive"), 0.0f);
    processor->redo();
    EXPECT_EQ (plain ("drive"), 0.6f);
}

TEST_F (UndoSteps, RedoSurvivesTheTreeTakingInTheUndoneValues)
{
    for (const float mode : { 1.0f, 2.0f, 3.0f, 1.3f, 2.9f })
    {
        click ("reconstructionmode", mode);
        drag ("volume", { mode / 4.0f });
        takeIn();

        processor->undo();
        processor->undo();
        takeIn();
        EXPECT_FLOAT_EQ (plain ("reconstructionmode"), 0.0f) << mode;

        processor->redo();
        takeIn();
        processor->redo();
        takeIn();
        EXPECT_FLOAT_EQ (plain ("reconstructionmode"), mode) << mode;
        EXPECT_FLOAT_EQ (plain ("volume"), mode / 4.0f) << mode;

        click ("reconstructionmode", 0.0f);
        takeIn();
    }
}

TEST_F (UndoSteps, UndoRightAfterAGestureUndoesThatGesture)
{
    drag ("drive", { 0.2f });
    takeIn();
    drag ("drive", { 0.9f });
    processor->undo();
    EXPECT_FLOAT_EQ (plain ("drive"), 0.2f);
    processor->redo();
    EXPECT_FLOAT_EQ (plain ("drive"), 0.9f);
}

TEST_F (UndoSteps, PresetLoadIsOneStepOfItsOwn)
{
    const auto preset = makeEntry ("p.zylkrin", 0.1f);
    drag ("drive", { 0.5f });
    click ("mulaw", 1.0f);
    processor->loadPreset (preset.getFullPathName());
    takeIn();
    EXPECT_FLOAT_EQ (plain ("volume"), 0.1f);
    EXPECT_FLOAT_EQ (plain ("drive"), 0.0f);

    undoExpecting ({ { { "volume", defaultVolume }, { "drive", 0.5f }, { "mulaw", 1.0f } },
                     { { "mulaw", 0.0f }, { "drive", 0.5f } } });

    processor->redo();
    processor->redo();
    EXPECT_FLOAT_EQ (plain ("volume"), 0.1f);
    EXPECT_FLOAT_EQ (plain ("drive"), 0.0f);
}

TEST_F (UndoSteps, GestureAfterAPresetLoadIsNotPartOfTheLoad)
{
    processor->loadPreset (makeEntry ("p.zylkrin", 0.1f).getFullPathName());
    drag ("volume", { 0.9f });
    takeIn();

    processor->undo();
    EXPECT_FLOAT_EQ (plain ("volume"), 0.1f);
}

TEST_F (UndoSteps, ChangesOutsideGesturesAreStepsOfTheirOwn)
{
    drag ("drive", { 0.5f }, true);
    writeTree();
    parameter ("volume").setValueNotifyingHost (0.1f);
    writeTree();
    parameter ("volume").setValueNotifyingHost (0.2f);
    writeTree();

    processor->undo();
    EXPECT_EQ (plain ("volume"), 0.1f);
    EXPECT_EQ (plain ("drive"), 0.5f);
    processor->undo();
    processor->undo();
    EXPECT_EQ (plain ("drive"), 0.0f);
}

TEST_F (UndoSteps, HoursOfAutomationKeepTheHistoryWithinItsLimits)
{
    // The tree state writes at most 50 times a second: 360,000 writes are two hours of automating
    // all 21 parameters. The history stops growing with its first 100 steps.
    constexpr int writesPerHour = 50 * 3600;
    juce::Random random (3);
    drag ("drive", { 0.5f }, true);

    for (int write = 0; write < 500; ++write)
        automateEveryParameter (random);
    const int stepsAfterTenSeconds = undoableSteps();
    const auto heapAfterTenSeconds = heapInUse();

    // Where the heap cannot be weighed, two hours would check nothing that ten minutes, which take
    // the history just as far past its limit, do not, and would take minutes of the sanitized run.
    const int writes = heapCanBeWeighed ? 2 * writesPerHour : writesPerHour / 6;

    for (int write = 500; write < writes; ++write)
        automateEveryParameter (random);

    EXPECT_LE (undoableSteps(), 101);
    EXPECT_EQ (undoableSteps(), stepsAfterTenSeconds);
    EXPECT_LE (processor->params->undoManager.getNumActionsInCurrentTransaction(), 21);
    expectHeapGrewLessThan (heapAfterTenSeconds, 256L * 1024L);
}

TEST_F (UndoSteps, AGestureThatNeverEndsHoldsNoStepBeyondOneWriteOfEveryParameter)
{
    juce::Random random (5);
    attachments["drive"]->beginGesture();
    attachments["drive"]->setValueAsPartOfGesture (0.5f);

    for (int write = 0; write < 500; ++write)
        automateEveryParameter (random);
    const int stepsAfterTenSeconds = undoableSteps();
    const auto heapAfterTenSeconds = heapInUse();

    for (int write = 500; write < 5000; ++write)
        automateEveryParameter (random);

    EXPECT_LE (processor->params->undoManager.getNumActionsInCurrentTransaction(), 21);
    EXPECT_LE (undoableSteps(), 101);
    EXPECT_EQ (undoableSteps(), stepsAfterTenSeconds);
    expectHeapGrewLessThan (heapAfterTenSeconds, 256L * 1024L);

    // A parameter must not go with a gesture still open.
    attachments["drive"]->endGesture();
}

TEST_F (UndoSteps, NothingToUndoOrRedoChangesNothing)
{
    processor->redo();
    processor->undo();
    EXPECT_FLOAT_EQ (plain ("volume"), defaultVolume);

    drag ("volume", { 0.2f });
    processor->redo();
    EXPECT_FLOAT_EQ (plain ("volume"), 0.2f);
}
