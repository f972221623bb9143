// SPDX-License-Identifier: GPL-3.0-or-later
#include "filesystem/HandedOverPaths.h"

#include "filesystem/FileSystemName.h"

#include <dlfcn.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

bool HandedOverPaths::isWellFormed (const char* path)
{
    return path != nullptr && FileSystemName::isWellFormedUtf8 (path, std::strlen (path));
}

bool HandedOverPaths::isAbsoluteAndWellFormed (const char* path)
{
    return isWellFormed (path) && path[0] == '/';
}

bool HandedOverPaths::homeFolderIsUsable()
{
    // The framework's own order: HOME when it is set (also when empty), the user database otherwise.
    if (const char* home = std::getenv ("HOME"))
        return isAbsoluteAndWellFormed (home);

    if (const auto* user = getpwuid (getuid()))
        return isAbsoluteAndWellFormed (user->pw_dir);

    return false; // no home folder at all: the framework's path is empty, which means the root
}

bool HandedOverPaths::ownFileIsWellFormed()
{
    Dl_info info {};

    if (dladdr (reinterpret_cast<void*> (&HandedOverPaths::ownFileIsWellFormed), &info) == 0 || info.dli_fname == nullptr)
        return true; // the framework cannot name the file either and falls back to the working folder

    const char* file = info.dli_fname;

    if (! isWellFormed (file))
        return false;

    // The framework places a relative name in the working folder and follows a link to its target.
    if (file[0] != '/')
    {
        char workingFolder[PATH_MAX];

        if (getcwd (workingFolder, sizeof (workingFolder)) != nullptr && ! isWellFormed (workingFolder))
            return false;
    }

    struct stat status = {};

    if (lstat (file, &status) == 0 && S_ISLNK (status.st_mode))
    {
        char target[PATH_MAX];
        const auto length = readlink (file, target, sizeof (target) - 1);

        if (length >= 0)
        {
            target[length] = 0;
            return isWellFormed (target);
        }
    }

    return true;
}
