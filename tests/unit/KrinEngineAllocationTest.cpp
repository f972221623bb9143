// SPDX-License-Identifier: GPL-3.0-or-later
// Replaces the global allocation functions of the test program with counting ones, so that the
// test below can prove that processing allocates nothing. Counting happens only while armed.
#include "KrinEngineProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<bool> countingArmed { false };
std::atomic<int> allocationsWhileArmed { 0 };

void* allocate (std::size_t size)
{
    if (countingArmed.load (std::memory_order_relaxed))
        allocationsWhileArmed.fetch_add (1, std::memory_order_relaxed);
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (countingArmed.load (std::memory_order_relaxed))
        allocationsWhileArmed.fetch_add (1, std::memory_order_relaxed);
    const auto align = (std::size_t) alignment;
    if (void* p = std::aligned_alloc (align, (size + align - 1) / align * align))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
// <new> declares the sized forms only where the compiler does sized deallocation (clang does not by
// default), but libraries built by one that does, such as GoogleTest, call them all the same.
#if ! defined(__cpp_sized_deallocation)
void operator delete (void* p, std::size_t) noexcept;
void operator delete[] (void* p, std::size_t) noexcept;
void operator delete (void* p, std::size_t, std::align_val_t) noexcept;
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept;
#endif
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

namespace
{
int allocationsWhileProcessing (EngineFixtureProcessor& fixture, int numSamples)
{
    auto& engine = fixture.engine();
    allocationsWhileArmed = 0;
    countingArmed = true;
    for (int n = 0; n < numSamples; ++n)
    {
        // Moving the converter rate keeps the filter cut-offs recomputing.
        if (n % 64 == 0)
            engine.targetSampleRate.store (8000 + (n % 20000), std::memory_order_relaxed);
        float left = 0.9f * std::sin ((float) n * 0.013f), right = -0.7f * std::sin ((float) n * 0.021f);
        engine.process (&left, &right);
    }
    countingArmed = false;
    return allocationsWhileArmed.load();
}

TEST (KrinEngineAllocation, CountingCatchesAnAllocation)
{
    countingArmed = true;
    auto* p = new int (3);
    countingArmed = false;
    delete p;
    EXPECT_GE (allocationsWhileArmed.load(), 1);
    allocationsWhileArmed = 0;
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
