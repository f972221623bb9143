// SPDX-License-Identifier: GPL-3.0-or-later
#include "HostTest.h"

namespace
{
// Expected names by parameter index, in host order; the tests also use them to label failures.
const char* const parameterNames[] = {
    "Volume",
    "Sample Rate",
    "Bit Scale",
    "Mu Law Enabled",
    "Mu Law Delta Mode",
    "Bits",
    "Bias",
    "Reconstruction Mode",
    "Reconstruction Filter 1",
    "Reconstruction Filter 2",
    "Jitter",
    "Hiss",
    "Low",
    "Drive",
    "Input Drive",
    "Dry / Wet",
    "EQ On",
    "Stereo Jitter",
    "ADC Quality",
    "Oversampling Enabled",
    "Dither Enabled",
};

// Must equal the number of entries in parameterNames, 21.
constexpr int ourParameterCount = 21;

// Runs each test once for every deliverable in Deliverable::all().
class InfoTest : public HostTest, public ::testing::WithParamInterface<Deliverable>
{};

TEST_P (InfoTest, ReportsTheIdentityChannelsAndMidiOfTheProduct)
{
    const auto json = info (GetParam());

    EXPECT_EQ (json["name"].toString(), "ZYL KRIN plugin");
    EXPECT_EQ (json["vendor"].toString(), "ZYL-Orvumark");
    // Only the version prefix is checked, so anything appended after "2.0.3" still passes.
    EXPECT_TRUE (json["version"].toString().startsWith ("2.0.3")) << json["version"].toString();
    EXPECT_EQ ((int) json["inputs"], 2);
    EXPECT_EQ ((int) json["outputs"], 2);
    EXPECT_TRUE ((bool) json["acceptsMidi"]);
    EXPECT_FALSE ((bool) json["producesMidi"]);
}

// A deliverable whose client adds parameters must list more than ours. Otherwise exactly ours are
// listed. Either way the first 21 must be ours, in order.
TEST_P (InfoTest, ListsOurTwentyOneParametersFirstInTableOrder)
{
    const auto parameters = parameterList (info (GetParam()));
    ASSERT_TRUE (parameters.isArray());

    if (GetParam().clientAddsParameters)
        ASSERT_GT (parameters.size(), ourParameterCount);
    else
        ASSERT_EQ (parameters.size(), ourParameterCount);

    // The size assertion above keeps every index here in range.
    for (int index = 0; index < ourParameterCount; ++index)
    {
        // Each entry's "index" field must equal its position in the list.
        EXPECT_EQ ((int) parameters[index]["index"], index);
        EXPECT_EQ (parameters[index]["name"].toString(), parameterNames[index]) << "index " << index;
    }
}

TEST_P (InfoTest, ParametersStartAtTheirDefaults)
{
    const auto parameters = parameterList (info (GetParam()));
    ASSERT_GE (parameters.size(), ourParameterCount);

    // Only the listed indices are checked; the others have no expected default here. The 1e-6
    // tolerance covers the seven-digit literals.
    const std::pair<int, double> defaults[] = {
        { 0, 0.6666667 },
        { 1, 1.0 },
        { 3, 0.0 },
        { 5, 1.0 },
        { 7, 0.0 },
        { 11, 0.5 },
        { 14, 0.6666667 },
        { 15, 1.0 },
        { 16, 1.0 },
        { 19, 1.0 },
        { 20, 0.0 },
    };

    for (const auto& [index, value] : defaults)
        EXPECT_NEAR ((double) parameters[index]["value"], value, 1.0e-6) << parameterNames[index];
}

TEST_P (InfoTest, DefaultValuesReadAsTheProductShowsThem)
{
    const auto parameters = parameterList (info (GetParam()));
    ASSERT_GE (parameters.size(), ourParameterCount);

    // Display text for each listed index, compared exactly; for example index 1 (Sample Rate) must
    // read "48000 Hz".
    const std::pair<int, const char*> texts[] = {
        { 0, "0.00 dB" },
        { 1, "48000 Hz" },
        { 2, "x 1.00" },
        { 5, "16" },
        { 6, "1.00" },
        { 10, "0.00" },
        { 11, "0.00 dB" },
        { 12, "0.00 dB" },
        { 13, "0.00" },
        { 14, "0.00 dB" },
        { 15, "100.00 %" },
        { 17, "0.00" },
        { 18, "100.00 %" },
        { 19, "100.00 %" },
    };

    for (const auto& [index, text] : texts)
        EXPECT_EQ (parameters[index]["text"].toString(), text) << parameterNames[index];
}

// Each instance is named after the deliverable's format, so that string must be a valid, unique
// test-name suffix.
INSTANTIATE_TEST_SUITE_P (Deliverables, InfoTest, ::testing::ValuesIn (Deliverable::all()),
                          [] (const auto& paramInfo) { return paramInfo.param.format; });
} // namespace
