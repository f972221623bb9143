// SPDX-License-Identifier: GPL-3.0-or-later
// Replaces the C library's allocation functions for the whole host with ones that count the calls of
// the thread that asks for it, and pass every call on to the C library's own implementation.
#include "HeapCallCounter.h"

#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern "C" {
// The C library's own allocator, under the names it exports for replacements such as this one.
void* __libc_malloc (size_t size);
void* __libc_calloc (size_t count, size_t size);
void* __libc_realloc (void* block, size_t size);
void* __libc_memalign (size_t alignment, size_t size);
void __libc_free (void* block);
}

namespace
{
// Constant-initialised, so reading it calls nothing, not even on a thread's first allocation.
struct Counts
{
    bool counting;
    int allocations;
    int frees;
};

thread_local Counts counts {};

void countAllocation() noexcept
{
    if (counts.counting)
        ++counts.allocations;
}

void countFree (const void* block) noexcept
{
    if (block != nullptr && counts.counting)
        ++counts.frees;
}

bool isPowerOfTwo (size_t value) noexcept { return value != 0 && (value & (value - 1)) == 0; }
} // namespace

extern "C" {
void* malloc (size_t size) noexcept
{
    countAllocation();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size) noexcept
{
    countAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* block, size_t size) noexcept
{
    countAllocation();
    return __libc_realloc (block, size);
}

void* memalign (size_t alignment, size_t size) noexcept
{
    countAllocation();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (size_t alignment, size_t size) noexcept
{
    countAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size) noexcept
{
    if (! isPowerOfTwo (alignment) || alignment % sizeof (void*) != 0)
        return EINVAL;

    countAllocation();
    void* const block = __libc_memalign (alignment, size);

    if (block == nullptr)
        return ENOMEM;

    *result = block;
    return 0;
}

void* valloc (size_t size) noexcept
{
    countAllocation();
    return __libc_memalign ((size_t) sysconf (_SC_PAGESIZE), size);
}

void free (void* block) noexcept
{
    countFree (block);
    __libc_free (block);
}
}

HeapCallCounter::HeapCallCounter()
{
    counts = { true, 0, 0 };
}

HeapCallCounter::~HeapCallCounter()
{
    counts.counting = false;
}

int HeapCallCounter::allocations() const
{
    return counts.allocations;
}

int HeapCallCounter::frees() const
{
    return counts.frees;
}

bool HeapCallCounter::seesLoadedLibraries()
{
    using Allocate = void* (*) (size_t);
    using Release = void (*) (void*);
    return reinterpret_cast<Allocate> (dlsym (RTLD_DEFAULT, "malloc")) == &malloc
           && reinterpret_cast<Release> (dlsym (RTLD_DEFAULT, "free")) == &free;
}
