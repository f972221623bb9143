// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderOpenCounter.h"

#include <dirent.h>
#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace
{
// Only the count is read, with no other data tied to it, so relaxed order is enough.
std::atomic<long> foldersOpened { 0 };

std::mutex holdLock;
std::string heldFolderName;
std::function<void()> onOpeningHeldFolder;

// Strips trailing slashes, keeping a lone "/", and returns what follows the last slash: "/a/b//"
// gives "b".
std::string lastPartOf (std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();

    const auto slash = path.rfind ('/');
    return slash == std::string::npos ? path : path.substr (slash + 1);
}

void holdIfNamed (const char* path)
{
    std::function<void()> onOpening;
    {
        const std::lock_guard<std::mutex> lock (holdLock);

        if (! onOpeningHeldFolder || path == nullptr || lastPartOf (path) != heldFolderName)
            return;

        // The callback is copied under the lock and run outside it. A blocking onOpening then
        // keeps no other opening thread, nor a Hold's destructor, waiting on the mutex.
        onOpening = onOpeningHeldFolder;
    }

    onOpening();
}
} // namespace

extern "C" DIR* opendir (const char* name)
{
    using OpenFolder = DIR* (*) (const char*);
    // Resolved once on first use; RTLD_NEXT finds the next opendir in lookup order, the C
    // library's.
    static const auto next = reinterpret_cast<OpenFolder> (dlsym (RTLD_NEXT, "opendir"));
    // The hold runs before the count is raised, so a held folder counts only once onOpening
    // returns.
    holdIfNamed (name);
    foldersOpened.fetch_add (1, std::memory_order_relaxed);
    return next (name);
}

long FolderOpenCounter::opened()
{
    return foldersOpened.load (std::memory_order_relaxed);
}

FolderOpenCounter::Hold::Hold (std::string folderName, std::function<void()> onOpening)
{
    const std::lock_guard<std::mutex> lock (holdLock);
    heldFolderName = std::move (folderName);
    onOpeningHeldFolder = std::move (onOpening);
}

FolderOpenCounter::Hold::~Hold()
{
    const std::lock_guard<std::mutex> lock (holdLock);
    heldFolderName.clear();
    onOpeningHeldFolder = nullptr;
}
