// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-engine renders compared bit for bit with renders recorded from an earlier build: every output
// sample and every meter value of a table of settings and host rates, so that work on the engine's
// speed cannot change a single bit of what it gives out.
#include "tests/unit/KrinEngineProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
using Settings = std::vector<std::pair<const char*, float>>;

// A change of settings at a given sample of the render.
struct Change
{
    // Sample index, counted from 0 in the render loop, at which these settings are applied.
    // renderHash applies a change only when n equals this index exactly and then moves to the next
    // entry, so a case's changes must be listed in ascending order with distinct indices. An entry
    // out of order would never be reached, and neither would any entry after it.
    int atSample;
    Settings settings;
};

// One row of the table: the host rate, an input amplitude, the settings applied before the rate is
// set, timed changes during the render, and the hash that the whole render must reproduce.
struct RecordedCase
{
    // Also the stem of the generated test name, with Sse2 or Avx2 appended, so it must be unique
    // and consist of letters and digits only.
    const char* name;
    float hostRate;
    // Multiplies the whole input signal. 3.0 and 2.0 push both tones past unit amplitude, and 1e-4
    // keeps everything far below it.
    float inputLevel;
    Settings settings;
    std::vector<Change> changes;
    // The BitHash value expected after all renderLength samples.
    std::uint64_t recorded;
};

// Each sample adds six floats to the hash, so a case hashes 36000 values. The silent stretch of
// inputSample lies well inside this length.
constexpr int renderLength = 6000;

// Two tones per channel, one of them near the host's Nyquist frequency, and a stretch of exact silence.
std::pair<float, float> inputSample (int n, float level)
{
    // Samples 2500 to 3099, that is 600 samples, are exact zeros between two stretches of tone.
    if (n >= 2500 && n < 3100)
        return { 0.0f, 0.0f };
    // The tone frequencies are given in radians per sample, so the high terms at 2.71 and 1.93
    // stay at the same place relative to Nyquist at every host rate. At n = 0 both channels give
    // exactly 0.
    const auto t = (float) n;
    return { level * (0.8f * std::sin (t * 0.031f) + 0.3f * std::sin (t * 2.71f)),
             level * (0.6f * std::sin (t * 0.017f) - 0.25f * std::sin (t * 1.93f)) };
}

// FNV-1a over the bit patterns, so that even the sign of a zero counts.
struct BitHash
{
    // The FNV-1a offset basis. Every renderHash call starts from a fresh BitHash.
    std::uint64_t value = 14695981039346656037ull;

    // Hashes the four bytes of the IEEE bit pattern, least significant byte first. Different NaN
    // payloads therefore hash differently too, and the byte order is part of every recorded value.
    void add (float v)
    {
        std::uint32_t bits;
        // memcpy reads the float's bits without the aliasing problems of a pointer cast.
        std::memcpy (&bits, &v, sizeof bits);
        for (int byte = 0; byte < 4; ++byte)
        {
            // XOR before multiply is the FNV-1a order. Swapping the two steps would change every
            // hash in the table.
            value ^= (bits >> (8 * byte)) & 0xffu;
            value *= 1099511628211ull;
        }
    }
};

// Applies the pairs in list order, so a later entry for the same id overrides an earlier one.
void apply (EngineFixtureProcessor& fixture, const Settings& settings)
{
    for (const auto& [id, value] : settings)
        fixture.set (id, value);
}

// A fresh fixture on each call keeps state from carrying over between cases, or between the SSE2
// and AVX2 runs of one case. The settings and the instruction set are fixed before setSampleRate
// is called.
std::uint64_t renderHash (const RecordedCase& c, bool avx2)
{
    EngineFixtureProcessor fixture;
    apply (fixture, c.settings);
    auto& engine = fixture.engine();
    KrinEngineProbe (engine).useAvx2 (avx2); // the test skips AVX2 where the processor lacks it
    engine.setSampleRate (c.hostRate);

    BitHash hash;
    size_t nextChange = 0;
    for (int n = 0; n < renderLength; ++n)
    {
        // Checked before the sample is processed, so a change at sample 1000 already shapes the
        // output of sample 1000.
        if (nextChange < c.changes.size() && c.changes[nextChange].atSample == n)
            apply (fixture, c.changes[nextChange++].settings);

        auto [left, right] = inputSample (n, c.inputLevel);
        // Processes one stereo sample in place: left and right go in as input and come back as
        // output.
        engine.process (&left, &right);
        // The meters are read after every sample, so the hash covers their whole course over time
        // and not only their final values. The order of these six values is also part of the hash.
        for (float v : { left, right, engine.outputLevelLeft.load(), engine.outputLevelRight.load(),
                         engine.inputClipLevel.load(), engine.driveClipLevel.load() })
            hash.add (v);
    }
    return hash.value;
}

