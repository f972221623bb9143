// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The folders the system hands the plug-in as bytes: the home folder (HOME, or the user database's
// entry when HOME is unset) and the plug-in's own file. The framework turns them into strings, and a
// string replaces bytes that are not UTF-8 (a Latin-1 folder name, say), so that such a path names
// another folder than the user's: nothing may be read from or written below it.
class HandedOverPaths
{
public:
    // True when the home folder's path, as the framework reads it, is absolute and well-formed UTF-8.
    // The framework puts an empty one in place of "~", so that the settings would go to "/.orvumark",
    // and a relative one below whatever folder the host was started in.
    static bool homeFolderIsUsable();

    // True when the path of the library holding this code (as the dynamic loader knows it, with the
    // working folder before a relative one and the link's target after a link) is well-formed UTF-8.
    static bool ownFileIsWellFormed();

    // True for bytes that a string holds as they are (the check the folder walks use).
    static bool isWellFormed (const char* path);

    // True for a well-formed path that starts at the root.
    static bool isAbsoluteAndWellFormed (const char* path);
};
