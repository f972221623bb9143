// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

// Counts the folders that the test program opens for reading, on every thread: the program's opendir
// replaces the C library's and passes each call on (FolderOpenCounter.cpp). A walk opens each folder
// it reads once, so the count tells how far a walk got.
class FolderOpenCounter
{
public:
    static long opened();

    // While one lives, a thread about to open a folder of the given name (the last part of its path)
    // calls onOpening first, and waits in it as long as onOpening does: a walk held at a known folder.
    // The folder is counted once onOpening returns.
    class Hold
    {
    public:
        Hold (std::string folderName, std::function<void()> onOpening);
        ~Hold();

        Hold (const Hold&) = delete;
        Hold& operator= (const Hold&) = delete;
    };
};
