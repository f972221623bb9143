// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Counts the allocations and frees that the calling thread makes while an AllocationTrap lives on
// it. The test program's global allocation functions are replaced for that (AllocationTrap.cpp);
// other threads are not counted.
class AllocationTrap
{
public:
    AllocationTrap();
    ~AllocationTrap();

    int allocations() const;
    int frees() const;

    AllocationTrap (const AllocationTrap&) = delete;
    AllocationTrap& operator= (const AllocationTrap&) = delete;
};
