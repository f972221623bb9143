// SPDX-License-Identifier: GPL-3.0-or-later
// Replaces the global allocation functions of the test program with counting ones.
#include "AllocationTrap.h"

#include <cstdlib>
#include <new>

namespace
{
// Per-thread state of the trap: counting happens only while armed is set, so the allocations made
// outside an AllocationTrap's lifetime leave the numbers untouched.
struct Counts
{
    bool armed = false;
    int allocations = 0;
    int frees = 0;
};

// The function-local thread_local gives each thread its own Counts, built on first use, so a trap
// on one thread never sees another thread's allocations and the replaced operators work even
// before main runs.
Counts& counts() noexcept
{
    thread_local Counts perThread;
    return perThread;
}

// A zero-byte request becomes malloc(1), so operator new still returns a distinct non-null
// pointer; a failed malloc throws std::bad_alloc as the throwing forms must.
void* allocate (std::size_t size)
{
    if (counts().armed)
        ++counts().allocations;
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (counts().armed)
        ++counts().allocations;
    const auto align = (std::size_t) alignment;
    // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up:
    // 100 bytes at alignment 64 gives (100 + 63) / 64 * 64 = 128.
    if (void* p = std::aligned_alloc (align, (size + align - 1) / align * align))
        return p;
    throw std::bad_alloc();
}

void release (void* p) noexcept
{
    // Deleting a null pointer is legal and frees nothing, so it is not counted as a free.
    if (p != nullptr && counts().armed)
        ++counts().frees;
    std::free (p);
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
// <new> declares the sized forms only where the compiler does sized deallocation (clang does not by
// default), but libraries built by one that does, such as GoogleTest, call them all the same.
#if ! defined(__cpp_sized_deallocation)
void operator delete (void* p, std::size_t) noexcept;
void operator delete[] (void* p, std::size_t) noexcept;
void operator delete (void* p, std::size_t, std::align_val_t) noexcept;
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept;
#endif
// The sized forms ignore the size and free through the same path as the unsized ones.
void operator delete (void* p, std::size_t) noexcept
{
    release (p);
}
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }

// The non-throwing forms too: a runtime that brings its own (AddressSanitizer's) would otherwise
// hand out memory that the functions above free.
namespace
{
template <typename Allocation>
void* orNull (Allocation&& allocation) noexcept
{
    try
    {
        return allocation();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
} // namespace

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    return orNull ([=] { return allocate (size); });
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    return orNull ([=] { return allocate (size); });
}
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return orNull ([=] { return allocateAligned (size, a); });
}
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return orNull ([=] { return allocateAligned (size, a); });
}
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }

AllocationTrap::AllocationTrap()
{
    // Arms the calling thread's counts and zeroes them, so each trap starts from 0 allocations and
    // 0 frees.
    counts() = { true, 0, 0 };
}

AllocationTrap::~AllocationTrap()
{
    // Only disarms; the counts stay as they were.
    counts().armed = false;
}

int AllocationTrap::allocations() const
{
    // Reads the counts of the calling thread, not those of the thread that made the trap.
    return counts().allocations;
}

int AllocationTrap::frees() const
{
    return counts().frees;
}
