// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Where a chain of symbolic links ends. A preset (or favorite.txt) linked in from elsewhere is
// edited where it lives: replacing the link by a file of its own would leave the original, and every
// other link to it, as it was. The links are read as the bytes the disk holds: the framework's own
// reading turns a target named in another encoding (a Latin-1 "Voil\xe0.zylkrin") into a string
// with a replacement character, which names another file, one that a write would then create.
class LinkedFile
{
public:
    // The file the chain of links starting at file ends at (the file itself when it is no link), or
    // nothing when no path string names it: a link's target is not well-formed UTF-8, or a target
    // climbs ("..") out of a linked folder into one that is gone or whose real path is not UTF-8.
    // A loop of links ends the chain after maxHops; the last file named counts.
    static std::optional<juce::File> endOfLinks (const juce::File& file);

    // True when the file is a symbolic link, dangling or not. The framework's own test reads the
    // link's target into a string, which overruns its buffer for a target that is not UTF-8.
    static bool isLink (const juce::File& file);

    static constexpr int maxHops = 40;
};
