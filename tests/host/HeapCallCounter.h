// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Counts the heap calls that the calling thread makes while a HeapCallCounter lives on it: every
// malloc, calloc, realloc and aligned allocation, and every free of a block. The host replaces the C
// library's allocation functions with counting ones that pass each call on (HeapCallCounter.cpp); the
// program's symbols come first in the lookup of every library it loads, so the plug-ins' calls, their
// C++ runtime's included, are counted too. Other threads are not counted.
class HeapCallCounter
{
public:
    HeapCallCounter();
    ~HeapCallCounter();

    int allocations() const;
    int frees() const;

    // True when a library loaded later would call the counting functions: without that the counts
    // would say nothing about a plug-in.
    static bool seesLoadedLibraries();

    HeapCallCounter (const HeapCallCounter&) = delete;
    HeapCallCounter& operator= (const HeapCallCounter&) = delete;
};
