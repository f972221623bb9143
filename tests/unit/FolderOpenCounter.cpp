// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderOpenCounter.h"

#include <dirent.h>
#include <dlfcn.h>

#include <atomic>

namespace
{
std::atomic<long> foldersOpened { 0 };
} // namespace

extern "C" DIR* opendir (const char* name)
{
    using OpenFolder = DIR* (*) (const char*);
    static const auto next = reinterpret_cast<OpenFolder> (dlsym (RTLD_NEXT, "opendir"));
    foldersOpened.fetch_add (1, std::memory_order_relaxed);
    return next (name);
}

long FolderOpenCounter::opened()
{
    return foldersOpened.load (std::memory_order_relaxed);
}
