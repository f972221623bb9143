// SPDX-License-Identifier: GPL-3.0-or-later
// Processing in the engine allocates and frees nothing.
#include "AllocationTrap.h"
#include "KrinEngineProbe.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
int allocationsWhileProcessing (EngineFixtureProcessor& fixture, int numSamples)
{
    auto& engine = fixture.engine();
    const AllocationTrap trap;
    for (int n = 0; n < numSamples; ++n)
    {
        // Moving the converter rate keeps the filter cut-offs recomputing.
        if (n % 64 == 0)
            engine.targetSampleRate.store (8000 + (n % 20000), std::memory_order_relaxed);
        float left = 0.9f * std::sin ((float) n * 0.013f), right = -0.7f * std::sin ((float) n * 0.021f);
        engine.process (&left, &right);
    }
    return trap.allocations() + trap.frees();
}

TEST (KrinEngineAllocation, TheTrapCatchesAnAllocationAndAFree)
{
    int allocations = 0, frees = 0;
    {
        const AllocationTrap trap;
        // Direct calls, which the compiler may not leave out as it may a new and delete pair.
        ::operator delete (::operator new (sizeof (int)));
        allocations = trap.allocations();
        frees = trap.frees();
    }
    EXPECT_EQ (allocations, 1);
    EXPECT_EQ (frees, 1);
}

TEST (KrinEngineAllocation, ProcessingAtTheHeaviestSettingAllocatesNothing)
{
    EngineFixtureProcessor fixture;
    setHeaviestSetting (fixture);
    EXPECT_EQ (allocationsWhileProcessing (fixture, 20000), 0);
}

TEST (KrinEngineAllocation, ProcessingAtTheDefaultsAllocatesNothing)
{
    EngineFixtureProcessor fixture;
    EXPECT_EQ (allocationsWhileProcessing (fixture, 5000), 0);
}
} // namespace
