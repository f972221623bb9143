// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the converter engine in nanoseconds per stereo host sample: the whole chain at the defaults
// and at the heaviest setting at host rates of 44.1, 48 and 96 kHz, and each stage on its own at 48 kHz.
#include "engine/SseLanes.h"
#include "tests/unit/KrinEngineProbe.h"
#include "tests/unit/ScopedTestHome.h"

#include <juce_events/juce_events.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace
{
constexpr int blockSize = 512;
constexpr float hostRate = 48000.0f;

std::vector<float> testSignal (float amplitude, float step)
{
    std::vector<float> signal (blockSize);
    for (size_t n = 0; n < signal.size(); ++n)
        signal[n] = amplitude * std::sin (step * (float) n);
    return signal;
}

void reportPerSample (benchmark::State& state)
{
    const auto samples = (double) state.iterations() * blockSize;
    state.counters["ns/sample"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// With serialised, each input sample also depends on the previous output, by an amount far too small
// to change it: no sample can start before the one before it has ended, so the figure is the time
// along the chain's longest dependency path, which no reordering inside the engine can shorten.
void runChain (benchmark::State& state, bool heaviest, float rate, bool serialised = false)
{
    EngineFixtureProcessor fixture;
    if (heaviest)
        setHeaviestSetting (fixture);
    auto& engine = fixture.engine();
    engine.setSampleRate (rate);

    const auto left = testSignal (0.8f, 0.031f), right = testSignal (0.6f, 0.017f);
    std::vector<float> outLeft (blockSize), outRight (blockSize);
    int block = 0;
    float previousOutput = 0.0f;

    for (auto _ : state)
    {
        // Alternating the converter rate keeps the rate ratio gliding, so the cut-offs of all three
        // low-pass filters are recomputed in every sample.
        if (heaviest)
            engine.targetSampleRate.store (++block % 2 == 0 ? 5000 : 10000, std::memory_order_relaxed);

        for (int n = 0; n < blockSize; ++n)
        {
            outLeft[(size_t) n] = left[(size_t) n] + (serialised ? previousOutput * 1e-30f : 0.0f);
            outRight[(size_t) n] = right[(size_t) n];
            engine.process (&outLeft[(size_t) n], &outRight[(size_t) n]);
            previousOutput = outLeft[(size_t) n];
        }
        benchmark::DoNotOptimize (outLeft.data());
        benchmark::DoNotOptimize (outRight.data());
        benchmark::ClobberMemory();
    }
    reportPerSample (state);
}

// At the defaults the converter (48 kHz) ticks in every host sample at 44.1 and 48 kHz, where it
// cannot run faster than the host, and in every second one at 96 kHz.
void BM_ChainDefaults (benchmark::State& state) { runChain (state, false, (float) state.range (0)); }
void BM_ChainHeaviest (benchmark::State& state) { runChain (state, true, (float) state.range (0)); }
void BM_ChainDefaultsSerialised (benchmark::State& state) { runChain (state, false, hostRate, true); }
// At 52 kHz the converter (48 kHz) ticks in nearly every host sample at a fraction other than 0, so
// it needs each sample's own input: the input stage and the rest of the chain run one after the other.
void BM_ChainDefaultsTicking (benchmark::State& state) { runChain (state, false, 52000.0f); }

// A stage alone: the engine is prepared by a few samples of the whole chain, then the stage runs
// blockSize times per iteration.
void runStage (benchmark::State& state, const std::function<void (EngineFixtureProcessor&)>& configure,
               const std::function<void (KrinEngineProbe&, int)>& stage)
{
    EngineFixtureProcessor fixture;
    setHeaviestSetting (fixture);
    configure (fixture);
    fixture.engine().setSampleRate (hostRate);
    for (int n = 0; n < 2000; ++n)
    {
        float l = 0.5f * std::sin ((float) n * 0.03f), r = l;
        fixture.engine().process (&l, &r);
    }

    KrinEngineProbe probe (fixture.engine());
    for (auto _ : state)
    {
        for (int n = 0; n < blockSize; ++n)
            stage (probe, n);
        benchmark::ClobberMemory();
    }
    reportPerSample (state);
}

const auto noChange = [] (EngineFixtureProcessor&) {};
const auto oversamplingOff = [] (EngineFixtureProcessor& f) { f.set ("oversamplingEnabled", 0.0f); };

float wave (int n) { return 0.7f * std::sin ((float) n * 0.05f); }

void BM_StageSaturateInput (benchmark::State& state)
{
    runStage (state, state.range (0) ? noChange : oversamplingOff, [] (KrinEngineProbe& p, int n) {
        float l = wave (n), r = -wave (n);
        p.saturateInput (l, r);
        benchmark::DoNotOptimize (l);
    });
}

void BM_StageSampleConverter (benchmark::State& state)
{
    runStage (state, noChange, [] (KrinEngineProbe& p, int n) { p.sampleConverter (wave (n), -wave (n), 4.8f); });
}

void BM_StageFilterCutoffs (benchmark::State& state)
{
    runStage (state, noChange, [] (KrinEngineProbe& p, int) {
        p.forceCutoffRecomputation();
        p.updateFilterCutoffs();
    });
}

void BM_StageQuantise (benchmark::State& state)
{
    const auto kind = state.range (0);
    runStage (
        state,
        [kind] (EngineFixtureProcessor& f) {
            f.set ("mulaw", kind == 0 ? 0.0f : 1.0f);
            f.set ("mulawdeltamode", kind == 2 ? 1.0f : 0.0f);
            f.set ("ditherenabled", kind == 0 ? 1.0f : 0.0f);
        },
        [] (KrinEngineProbe& p, int n) {
            p.heldLeft() = wave (n);
            p.heldRight() = -wave (n);
            p.quantise (4.8f);
        });
}

void BM_StageReconstruct (benchmark::State& state)
{
    const auto mode = (float) state.range (0);
    runStage (
        state, [mode] (EngineFixtureProcessor& f) { f.set ("reconstructionmode", mode); },
        [] (KrinEngineProbe& p, int n) {
            p.sampleConverter (wave (n), -wave (n), 4.8f);
            p.reconstruct (4.8f);
        });
}

void BM_StageFilterReconstruction (benchmark::State& state)
{
    runStage (state, noChange, [] (KrinEngineProbe& p, int n) {
        p.wetLeft() = wave (n);
        p.wetRight() = -wave (n);
        p.filterReconstruction();
    });
}

void BM_StageDriveOutput (benchmark::State& state)
{
    runStage (state, state.range (0) ? noChange : oversamplingOff, [] (KrinEngineProbe& p, int n) {
        p.wetLeft() = wave (n);
        p.wetRight() = -wave (n);
        p.driveOutput();
    });
}

void BM_Oversampler8xUpAndDown (benchmark::State& state)
{
    HiirOversampler<2> oversampler;
    __m128 buffer[4];
    float left = 0.3f, right = -0.2f;
    for (auto _ : state)
    {
        for (int n = 0; n < blockSize; ++n)
        {
            oversampler.upsample8x (buffer, SseLanes::stereo (left + wave (n), right));
            SseLanes::storeStereo (oversampler.downsample8x (buffer), left, right);
        }
        benchmark::DoNotOptimize (left);
    }
    reportPerSample (state);
}

// The input saturation's dependency path alone: up, the curve and down, each output fed into the
// next input. This, the shortest any oversampled saturator can take, bounds the chain from below.
void BM_LatencyOversampledTanh (benchmark::State& state)
{
    HiirOversampler<2> oversampler;
    float previousOutput = 0.0f;
    for (auto _ : state)
    {
        for (int n = 0; n < blockSize; ++n)
        {
            __m128 values[4];
            oversampler.upsample8x (values, SseLanes::stereo (wave (n) + previousOutput * 1e-30f, -wave (n)));
            for (auto& v : values)
                v = KrinEngine::fastTanh4 (v);
            previousOutput = _mm_cvtss_f32 (oversampler.downsample8x (values));
        }
        benchmark::DoNotOptimize (previousOutput);
    }
    reportPerSample (state);
}

void BM_StageDriveOutputAtZeroDrive (benchmark::State& state)
{
    const bool oversampled = state.range (0) != 0;
    runStage (
        state,
        [oversampled] (EngineFixtureProcessor& f) {
            f.set ("drive", 0.0f);
            f.set ("oversamplingEnabled", oversampled ? 1.0f : 0.0f);
        },
        [] (KrinEngineProbe& p, int n) {
            p.driveCurrent() = 0.0f;
            p.wetLeft() = wave (n);
            p.wetRight() = -wave (n);
            p.driveOutput();
        });
}

void BM_StageEqualise (benchmark::State& state)
{
    runStage (state, noChange, [] (KrinEngineProbe& p, int n) {
        p.wetLeft() = wave (n);
        p.wetRight() = -wave (n);
        p.equalise();
    });
}
} // namespace

BENCHMARK (BM_ChainDefaultsSerialised);
BENCHMARK (BM_StageSaturateInput)->ArgName ("oversampled")->Arg (0)->Arg (1);
BENCHMARK (BM_StageSampleConverter);
BENCHMARK (BM_StageFilterCutoffs);
BENCHMARK (BM_StageQuantise)->ArgName ("linearDither_muLaw_delta")->Arg (0)->Arg (1)->Arg (2);
BENCHMARK (BM_StageReconstruct)->ArgName ("mode")->Arg (0)->Arg (1)->Arg (2)->Arg (3);
BENCHMARK (BM_StageFilterReconstruction);
BENCHMARK (BM_StageDriveOutput)->ArgName ("oversampled")->Arg (0)->Arg (1);
BENCHMARK (BM_StageDriveOutputAtZeroDrive)->ArgName ("oversampled")->Arg (0)->Arg (1);
BENCHMARK (BM_StageEqualise);
BENCHMARK (BM_Oversampler8xUpAndDown);
BENCHMARK (BM_LatencyOversampledTanh);

// The whole-chain cases. ZYL_BENCH_ITERATIONS fixes their iteration count, so that an instruction
// count (bench/callgrind.sh) covers the same samples in every build.
void registerChainCases()
{
    const char* fixed = std::getenv ("ZYL_BENCH_ITERATIONS");
    const auto iterations = fixed != nullptr ? std::atoi (fixed) : 0;
    auto* defaults = benchmark::RegisterBenchmark ("BM_ChainDefaults", BM_ChainDefaults);
    auto* heaviest = benchmark::RegisterBenchmark ("BM_ChainHeaviest", BM_ChainHeaviest);
    auto* ticking = benchmark::RegisterBenchmark ("BM_ChainDefaultsTicking", BM_ChainDefaultsTicking);
    for (auto* chain : { defaults, heaviest })
        chain->ArgName ("hostRate")->Arg (44100)->Arg (48000)->Arg (96000);
    if (iterations > 0)
        for (auto* chain : { defaults, heaviest, ticking })
            chain->Iterations (iterations);
}

int main (int argc, char** argv)
{
    // The processors built here write their settings file and factory presets and would load a
    // default preset: keep all of that away from the user's own files.
    const ScopedTestHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    registerChainCases();
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
