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
    // 86 letters of a CJK script are 258 bytes of UTF-8, over the 255 a file name may have.
    static const std::string tooLongCjkName = [] {
        std::string name;
        for (int letter = 0; letter < 86; ++letter)
            name += "\xe9\x8d\xb5";
        return name;
    }();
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
        { tooLongName.c_str(), "longer than the file system allows" },
        { tooLongCjkName.c_str(), "longer than the file system allows in a CJK script" },
    };

    return names;
}
