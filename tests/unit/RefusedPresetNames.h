// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Names a rename of "Pad" in a folder that also holds "Bass" must refuse, each with the reason. The
// file operation and the browser's SAVE are both checked against every one of them.
struct RefusedName
{
    const char* name;
    const char* why;
};

inline void PrintTo (const RefusedName& c, std::ostream* out) { *out << c.why; }

inline const std::vector<RefusedName>& refusedPresetNames()
{
    static const std::string tooLongName (300, 'n');
    static const std::vector<RefusedName> names {
        { "Bass", "names another existing preset" },
        { "  Bass ", "names another existing preset once trimmed" },
        { "", "empty" },
        { "   ", "blank" },
        { "../Pad", "climbs out of the folder" },
        { "..", "the parent folder" },
        { ".", "the folder itself" },
        { " .. ", "the parent folder once trimmed" },
        { "Sub/Pad", "holds a separator" },
        { "Sub\\Pad", "holds a backslash" },
        { "/tmp/Pad", "an absolute path" },
        { tooLongName.c_str(), "too long for the file system: the move fails" },
    };

    return names;
}
