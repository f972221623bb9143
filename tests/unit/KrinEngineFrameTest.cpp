// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/DelayLine.h"
#include "engine/LinearSmoother.h"
#include "processor/PluginProcessor.h"
#include "tests/unit/KrinEngineProbe.h"

#include <gtest/gtest.h>

namespace
{
// set() and engine() come from the fixture processor, which also restores the caller's FTZ/DAZ mode.
// The parameters set here all range from 0 to 1, so plain and normalised values are the same.
class EngineFrameTest : public ::testing::Test, protected EngineFixtureProcessor
{
};
} // namespace

TEST_F (EngineFrameTest, LastChangedParameterIsDriveAfterConstructionAndEveryRateChange)
{
    // The last-changed id reads "drive" after construction and again after a sample-rate change,
    // while setting volume in between replaces it.
    EXPECT_EQ (engine().getLastChangedParameterId(), "drive");
    set ("volume", 0.5f);
    EXPECT_EQ (engine().getLastChangedParameterId(), "volume");
    engine().setSampleRate (96000.0f);
    EXPECT_EQ (engine().getLastChangedParameterId(), "drive");
}

TEST_F (EngineFrameTest, FullyDryOutputIgnoresVolumeAndPostLoadSilence)
{
    set ("drywet", 0.0f);
    set ("volume", 0.0f);
    set ("oversamplingEnabled", 0.0f);
    // A counter this large would mute the wet share. With the mix fully dry, the output must still
    // come through.
    engine().loadMuteCounter = 1000;

    std::vector<float> out;
    for (int i = 0; i < 20; ++i)
    {
        float left = (float) (i + 1), right = -(float) (i + 1);
        engine().process (&left, &right);
        out.push_back (left);
        // The right channel, fed the negated input, gives the negated output, so both channels
        // take the same path.
        EXPECT_EQ (right, -left);
    }

    // out[i] == i - 2 means input i - 3, which was i - 2: the dry signal arrives three samples
    // late. The first three outputs are not checked.
    for (int i = 3; i < 20; ++i)
        EXPECT_EQ (out[(size_t) i], (float) (i - 2));
}

TEST_F (EngineFrameTest, PostLoadSilenceMutesTheWetShareForTheCountedSamples)
{
    // These 2000 samples let the wet path settle, so the zeros that follow come from the counter
    // alone.
    for (int i = 0; i < 2000; ++i)
    {
        float left = 0.5f, right = 0.5f;
        engine().process (&left, &right);
    }

    engine().loadMuteCounter = 50;
    for (int i = 0; i < 50; ++i)
    {
        float left = 0.5f, right = 0.5f;
        engine().process (&left, &right);
        ASSERT_EQ (left, 0.0f) << "sample " << i;
        ASSERT_EQ (right, 0.0f);
    }
    // The counter falls by one per sample and reaches zero after the 50 muted samples.
    EXPECT_EQ (engine().loadMuteCounter.load(), 0);

    float left = 0.5f, right = 0.5f;
    engine().process (&left, &right);
    EXPECT_NE (left, 0.0f);
}

TEST_F (EngineFrameTest, OutputMeterFallsByHalfPerSecond)
{
    set ("drywet", 0.0f);
    for (int i = 0; i < 20; ++i)
    {
        float left = 2.0f, right = 0.25f;
        engine().process (&left, &right);
    }
    // With the mix fully dry the output equals the input. An input of 2.0 reads 1.0 on the meter,
    // while 0.25 reads as itself.
    EXPECT_EQ (engine().outputLevelLeft.load(), 1.0f);
    EXPECT_NEAR (engine().outputLevelRight.load(), 0.25f, 1e-4f);

    for (int i = 0; i < 44100; ++i)
    {
        float left = 0.0f, right = 0.0f;
        engine().process (&left, &right);
    }
    // 44100 samples, one second at 44.1 kHz, take the meter from 1.0 to 0.5.
    EXPECT_NEAR (engine().outputLevelLeft.load(), 0.5f, 1e-3f);

    for (int i = 0; i < 44200; ++i)
    {
        float left = 0.0f, right = 0.0f;
        engine().process (&left, &right);
    }
    // About one more second brings it to exactly 0.0, so the fall is linear and stops at zero.
    EXPECT_EQ (engine().outputLevelLeft.load(), 0.0f);
}

TEST (LinearSmoother, RampsLinearlyAndLandsExactlyOnTarget)
{
    LinearSmoother volume (200.0f, 0.0f);
    int steps = 0;
    float previous = volume.current;

    while (volume.current != 1.0f && steps < 1000)
    {
        volume.advance (1.0f);
        ASSERT_GT (volume.current, previous);
        ASSERT_LE (volume.current, 1.0f);
        previous = volume.current;
        ++steps;
    }
    // From 0 to 1 in 200 steps of 1/200, each one strictly larger than the last and none
    // overshooting.
    EXPECT_EQ (steps, 200);

    volume.advance (1.0f);
    // An extra advance at the target leaves the value on 1.0.
    EXPECT_EQ (volume.current, 1.0f);
}

TEST (LinearSmoother, PostLoadFadeReachesFullGainAfterNineteenSamples)
{
    LinearSmoother fade (20.0f, 0.0f);
    for (int i = 0; i < 18; ++i)
        fade.advance (1.0f);
    EXPECT_LT (fade.current, 1.0f);
    fade.advance (1.0f);
    // After 18 advances the value is still below 1, and the 19th lands exactly on 1.0.
    EXPECT_EQ (fade.current, 1.0f);
}

TEST (LinearSmoother, StepFollowsTheHostRate)
{
    LinearSmoother smoother (200.0f, 0.0f);
    smoother.setHostRate (88200.0f);
    // 0.0025 = 1/400, so at 88200 Hz the ramp takes twice the 200 steps seen above.
    EXPECT_FLOAT_EQ (smoother.step, 0.0025f);
}

TEST (DelayLine, ZeroDelayReturnsTheSampleJustWrittenAndWraps)
{
    DelayLine line;
    EXPECT_EQ (line.writeAndRead (0.5f, 0), 0.5f);

    // After the first write plus these 8000, writeIndex wraps to 1, which shows a buffer of 8000
    // samples.
    for (int i = 0; i < 8000; ++i)
        line.writeAndRead ((float) i, 7999);
    EXPECT_EQ (line.writeIndex, 1);
    // A delay of 7999 reads the oldest slot, which holds the value written at i == 1.
    EXPECT_EQ (line.writeAndRead (-1.0f, 7999), 1.0f);
}