// Turns every stage on. The three Heaviest cases share this list, and Heaviest48000 moves
// samplerate from it at samples 1000 and 2000.
const Settings heaviest { { "oversamplingEnabled", 1.0f }, { "reconstructionmode", 3.0f }, { "recosntructionfilter1", 1.0f }, { "recosntructionfilter2", 1.0f }, { "stereojitter", 1.0f }, { "jitter", 1.0f }, { "mulaw", 1.0f }, { "mulawdeltamode", 1.0f }, { "enableEq", 1.0f }, { "hiss", 0.8f }, { "low", 0.3f }, { "drive", 1.0f }, { "adcQuality", 0.5f }, { "samplerate", 0.2f } };

// A function-local static, built on the first call, which happens while INSTANTIATE_TEST_SUITE_P
// registers the tests. It lives for the whole run, so the name pointers and settings stay valid
// for every test.
const std::vector<RecordedCase>& recordedCases()
{
    static const std::vector<RecordedCase> cases {
        { "Defaults44100", 44100.0f, 1.0f, {}, {}, 0x77860343cb5ca5faull },
        { "Defaults48000", 48000.0f, 1.0f, {}, {}, 0x8f956d31d2805dd0ull },
        { "Defaults96000", 96000.0f, 1.0f, {}, {}, 0xa2622e38e172f11ull },
        { "DefaultsHotInput", 48000.0f, 3.0f, { { "drivein", 0.75f } }, {}, 0x3ead95c9e4a923b1ull },
        { "DefaultsQuiet", 48000.0f, 1e-4f, {}, {}, 0xdafe5b6e1925bbf5ull },
        { "Heaviest44100", 44100.0f, 1.0f, heaviest, {}, 0x376e963fb4494c2bull },
        { "Heaviest48000", 48000.0f, 1.0f, heaviest, { { 1000, { { "samplerate", 0.1f } } }, { 2000, { { "samplerate", 0.2f } } } }, 0xe9b5d330bddd28b4ull },
        { "Heaviest96000", 96000.0f, 1.0f, heaviest, {}, 0x4e5d98a1b63db720ull },
        { "NoOversampling", 48000.0f, 1.0f, { { "oversamplingEnabled", 0.0f } }, {}, 0x7bc977584e99dc1aull },
        { "LagrangeJitter", 48000.0f, 1.0f, { { "reconstructionmode", 1.0f }, { "samplerate", 0.3f }, { "jitter", 0.2f } }, {}, 0x8c3bfd53928fa6f4ull },
        { "LagrangeAtHostRate", 96000.0f, 1.0f, { { "reconstructionmode", 1.0f } }, {}, 0xe6656a3fd26e8ef9ull },
        { "LinearSlowConverter", 44100.0f, 1.0f, { { "reconstructionmode", 2.0f }, { "samplerate", 0.5f } }, {}, 0x12da0704543f2d3full },
        { "SincSharedClock", 48000.0f, 1.0f, { { "reconstructionmode", 3.0f }, { "samplerate", 0.1f } }, {}, 0xd1cee06548354a33ull },
        { "MuLawDrive", 48000.0f, 1.0f, { { "mulaw", 1.0f }, { "drive", 0.5f }, { "oversamplingEnabled", 0.0f } }, {}, 0x27717150a771d340ull },
        { "DitheredEightBits", 44100.0f, 1.0f, { { "bits", 4.0f / 12.0f }, { "ditherenabled", 1.0f }, { "recordingvolume", 0.3f } }, {}, 0x30607865e048ce36ull },
        { "DriveOversampledStereoJitter", 48000.0f, 1.0f, { { "drive", 0.7f }, { "reconstructionmode", 1.0f }, { "stereojitter", 1.0f }, { "jitter", 0.5f } }, {}, 0xa88850d1cf9d463full },
        { "FullDriveHotInput", 96000.0f, 2.0f, { { "drive", 1.0f }, { "oversamplingEnabled", 0.0f }, { "drivein", 0.8f } }, {}, 0x8b6064c62f9b2785ull },
        { "FilterOneOpenQuality", 48000.0f, 1.0f, { { "recosntructionfilter1", 1.0f }, { "adcQuality", 0.2f }, { "samplerate", 0.6f } }, {}, 0x9e419752d8c58869ull },
        { "JitterAtHostRate", 96000.0f, 1.0f, { { "jitter", 0.3f } }, {}, 0xf59fd47f782cb296ull },
        { "MixAndVolume", 44100.0f, 1.0f, { { "drywet", 0.5f }, { "volume", 0.4f }, { "hiss", 1.0f }, { "low", 0.0f } }, {}, 0xa167f79cc2a2f0e6ull },
        { "Automation", 48000.0f, 1.0f, {}, { { 700, { { "samplerate", 0.4f }, { "drive", 0.3f } } }, { 1400, { { "oversamplingEnabled", 0.0f }, { "reconstructionmode", 2.0f } } }, { 2100, { { "enableEq", 0.0f }, { "bits", 0.5f }, { "stereojitter", 1.0f } } }, { 2800, { { "oversamplingEnabled", 1.0f }, { "mulaw", 1.0f }, { "drive", 0.0f } } }, { 3500, { { "samplerate", 1.0f }, { "reconstructionmode", 0.0f }, { "enableEq", 1.0f } } }, { 4200, { { "mulaw", 0.0f }, { "bits", 1.0f }, { "stereojitter", 0.0f }, { "drivein", 0.9f } } }, { 4900, { { "recordingvolume", 0.5f }, { "ditherenabled", 1.0f } } } }, 0x8559a9d4f2b2267ull },
    };
    return cases;
}

