// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/Chebyshev.h"
#include "engine/DelayLine.h"
#include "engine/HiirOversampler.h"
#include "engine/LinearSmoother.h"
#include "engine/MuLawDeltaCoder.h"
#include "engine/ParameterIdHandover.h"
#include "engine/ShelfFilter.h"
#include "engine/ZylSincInterpolator.h"

#include <atomic>
#include <cstdint>
#include <emmintrin.h>
#include <memory>

class Params;

// The converter chain, one stereo sample per call, in place. Parameter values arrive on any thread
// through parameterChanged and are stored as single atomics; everything else belongs to the audio thread.
class KrinEngine : private juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit KrinEngine (Params& params);
    ~KrinEngine() override;

    // One stereo sample, in place, with the widest instruction set the processor has.
    void process (float* left, float* right) { (this->*processFunction) (left, right); }
    void setSampleRate (float hostRate);
    void reset();

    juce::String getLastChangedParameterId() const { return lastChangedParameterId.load(); }

    // Read by the editor's meters and the preset code on other threads.
    std::atomic<float> outputLevelLeft { 0.0f }, outputLevelRight { 0.0f };
    std::atomic<float> inputClipLevel { 0.0f }, driveClipLevel { 0.0f };
    std::atomic<int> loadMuteCounter { 0 };
    std::atomic<int> targetSampleRate { 48000 };
    std::atomic<float> hostSampleRate { 44100.0f };

private:
    using ProcessFunction = void (KrinEngine::*) (float*, float*);
    static ProcessFunction fastestProcessFunction();
    void processWithSse2 (float* left, float* right);
    void processWithAvx2 (float* left, float* right);
    void processSample (float* left, float* right);
    ProcessFunction processFunction = fastestProcessFunction();

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void applyAllParameterValues();

    std::int32_t nextRandom();
    float nextJitterDraw();
    float nextDitherDraw();
    static void updatePeakMeter (std::atomic<float>& meter, float value, float decay);
    static float peakMeterStep (float level, float value, float decay);
    static __m128 peakMeterStepLanes (__m128 level, __m128 value, __m128 decay);
    static __m128 peakMeterStepsOversampled (__m128 levels, const __m128 (&pullsFirst)[4], const __m128 (&pullsSecond)[4],
                                             float decay);
    void stepMeterOversampled (std::atomic<float>& meter, const __m128 (&pulls)[4]) const;

    // Frame steps.
    void advanceSmoothers();
    void applyModeChange();
    void updateFilterCutoffs();
    float nextMuteFade();

    // Stages of the converter chain. The signal passes from stage to stage in vector lanes, left in
    // lane 0 and right in lane 1, so that it stays in registers along the chain; what lanes 2 and 3
    // carry is of no use. State that outlives the sample is kept in members.
    __m128 saturateInput (__m128 input, bool oversampling);
    __m128 sampleConverter (__m128 saturated, float stepRatio, bool independentClocks);
    __m128 quantise (__m128 held, float stepRatio);
    __m128 reconstruct (__m128 held, float stepRatio);
    __m128 filterReconstruction (__m128 wet);
    __m128 driveOutput (__m128 wet, bool oversampling);
    __m128 equalise (__m128 wet);

    // Parts of the stages.
    static float reconstructionCutoff (float r);
    static float antiAliasCutoff (float r, float quality);
    bool converterAheadOfInput (bool independentClocks) const;
    __m128 runHalvesInTurn (__m128 input, float stepRatio, bool independentClocks, bool oversampling);
    __m128 runHalvesSideBySide (__m128 input, float stepRatio, bool independentClocks, bool oversampling);
    __m128 applyInputGain (__m128 input) const;
    static void saturateOversampled (__m128 (&values)[4], __m128 (&pulls)[4]);
    __m128 saturateAndDriveOversampled (__m128 input, __m128 wet, __m128& saturated);
    __m128 filterInput (__m128 saturated);
    template <typename InterpolatePair, typename InterpolateOne>
    __m128 runConverterClock (float stepRatio, bool independentClocks, InterpolatePair&& interpolatePair,
                              InterpolateOne&& interpolateOne);
    static void lagrange5Interleaved (const float* pairs, float tLeft, float tRight, float& left, float& right);
    template <typename HistoryPair>
    static void lagrange5Lanes (HistoryPair&& h, float tLeft, float tRight, float& left, float& right);
    __m128 quantiseLinear (__m128 held);
    static __m128 scaleByBitScale (__m128 held, float s);
    __m128 quantiseMuLaw (__m128 held);
    static float quantiseMuLawSample (float held, float levelScale);
    __m128 reconstructSinc (__m128 held, float fracLeft, float fracRight);
    float driveGain() const;
    void driveOversampled (__m128 (&values)[4], __m128 (&pulls)[4]);
    static bool solveOversampledWithoutFeedback (__m128 (&values)[4], __m128& state);
    static bool solveOversampledWithoutFeedbackAtOnce (__m128 (&values)[4], __m128& state, const __m128 (&targets)[4],
                                                       const __m128 (&settled)[4]);

