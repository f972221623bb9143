// SPDX-License-Identifier: GPL-3.0-or-later
// Two instances of one plug-in in one session, both editors open, as a host holds them on two
// tracks; the framework's VST3 host hands both views the same run loop, as Ardour does. When one
// instance's editor closes or the instance goes, the other editor must go on drawing and taking
// clicks.
#include "EditorSessionFixtures.h"

namespace
{
constexpr int mulawIndex = 3;
const std::string mulawSwitch = "328,72";
// With mu-law on, DITHER is hidden and the panel behind it shows: only a redrawn editor shows that.
const std::string ditherHidden = "415,60,ff182023";

struct SecondGoes
{
    std::string description;
    std::vector<std::string> steps;
};

std::ostream& operator<< (std::ostream& stream, const SecondGoes& way)
{
    return stream << way.description;
}

const SecondGoes waysToGo[] = {
    { "EditorClosed", { "--second-instance", "close" } },
    { "DeletedWithItsEditorOpen", { "--second-instance", "delete" } },
    { "DeletedAfterItsEditorClosed", { "--second-instance", "close", "--second-instance", "delete" } },
};

using TwoInstanceCase = std::tuple<Deliverable, SecondGoes>;

class TwoInstanceSessionTest : public HostTest, public ::testing::WithParamInterface<TwoInstanceCase>
{
protected:
    VirtualDisplay display;
};

TEST_P (TwoInstanceSessionTest, TheEditorThatStaysDrawsAndTakesClicks)
{
    std::vector<std::string> steps { "--second-instance", "open" };
    const auto& way = std::get<1> (GetParam()).steps;
    steps.insert (steps.end(), way.begin(), way.end());
    steps.insert (steps.end(), { "--click", mulawSwitch, "--wait-for-pixel", ditherHidden });

    const auto result = host.run (editorCommand (std::get<0> (GetParam()), steps), { { "DISPLAY", display.name() } });
    ASSERT_EQ (result.exitStatus, 0) << result.err;

    const auto json = parseJson (result);
    EXPECT_EQ ((double) parameterList (json)[mulawIndex]["value"], 1.0);
}

INSTANTIATE_TEST_SUITE_P (Deliverables, TwoInstanceSessionTest,
                          ::testing::Combine (::testing::ValuesIn (Deliverable::all()), ::testing::ValuesIn (waysToGo)),
                          [] (const auto& paramInfo) {
                              return std::get<0> (paramInfo.param).format + "_" + std::get<1> (paramInfo.param).description;
                          });
} // namespace