// Each case through both forms of the sample code, SSE2 and AVX2.
class KrinEngineRecordedOutput : public ::testing::TestWithParam<std::tuple<RecordedCase, bool>>
{
};

TEST_P (KrinEngineRecordedOutput, RenderMatchesTheRecordingBitForBit)
{
    // The second element is true for the AVX2 run and false for SSE2.
    const auto& [recordedCase, avx2] = GetParam();
    // __builtin_cpu_supports asks the running processor at run time, not the compiler's target
    // flags.
    if (avx2 && ! __builtin_cpu_supports ("avx2"))
        GTEST_SKIP() << "the processor has no AVX2";

    const auto hash = renderHash (recordedCase, avx2);
    // On a mismatch, the actual hash is printed in hex, the same form the table uses.
    EXPECT_EQ (hash, recordedCase.recorded) << std::hex << "render hash 0x" << hash;
}

// Combine pairs each of the 21 cases with false and true, giving 42 tests.
INSTANTIATE_TEST_SUITE_P (Cases, KrinEngineRecordedOutput,
                          ::testing::Combine (::testing::ValuesIn (recordedCases()), ::testing::Bool()),
                          [] (const ::testing::TestParamInfo<std::tuple<RecordedCase, bool>>& caseInfo) {
                              // Produces names such as Defaults44100Sse2 and Heaviest96000Avx2.
                              return std::string (std::get<0> (caseInfo.param).name)
                                     + (std::get<1> (caseInfo.param) ? "Avx2" : "Sse2");
                          });

// The sample code runs in its AVX2 form wherever the processor has AVX2.
TEST (KrinEngineInstructionSet, TheEngineRunsTheWidestFormTheProcessorHas)
{
    EngineFixtureProcessor fixture;
    // The engine's choice, read through the probe right after construction, must agree with the
    // processor's AVX2 support.
    EXPECT_EQ (KrinEngineProbe (fixture.engine()).runsAvx2(), __builtin_cpu_supports ("avx2") != 0);
}
} // namespace
