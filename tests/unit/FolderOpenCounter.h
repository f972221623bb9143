// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Counts the folders that the test program opens for reading, on every thread: the program's opendir
// replaces the C library's and passes each call on (FolderOpenCounter.cpp). A walk opens each folder
// it reads once, so the count tells how far a walk got.
class FolderOpenCounter
{
public:
    static long opened();
};
