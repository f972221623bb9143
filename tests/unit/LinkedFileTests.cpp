// SPDX-License-Identifier: GPL-3.0-or-later
// Where a chain of links ends, read on the links' bytes: the file the system reaches through them, or
// nothing when a target is named in bytes that a path string cannot hold.
#include "filesystem/LinkedFile.h"
#include "tests/unit/ScopedTestHome.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace
{
struct LinkCase
{
    const char* name;
    std::vector<std::pair<std::string, std::string>> links; // link below the home folder, its target as written
    std::string start;                                      // below the home folder
    std::optional<std::string> end;                         // below the home folder; none: refused
};

void PrintTo (const LinkCase& linkCase, std::ostream* stream) { *stream << linkCase.name; }

const LinkCase linkCases[] = {
    { "NoLink", {}, "store/x.zylkrin", "store/x.zylkrin" },
    { "AbsoluteTarget", { { "a.zylkrin", "$/store/x.zylkrin" } }, "a.zylkrin", "store/x.zylkrin" },
    { "RelativeTarget", { { "deep/a.zylkrin", "../store/x.zylkrin" } }, "deep/a.zylkrin", "store/x.zylkrin" },
    // Mine leads to deep/inner, so ".." from it is deep, where the text "Mine/.." would mean the home folder.
    { "RelativeTargetInALinkedFolder", { { "Mine", "deep/inner" }, { "deep/inner/a.zylkrin", "../x.zylkrin" } }, "Mine/a.zylkrin", "deep/x.zylkrin" },
    { "Chain", { { "a.zylkrin", "b.zylkrin" }, { "b.zylkrin", "store/x.zylkrin" } }, "a.zylkrin", "store/x.zylkrin" },
    { "ForeignTarget", { { "a.zylkrin", "store/Voil\xe0.zylkrin" } }, "a.zylkrin", std::nullopt },
    { "ForeignTargetInAChain", { { "a.zylkrin", "b.zylkrin" }, { "b.zylkrin", "$/Voil\xe0/x.zylkrin" } }, "a.zylkrin", std::nullopt },
    { "Dangling", { { "a.zylkrin", "store/gone.zylkrin" } }, "a.zylkrin", "store/gone.zylkrin" },
};

class LinkedFileEnd : public ::testing::TestWithParam<LinkCase>
{
};

TEST_P (LinkedFileEnd, IsTheFileTheSystemReaches)
{
    ScopedTestHome home;
    const auto base = home.get().getFullPathName().toStdString();

    for (const auto* folder : { "/store", "/deep", "/deep/inner" })
        ASSERT_TRUE (juce::File (base + folder).createDirectory());

    for (const auto& [link, written] : GetParam().links)
    {
        const auto target = written.front() == '$' ? base + written.substr (1) : written;
        ASSERT_EQ (::symlink (target.c_str(), (base + "/" + link).c_str()), 0) << link;
    }

    const auto end = LinkedFile::endOfLinks (juce::File (base + "/" + GetParam().start));

    // Removed through their bytes: the framework's removal reads each link's target into a string.
    std::error_code ignored;
    std::filesystem::remove_all (base, ignored);

    ASSERT_EQ (end.has_value(), GetParam().end.has_value());
    if (end)
    {
        EXPECT_EQ (end->getFullPathName(), juce::String (base + "/" + *GetParam().end));
    }
}

INSTANTIATE_TEST_SUITE_P (Links, LinkedFileEnd, ::testing::ValuesIn (linkCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (LinkedFileLoop, EndsAfterItsHops)
{
    ScopedTestHome home;
    const auto a = home.get().getChildFile ("a.zylkrin"), b = home.get().getChildFile ("b.zylkrin");
    ASSERT_TRUE (b.createSymbolicLink (a, true));
    ASSERT_TRUE (a.createSymbolicLink (b, true));

    const auto end = LinkedFile::endOfLinks (a);

    ASSERT_TRUE (end.has_value());
    EXPECT_TRUE (*end == a || *end == b);
}
} // namespace