public:
    // The input saturator's curve, a fast tanh, on four values at once: 2 / (1 + 2^p) - 1 with
    // p = -2 log2(e) x, x clamped to [-10, 10], and 2^p from a rational approximation of its
    // fractional part placed into the exponent bits.
    static __m128 fastTanh4 (__m128 x);

    // Fourth-order Lagrange polynomial through five values at the nodes 2 (h[0], the newest) down
    // to -2 (h[4]), evaluated at t in [0, 1).
    static float lagrange5 (const float* h, float t);

    // lagrange5 for both channels at once, in double lanes with exactly the scalar operations.
    static void lagrange5Pair (const float* historyLeft, const float* historyRight, float tLeft, float tRight,
                               float& left, float& right);

    // The output drive's solve for the left and right channel at once, in lanes 0 and 1 of x and
    // state, from the channel's last solution. Lanes 2 and 3 of the result are zero; lanes 2 and 3
    // of state are left as they are.
    static __m128 solveDrivePair (__m128 x, __m128& state, float drive);

private:
    friend struct KrinEngineProbe;

    template <typename T>
    static T relaxed (const std::atomic<T>& value) { return value.load (std::memory_order_relaxed); }

    LinearSmoother muteFade { 20.0f, 0.0f };
    LinearSmoother volumeSmoother { 200.0f, 0.0f };
    LinearSmoother driveSmoother { 200.0f, 1.0f };
    LinearSmoother inputGainSmoother { 200.0f, 1.0f };
    LinearSmoother rateRatioSmoother { 200.0f, 1.0f };
    LinearSmoother bitScaleLinearSmoother { 200.0f, 1.0f };
    LinearSmoother bitScaleMuLawSmoother { 200.0f, 1.0f };

    std::unique_ptr<ZylSincInterpolator> sincInterpolator, sincInterpolatorLeft, sincInterpolatorRight;
    std::unique_ptr<HiirOversampler<2>> inputOversampler, driveOversampler;
    DelayLine dryDelayLeft, dryDelayRight;
    ShelfFilter hissShelf, lowShelf;

    std::int32_t randomSeed = 1;

    // Parameter values in internal form, written by parameterChanged on any thread.
    std::atomic<float> volumeGain { 1.0f };
    std::atomic<float> bitScaleLinear { 1.0f };
    std::atomic<float> bitScaleMuLaw { 1.0f };
    std::atomic<float> deltaBias { 1.0f };
    std::atomic<int> quantiseLevels { 65535 };
    std::atomic<bool> muLawEnabled { false }, muLawDeltaEnabled { false };
    std::atomic<float> driveAmount { 0.0f };
    std::atomic<float> inputGain { 1.0f };
    std::atomic<float> jitterAmount { 0.0f };
    std::atomic<float> dryWet { 1.0f };
    std::atomic<bool> eqEnabled { true };
    std::atomic<bool> stereoJitterEnabled { false };
    std::atomic<float> qualityAmount { 1.0f };
    float lastAdcQuality = -1.0f;
    std::atomic<bool> ditherEnabled { false };
    float ditherState = 0.0f;
    float lastCutoffRatio = -1.0f;
    std::atomic<float> lowAmount { 0.5f }, hissAmount { 0.5f };
    std::atomic<bool> reconstructionFilter1Enabled { false }, reconstructionFilter2Enabled { false };
    std::atomic<int> reconstructionMode { 0 };

    // Switching stereo jitter restarts both converter clocks; the audio thread does it before its next sample.
    std::atomic<bool> clockRestartPending { false };

    // The converter input, (left, right) pairs with the newest first.
    float inputHistory[10] {};
    float outputHistoryLeft[5] {}, outputHistoryRight[5] {};
    float interpolatedLeft = 0.0f, interpolatedRight = 0.0f;
    float previousHeldLeft = 0.0f, previousHeldRight = 0.0f;
    float heldLeft = 0.0f, heldRight = 0.0f;
    float wetLeft = 0.0f, wetRight = 0.0f; // the last sample's wet signal, before volume and mix
    std::atomic<bool> oversamplingOn { false };
    bool appliedEqEnabled = false, appliedFilter1Enabled = false, appliedFilter2Enabled = false;
    int appliedReconstructionMode = -1;
    std::unique_ptr<Chebyshev> adcFilter;
    float phaseLeft = 0.0f, phaseRight = 0.0f;
    bool tickedLeft = false, tickedRight = false;
    bool clocksIndependent = false; // stereo jitter as this sample's converter clock saw it
    MuLawDeltaCoder muLawDeltaCoder;
    std::unique_ptr<Chebyshev> reconstructionFilter1, reconstructionFilter2;
    float driveStateLeft = 0.0f, driveStateRight = 0.0f;
    float shelfFrequencyLimit = 0.45f * 44100.0f;
    float meterDecay = 0.5f / 44100.0f;
    float meterDecayOversampled = 0.5f / 44100.0f / 8.0f;

    Params* paramSet;
    ParameterIdHandover lastChangedParameterId;
    float dryLatency = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (KrinEngine)
};
