// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/KrinEngine.h"

#include "engine/ConverterRate.h"
#include "engine/SseLanes.h"
#include "processor/Params.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace SseLanes;

namespace
{
juce::Array<const juce::String*> allParameterIds (const Params& p)
{
    return { &p.volumeId, &p.samplerateId, &p.recordingvolumeId, &p.mulawId, &p.mulawdeltamodeId, &p.bitsId,
             &p.biasId, &p.reconstructionmodeId, &p.recosntructionfilter1Id, &p.recosntructionfilter2Id,
             &p.jitterId, &p.hissId, &p.lowId, &p.driveId, &p.driveinId, &p.drywetId, &p.enableEqId,
             &p.stereojitterId, &p.adcQualityId, &p.oversamplingEnabledId, &p.ditherenabledId };
}

float gainFromKnob (float v)
{
    return std::pow (10.0f, (144.0f * v - 96.0f) / 20.0f);
}

constexpr int dryLatencyForMode[] = { 3, 4, 3, 6 };
constexpr int oversamplingLatency = 5;

constexpr float twoToMinus31 = 1.0f / 2147483648.0f;

constexpr int modeHold = 0;
constexpr int modeLagrange = 1;
constexpr int modeLinear = 2;
constexpr int modeSinc = 3;

constexpr float hissFrequency = 8000.0f;
constexpr float lowFrequency = 250.0f;

// Far beyond any real signal, yet far from what would overflow the oversampler's recursive stages:
// a driven sample is held within it before it reaches them.
constexpr float drivenSampleLimit = 1.0e30f;

// A NaN or infinite sample would stay in every recursive filter behind it for good.
float finiteOrSilence (float x)
{
    return std::isfinite (x) ? x : 0.0f;
}

// std::max (l, r) lane by lane: l unless l < r. maxps (a, b) gives a where a > b and b otherwise
// (also for equal values and NaN), so with a = r it is exactly that.
__m128 larger (__m128 l, __m128 r)
{
    return _mm_max_ps (r, l);
}

// std::max (left, right) for the two instants of an oversampled vector, in lanes 0 and 1.
__m128 largerChannel (__m128 v)
{
    return larger (v, _mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 0, 3, 2)));
}

// Shifts a history of ten values, five (left, right) pairs with the newest first, by one pair; the
// newest pair comes from lanes 0 and 1.
void shiftInPair (float (&history)[10], __m128 newest)
{
    const __m128 newer = _mm_loadu_ps (history), older = _mm_loadu_ps (history + 4);
    _mm_storeu_ps (history + 6, older);
    _mm_storeu_ps (history + 2, newer);
    _mm_storel_pi (reinterpret_cast<__m64*> (history), newest);
}

template <size_t N>
void shiftIn (float (&history)[N], float newest)
{
    for (size_t k = N - 1; k > 0; --k)
        history[k] = history[k - 1];
    history[0] = newest;
}
} // namespace

KrinEngine::KrinEngine (Params& params)
    : sincInterpolator (std::make_unique<ZylSincInterpolator>()),
      sincInterpolatorLeft (std::make_unique<ZylSincInterpolator>()),
      sincInterpolatorRight (std::make_unique<ZylSincInterpolator>()),
      inputOversampler (std::make_unique<HiirOversampler<2>>()),
      driveOversampler (std::make_unique<HiirOversampler<2>>()),
      adcFilter (std::make_unique<Chebyshev>()),
      reconstructionFilter1 (std::make_unique<Chebyshev>()),
      reconstructionFilter2 (std::make_unique<Chebyshev>()),
      paramSet (&params),
      lastChangedParameterId (allParameterIds (params))
{
    setSampleRate (44100.0f);
    dryLatency = 0.0f;
    lowAmount = 0.5f;
    hissAmount = 0.5f;
    reset();
    loadMuteCounter = 0;

    for (juce::HashMap<juce::String, juce::AudioProcessorParameter*>::Iterator i (paramSet->parameterMap); i.next();)
    {
        paramSet->treeState->addParameterListener (i.getKey(), this);
        parameterChanged (i.getKey(), paramSet->treeState->getRawParameterValue (i.getKey())->load());
    }
}

KrinEngine::~KrinEngine()
{
    for (juce::HashMap<juce::String, juce::AudioProcessorParameter*>::Iterator i (paramSet->parameterMap); i.next();)
        paramSet->treeState->removeParameterListener (i.getKey(), this);
}

void KrinEngine::parameterChanged (const juce::String& id, float v)
{
    const auto& p = *paramSet;
    const auto on = v >= 0.5f;

    if (id == p.volumeId) volumeGain = gainFromKnob (v);
    else if (id == p.samplerateId) targetSampleRate = (int) std::floor (ConverterRate::hertzFor (v));
    else if (id == p.recordingvolumeId)
    {
        bitScaleMuLaw = std::clamp (std::pow (v, 6.0f) * 0.999f + 0.001f, 0.001f, 1.0f);
        bitScaleLinear = 0.9f * v + 0.1f;
    }
    else if (id == p.mulawId) muLawEnabled = on;
    else if (id == p.mulawdeltamodeId) muLawDeltaEnabled = on;
    else if (id == p.bitsId) quantiseLevels = (int) ((float) std::pow (2.0, (double) std::floor (12.0f * v + 4.0f)) - 1.0f);
    else if (id == p.biasId) deltaBias = 0.9f * v + 0.1f;
    else if (id == p.reconstructionmodeId) reconstructionMode = (int) std::floor (v + 0.5f);
    else if (id == p.recosntructionfilter1Id) reconstructionFilter1Enabled = on;
    else if (id == p.recosntructionfilter2Id) reconstructionFilter2Enabled = on;
    else if (id == p.jitterId) jitterAmount = 10.0f * v;
    else if (id == p.hissId) hissAmount = v;
    else if (id == p.lowId) lowAmount = v;
    else if (id == p.driveId) driveAmount = v;
    else if (id == p.driveinId) inputGain = gainFromKnob (v);
    else if (id == p.drywetId) dryWet = v;
    else if (id == p.enableEqId) eqEnabled = on;
    else if (id == p.stereojitterId)
    {
        stereoJitterEnabled = on;
        clockRestartPending = true;
    }
    else if (id == p.adcQualityId) qualityAmount = v;
    else if (id == p.oversamplingEnabledId) oversamplingOn = on;
    else if (id == p.ditherenabledId) ditherEnabled = on;

    lastChangedParameterId.store (id);
}

void KrinEngine::applyAllParameterValues()
{
    for (juce::HashMap<juce::String, juce::AudioProcessorParameter*>::Iterator i (paramSet->parameterMap); i.next();)
        parameterChanged (i.getKey(), paramSet->treeState->getRawParameterValue (i.getKey())->load());
}

void KrinEngine::setSampleRate (float hostRate)
{
    hostSampleRate = hostRate;

    hissShelf.setSampleRate (hostRate);
    lowShelf.setSampleRate (hostRate);
    hissShelf.computeCoefficients (ShelfFilter::Kind::high);
    lowShelf.computeCoefficients (ShelfFilter::Kind::low);

    for (auto* smoother : { &muteFade, &volumeSmoother, &driveSmoother, &inputGainSmoother, &rateRatioSmoother })
        smoother->setHostRate (hostRate);

    // The shelf formulas hold below the host's Nyquist frequency only: under 16 kHz the hiss shelf's
    // corner would make the filter unstable, so the corners stay below 0.45 of the rate.
    shelfFrequencyLimit = 0.45f * hostRate;

    meterDecay = std::max (0.5f / hostRate, 1e-7f);
    meterDecayOversampled = std::max (0.5f / hostRate * 0.125f, 1e-7f);

    applyAllParameterValues();
    reset();
}

void KrinEngine::reset()
{
    appliedEqEnabled = appliedFilter1Enabled = appliedFilter2Enabled = false;
    appliedReconstructionMode = -1;

    for (auto* history : { outputHistoryLeft, outputHistoryRight })
        std::fill (history, history + 5, 0.0f);
    std::fill (std::begin (inputHistory), std::end (inputHistory), 0.0f);

    interpolatedLeft = interpolatedRight = 0.0f;
    previousHeldLeft = previousHeldRight = 0.0f;
    heldLeft = heldRight = 0.0f;
    wetLeft = wetRight = 0.0f;
    phaseLeft = phaseRight = 0.0f;
    driveStateLeft = driveStateRight = 0.0f;

    adcFilter->clearState();
    reconstructionFilter1->clearState();
    reconstructionFilter2->clearState();
    sincInterpolator->clearHistory();
    sincInterpolatorLeft->clearHistory();
    sincInterpolatorRight->clearHistory();
    inputOversampler->clearBuffers();
    driveOversampler->clearBuffers();
    muLawDeltaCoder.reset();
    hissShelf.clearState();
    lowShelf.clearState();
    dryDelayLeft.clear();
    dryDelayRight.clear();

    randomSeed = 1;
}

std::int32_t KrinEngine::nextRandom()
{
    randomSeed = (std::int32_t) ((std::uint32_t) randomSeed * 16807u);
    return randomSeed;
}

// Clock jitter: the low 31 bits of the seed as a fraction in [0, 1).
float KrinEngine::nextJitterDraw()
{
    return (float) (nextRandom() & 0x7fffffff) * twoToMinus31;
}

// Dither: the signed seed as a fraction in [-1, 1).
float KrinEngine::nextDitherDraw()
{
    return (float) nextRandom() * twoToMinus31;
}

// Without branches, which the meter input would mispredict: the rise or decay is a lane select,
// and maxss (0, v) then minss (1, v) are exactly std::clamp (v, 0, 1), NaN included.
float KrinEngine::peakMeterStep (float level, float value, float decay)
{
    return _mm_cvtss_f32 (peakMeterStepLanes (_mm_set_ss (level), _mm_set_ss (value), _mm_set1_ps (decay)));
}

// peakMeterStep in every lane, each lane a meter of its own.
__m128 KrinEngine::peakMeterStepLanes (__m128 level, __m128 value, __m128 decay)
{
    const __m128 rises = _mm_cmplt_ps (level, value);
    const __m128 next = select (rises, value, _mm_sub_ps (level, decay));
    return _mm_min_ps (_mm_set1_ps (1.0f), _mm_max_ps (_mm_setzero_ps(), next));
}

// Two meters in lanes 0 and 1, each stepped by the magnitudes of lanes 0 and 1 of its four pulls in
// turn (the eight oversampled instants in time order): per lane exactly the eight peakMeterSteps one
// after the other, without a branch on whether a value rises. Lanes 2 and 3 carry nothing of use.
__m128 KrinEngine::peakMeterStepsOversampled (__m128 levels, const __m128 (&pullsFirst)[4],
                                              const __m128 (&pullsSecond)[4], float decay)
{
    const __m128 decayStep = _mm_set1_ps (decay);
    for (int i = 0; i < 4; ++i)
    {
        // (first at 2i, second at 2i, first at 2i + 1, second at 2i + 1)
        const __m128 magnitudes = magnitude (_mm_unpacklo_ps (pullsFirst[i], pullsSecond[i]));
        levels = peakMeterStepLanes (levels, magnitudes, decayStep);
        levels = peakMeterStepLanes (levels, _mm_movehl_ps (magnitudes, magnitudes), decayStep);
    }
    return levels;
}

// One meter stepped by its eight oversampled pulls: peakMeterStepsOversampled with lane 1 idle.
void KrinEngine::stepMeterOversampled (std::atomic<float>& meter, const __m128 (&pulls)[4]) const
{
    const __m128 levels = peakMeterStepsOversampled (_mm_set_ss (relaxed (meter)), pulls, pulls, meterDecayOversampled);
    meter.store (_mm_cvtss_f32 (levels), std::memory_order_relaxed);
}

void KrinEngine::updatePeakMeter (std::atomic<float>& meter, float value, float decay)
{
    meter.store (peakMeterStep (meter.load (std::memory_order_relaxed), value, decay), std::memory_order_relaxed);
}

KrinEngine::ProcessFunction KrinEngine::fastestProcessFunction()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") ? &KrinEngine::processWithAvx2 : &KrinEngine::processWithSse2;
}

// Both entry points are flattened: every stage is inlined into the one function, so that no call in
// the middle of the chain forces the values in flight out of the registers (the calling convention
// keeps no vector register).
__attribute__ ((flatten)) void KrinEngine::processWithSse2 (float* left, float* right)
{
    processSample (left, right);
}

// The same code in the AVX2 encoding, whose three-operand instructions and broadcasts from memory save
// many copies and shuffles. Every operation stays the same IEEE operation on the same values, so the
// output is the same bit for bit; FMA is not part of AVX2, and contraction is off in any case.
__attribute__ ((flatten, target ("avx2"))) void KrinEngine::processWithAvx2 (float* left, float* right)
{
    processSample (left, right);
}

__attribute__ ((always_inline)) inline void KrinEngine::processSample (float* left, float* right)
{
    // The plain load keeps the locked exchange, which would fence every sample, for the rare case
    // that a restart is actually pending.
    if (relaxed (clockRestartPending) && clockRestartPending.exchange (false, std::memory_order_relaxed))
        phaseLeft = phaseRight = 0.0f;

    const float inLeft = finiteOrSilence (*left), inRight = finiteOrSilence (*right);

    advanceSmoothers();
    const float ratio = rateRatioSmoother.current;

    applyModeChange();
    updateFilterCutoffs();

    const bool oversampling = relaxed (oversamplingOn);
    dryLatency = (float) (dryLatencyForMode[std::clamp (appliedReconstructionMode, 0, 3)]
                          + (oversampling ? oversamplingLatency : 0));
    const int delay = std::clamp ((int) dryLatency, 0, 7999);
    const float dryLeft = dryDelayLeft.writeAndRead (inLeft, delay);
    const float dryRight = dryDelayRight.writeAndRead (inRight, delay);

    const float stepRatio = std::max (ratio, 1.0f);
    const bool independentClocks = relaxed (stereoJitterEnabled);
    const __m128 input = stereo (inLeft, inRight);
    const __m128 driven = converterAheadOfInput (independentClocks)
                              ? runHalvesSideBySide (input, stepRatio, independentClocks, oversampling)
                              : runHalvesInTurn (input, stepRatio, independentClocks, oversampling);
    const __m128 wet = equalise (driven);
    storeStereo (wet, wetLeft, wetRight);

    const float fade = nextMuteFade();
    volumeSmoother.advance (relaxed (volumeGain));
    const float gain = fade * volumeSmoother.current;
    const float mix = relaxed (dryWet);

    const __m128 wetShare = _mm_mul_ps (_mm_set1_ps (mix), _mm_mul_ps (wet, _mm_set1_ps (gain)));
    const __m128 mixed = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (1.0f - mix), stereo (dryLeft, dryRight)), wetShare);
    storeStereo (mixed, *left, *right);

    // Both output meters at once, left in lane 0 and right in lane 1.
    const __m128 levels = peakMeterStepLanes (stereo (relaxed (outputLevelLeft), relaxed (outputLevelRight)),
                                              magnitude (mixed), _mm_set1_ps (meterDecay));
    outputLevelLeft.store (_mm_cvtss_f32 (levels), std::memory_order_relaxed);
    outputLevelRight.store (secondLane (levels), std::memory_order_relaxed);
}

// The converter's clock fraction: at exactly +-0, lagrange5 is the middle value h[2]: every other
// term has the factor t and so is a zero (the history is finite, the anti-alias filter only ever
// sees saturated samples), and a non-zero h[2] plus zeros is h[2]. After this sample's history shift
// h[2] is the pair now at index 1, so the converter (and all the chain behind it) does not wait for
// this sample's input stage. The same holds when the clock does not tick. A zero middle value takes
// the full path, where the sign of a zero sum depends on the newest sample.
bool KrinEngine::converterAheadOfInput (bool independentClocks) const
{
    const auto ready = [] (float phase, float middle) { return phase >= 1.0f || (phase == 0.0f && middle != 0.0f); };
    const float rightPhase = independentClocks ? phaseRight : phaseLeft;
    return ready (phaseLeft, inputHistory[2]) && ready (rightPhase, inputHistory[3]);
}

// The input stage (saturation, anti-alias filter), then the converter with everything behind it
// up to the output drive, on this sample's input.
__m128 KrinEngine::runHalvesInTurn (__m128 input, float stepRatio, bool independentClocks, bool oversampling)
{
    const __m128 converted = sampleConverter (saturateInput (input, oversampling), stepRatio, independentClocks);
    const __m128 wet = filterReconstruction (reconstruct (quantise (converted, stepRatio), stepRatio));
    return driveOutput (wet, oversampling);
}

// The input stage and the converter with everything behind it up to the output drive, when the
// converter does not need this sample's input: both oversampled saturators in one interleaved pass,
// so that their dependency chains overlap. Each stage sees exactly its sequential inputs.
__m128 KrinEngine::runHalvesSideBySide (__m128 input, float stepRatio, bool independentClocks, bool oversampling)
{
    const __m128 converted = runConverterClock (
        stepRatio, independentClocks,
        [this] (float, float, float& l, float& r) {
            l = inputHistory[2];
            r = inputHistory[3];
        },
        [this] (int channel, float) { return inputHistory[2 + channel]; });
    const __m128 wet = filterReconstruction (reconstruct (quantise (converted, stepRatio), stepRatio));

    __m128 saturated, driven;
    if (oversampling)
        driven = saturateAndDriveOversampled (input, wet, saturated);
    else
    {
        saturated = saturateInput (input, false);
        driven = driveOutput (wet, false);
    }
    filterInput (saturated);
    return driven;
}

void KrinEngine::advanceSmoothers()
{
    rateRatioSmoother.advance (relaxed (hostSampleRate) / (float) relaxed (targetSampleRate));
    inputGainSmoother.advance (relaxed (inputGain));
    driveSmoother.advance (relaxed (driveAmount));
    bitScaleLinearSmoother.advance (relaxed (bitScaleLinear));
    bitScaleMuLawSmoother.advance (relaxed (bitScaleMuLaw));
}

void KrinEngine::applyModeChange()
{
    const int mode = relaxed (reconstructionMode);
    if (mode == appliedReconstructionMode)
        return;

    std::fill (outputHistoryLeft, outputHistoryLeft + 5, 0.0f);
    std::fill (outputHistoryRight, outputHistoryRight + 5, 0.0f);
    sincInterpolator->clearHistory();
    sincInterpolatorLeft->clearHistory();
    sincInterpolatorRight->clearHistory();
    previousHeldLeft = previousHeldRight = 0.0f;
    heldLeft = heldRight = 0.0f;
    appliedReconstructionMode = mode;
    phaseLeft = phaseRight = 0.0f;
}

void KrinEngine::updateFilterCutoffs()
{
    const float r = 1.0f / rateRatioSmoother.current;
    const float quality = relaxed (qualityAmount);

    if (r == lastCutoffRatio && quality == lastAdcQuality)
        return;

    lastCutoffRatio = r;
    lastAdcQuality = quality;
    Chebyshev::calcCoefficientsPair (*reconstructionFilter1, reconstructionCutoff (r), *adcFilter, antiAliasCutoff (r, quality));
    reconstructionFilter2->copyCoefficientsFrom (*reconstructionFilter1);
}

float KrinEngine::nextMuteFade()
{
    int remaining = loadMuteCounter.load (std::memory_order_relaxed);

    // A preset load on the message thread may set a new count at any time; never count over it.
    while (remaining > 0)
    {
        if (loadMuteCounter.compare_exchange_weak (remaining, remaining - 1, std::memory_order_relaxed))
        {
            muteFade.current = 0.0f;
            return 0.0f;
        }
    }

    muteFade.advance (1.0f);
    return muteFade.current;
}

// ---------------------------------------------------------------------------------------------
// Saturation curve

__m128 KrinEngine::fastTanh4 (__m128 x)
{
    const __m128 clamped = _mm_min_ps (_mm_max_ps (x, _mm_set1_ps (-10.0f)), _mm_set1_ps (10.0f));
    const __m128 p = _mm_mul_ps (_mm_mul_ps (clamped, _mm_set1_ps (-2.0f)), _mm_set1_ps (1.442695f));

    // 2^p. |p| < 29 here (the clamp also turns NaN into -10), so the integer conversions cannot
    // overflow and the approximation's lower bound of -126 never applies.
    const __m128 offset = _mm_and_ps (_mm_cmplt_ps (p, _mm_setzero_ps()), _mm_set1_ps (1.0f));
    const __m128 q = p;
    const __m128 truncated = _mm_cvtepi32_ps (_mm_cvttps_epi32 (q));
    const __m128 z = _mm_add_ps (_mm_sub_ps (q, truncated), offset);
    const __m128 bend = _mm_div_ps (_mm_set1_ps (27.728024f), _mm_sub_ps (_mm_set1_ps (4.8425255f), z));
    const __m128 exponent = _mm_sub_ps (_mm_add_ps (_mm_add_ps (q, _mm_set1_ps (121.274055f)), bend),
                                        _mm_mul_ps (_mm_set1_ps (1.4901291f), z));
    const __m128 power = _mm_castsi128_ps (_mm_cvttps_epi32 (_mm_mul_ps (exponent, _mm_set1_ps (8388608.0f))));

    return _mm_sub_ps (_mm_div_ps (_mm_set1_ps (2.0f), _mm_add_ps (_mm_set1_ps (1.0f), power)), _mm_set1_ps (1.0f));
}

float KrinEngine::lagrange5 (const float* h, float t)
{
    const double x = t;
    const double h0 = h[0], h1 = h[1], h2 = h[2], h3 = h[3], h4 = h[4];
    return (float) (h0 * (x + 2) * (x + 1) * x * (x - 1) / 24
                    - h1 * (x + 2) * (x + 1) * x * (x - 2) / 6
                    + h2 * (x + 2) * (x + 1) * (x - 1) * (x - 2) / 4
                    - h3 * (x + 2) * x * (x - 1) * (x - 2) / 6
                    + h4 * (x + 1) * x * (x - 1) * (x - 2) / 24);
}

template <typename HistoryPair>
__attribute__ ((always_inline)) inline void KrinEngine::lagrange5Lanes (HistoryPair&& h, float tLeft, float tRight,
                                                                        float& left, float& right)
{
    const __m128d x = _mm_setr_pd (tLeft, tRight);
    const __m128d xPlus2 = _mm_add_pd (x, _mm_set1_pd (2.0));
    const __m128d xPlus1 = _mm_add_pd (x, _mm_set1_pd (1.0));
    const __m128d xMinus1 = _mm_sub_pd (x, _mm_set1_pd (1.0));
    const __m128d xMinus2 = _mm_sub_pd (x, _mm_set1_pd (2.0));
    const auto term = [] (__m128d v, __m128d f1, __m128d f2, __m128d f3, __m128d f4, double divisor) {
        return _mm_div_pd (_mm_mul_pd (_mm_mul_pd (_mm_mul_pd (_mm_mul_pd (v, f1), f2), f3), f4), _mm_set1_pd (divisor));
    };

    __m128d sum = term (h (0), xPlus2, xPlus1, x, xMinus1, 24.0);
    sum = _mm_sub_pd (sum, term (h (1), xPlus2, xPlus1, x, xMinus2, 6.0));
    sum = _mm_add_pd (sum, term (h (2), xPlus2, xPlus1, xMinus1, xMinus2, 4.0));
    sum = _mm_sub_pd (sum, term (h (3), xPlus2, x, xMinus1, xMinus2, 6.0));
    sum = _mm_add_pd (sum, term (h (4), xPlus1, x, xMinus1, xMinus2, 24.0));

    const __m128 narrowed = _mm_cvtpd_ps (sum);
    storeStereo (narrowed, left, right);
}

void KrinEngine::lagrange5Pair (const float* historyLeft, const float* historyRight, float tLeft, float tRight,
                                float& left, float& right)
{
    lagrange5Lanes ([historyLeft, historyRight] (int k) { return _mm_setr_pd (historyLeft[k], historyRight[k]); },
                    tLeft, tRight, left, right);
}

// lagrange5Pair on a history of (left, right) pairs, newest pair first: each pair widens to two
// doubles with one instruction.
void KrinEngine::lagrange5Interleaved (const float* pairs, float tLeft, float tRight, float& left, float& right)
{
    lagrange5Lanes ([pairs] (int k) {
        return _mm_cvtps_pd (_mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (pairs + 2 * k))));
    },
                    tLeft, tRight, left, right);
}

// ---------------------------------------------------------------------------------------------
// Input saturation

// std::clamp (x * gain, -limit, limit) lane by lane: the product is never NaN (finite input, finite
// gain), and for other values maxps and minps give exactly what the clamp gives.
__m128 KrinEngine::applyInputGain (__m128 input) const
{
    const __m128 scaled = _mm_mul_ps (input, _mm_set1_ps (inputGainSmoother.current));
    return _mm_min_ps (_mm_max_ps (scaled, _mm_set1_ps (-drivenSampleLimit)), _mm_set1_ps (drivenSampleLimit));
}

__m128 KrinEngine::saturateInput (__m128 input, bool oversampling)
{
    const __m128 gained = applyInputGain (input);

    if (! oversampling)
    {
        const __m128 saturated = fastTanh4 (gained);
        const float before = std::max (_mm_cvtss_f32 (gained), secondLane (gained));
        const float after = std::max (_mm_cvtss_f32 (saturated), secondLane (saturated));
        updatePeakMeter (inputClipLevel, std::abs (before - after), meterDecay);
        return saturated;
    }

    __m128 oversampled[4], pulls[4];
    inputOversampler->upsample8x (oversampled, gained);
    saturateOversampled (oversampled, pulls);
    stepMeterOversampled (inputClipLevel, pulls);
    return inputOversampler->downsample8x (oversampled);
}

// The 16 curve evaluations are independent: four at a time in vector lanes. Lanes 0 and 1 of each
// pull hold the change of the larger channel value at the two instants of the vector.
void KrinEngine::saturateOversampled (__m128 (&values)[4], __m128 (&pulls)[4])
{
    for (int i = 0; i < 4; ++i)
    {
        const __m128 saturated = fastTanh4 (values[i]);
        pulls[i] = _mm_sub_ps (largerChannel (values[i]), largerChannel (saturated));
        values[i] = saturated;
    }
}

// Both oversampled saturators of one sample at once: the two up- and downsamplers interleaved,
// the two meters stepped together. Each saturator gets exactly what it gets on its own. Returns the
// driven wet signal and gives the saturated input in saturated.
__m128 KrinEngine::saturateAndDriveOversampled (__m128 input, __m128 wet, __m128& saturated)
{
    const float g = driveGain();
    const __m128 streams[2] { applyInputGain (input), _mm_mul_ps (wet, _mm_set1_ps (g)) };

    HiirOversampler<2>* const oversamplers[2] { inputOversampler.get(), driveOversampler.get() };
    __m128 gained[4], driven[4];
    {
        __m128 (*const outs[2])[4] { &gained, &driven };
        HiirOversampler<2>::upsample8xStreams (oversamplers, outs, streams);
    }

    __m128 inputPulls[4], drivePulls[4];
    saturateOversampled (gained, inputPulls);
    driveOversampled (driven, drivePulls);
    const __m128 levels = peakMeterStepsOversampled (stereo (relaxed (inputClipLevel), relaxed (driveClipLevel)),
                                                     inputPulls, drivePulls, meterDecayOversampled);
    inputClipLevel.store (_mm_cvtss_f32 (levels), std::memory_order_relaxed);
    driveClipLevel.store (secondLane (levels), std::memory_order_relaxed);

    __m128 downsampled[2];
    const __m128 (*const ins[2])[4] { &gained, &driven };
    HiirOversampler<2>::downsample8xStreams (oversamplers, ins, downsampled);
    saturated = downsampled[0];
    return _mm_div_ps (downsampled[1], _mm_set1_ps (g));
}

// ---------------------------------------------------------------------------------------------
// Filter cut-offs, relative to half the host rate

float KrinEngine::reconstructionCutoff (float r)
{
    float f = r;
    if (r > 1.0f)
    {
        // A converter faster than the host: keep the filters open but below the host's Nyquist.
        const float inverse = 1.0f / r;
        f = (inverse * inverse + inverse) / 2.0f;
    }
    return std::clamp (f, 1e-5f, 0.99f);
}

float KrinEngine::antiAliasCutoff (float r, float quality)
{
    float f = (float) (0.85 * (double) std::clamp (r, 1e-4f, 1.0f));
    const float openness = 1.0f - quality;
    f = f + openness * openness * openness * openness;
    return std::min (f, 0.99f);
}

// ---------------------------------------------------------------------------------------------
// Anti-alias filter and the converter clock

__m128 KrinEngine::filterInput (__m128 saturated)
{
    const __m128 filtered = adcFilter->processLanes (saturated);
    shiftInPair (inputHistory, filtered);
    return filtered;
}

__m128 KrinEngine::sampleConverter (__m128 saturated, float stepRatio, bool independentClocks)
{
    filterInput (saturated);
    return runConverterClock (
        stepRatio, independentClocks,
        [this] (float tLeft, float tRight, float& l, float& r) {
            lagrange5Interleaved (inputHistory, tLeft, tRight, l, r);
        },
        [this] (int channel, float t) {
            const float* h = inputHistory + channel;
            const float channelHistory[5] { h[0], h[2], h[4], h[6], h[8] };
            return lagrange5 (channelHistory, t);
        });
}

// The converter clock, the held values and the flags. interpolatePair (tLeft, tRight, left, right)
// and interpolateOne (channel, t) give the input at the clock fractions. Returns the held values.
template <typename InterpolatePair, typename InterpolateOne>
__m128 KrinEngine::runConverterClock (float stepRatio, bool independentClocks, InterpolatePair&& interpolatePair,
                                      InterpolateOne&& interpolateOne)
{
    const auto tickOne = [&] (int channel, float& phase, float& interpolated) {
        if (phase >= 1.0f)
            return false;
        interpolated = interpolateOne (channel, phase);
        const float u = nextJitterDraw();
        phase = phase + (u * relaxed (jitterAmount) + 1.0f) * stepRatio;
        return true;
    };

    clocksIndependent = independentClocks;
    if (clocksIndependent && phaseLeft < 1.0f && phaseRight < 1.0f)
    {
        // Both clocks tick: both interpolations at once, then the jitter draws in channel order.
        tickedLeft = tickedRight = true;
        interpolatePair (phaseLeft, phaseRight, interpolatedLeft, interpolatedRight);
        phaseLeft = phaseLeft + (nextJitterDraw() * relaxed (jitterAmount) + 1.0f) * stepRatio;
        phaseRight = phaseRight + (nextJitterDraw() * relaxed (jitterAmount) + 1.0f) * stepRatio;
    }
    else if (clocksIndependent)
    {
        tickedLeft = tickOne (0, phaseLeft, interpolatedLeft);
        tickedRight = tickOne (1, phaseRight, interpolatedRight);
    }
    else
    {
        // One clock and one jitter draw serve both channels.
        phaseRight = phaseLeft;
        tickedLeft = tickedRight = phaseLeft < 1.0f;
        if (tickedLeft)
        {
            interpolatePair (phaseLeft, phaseLeft, interpolatedLeft, interpolatedRight);
            const float u = nextJitterDraw();
            phaseLeft = phaseLeft + (u * relaxed (jitterAmount) + 1.0f) * stepRatio;
            phaseRight = phaseLeft;
        }
    }

    if (phaseLeft >= 1.0f)
        phaseLeft -= 1.0f;
    if (phaseRight >= 1.0f)
        phaseRight -= 1.0f;

    if (tickedLeft)
        previousHeldLeft = heldLeft;
    if (tickedRight)
        previousHeldRight = heldRight;

    heldLeft = std::clamp (interpolatedLeft, -1.0f, 1.0f);
    heldRight = std::clamp (interpolatedRight, -1.0f, 1.0f);
    return stereo (heldLeft, heldRight);
}

// ---------------------------------------------------------------------------------------------
// Quantisers

__m128 KrinEngine::quantise (__m128 held, float stepRatio)
{
    __m128 quantised;
    if (! relaxed (muLawEnabled))
        quantised = quantiseLinear (held);
    else if (! relaxed (muLawDeltaEnabled))
        quantised = quantiseMuLaw (held);
    else
    {
        float left = _mm_cvtss_f32 (held), right = secondLane (held);
        muLawDeltaCoder.codeStereo (left, right, bitScaleMuLawSmoother.current, relaxed (deltaBias), stepRatio);
        quantised = stereo (left, right);
    }
    storeStereo (quantised, heldLeft, heldRight);
    return quantised;
}

__m128 KrinEngine::quantiseLinear (__m128 held)
{
    const float s = bitScaleLinearSmoother.current;
    const int levels = relaxed (quantiseLevels);
    const float q = std::max ((float) levels * 0.5f, 1.0f);

    float d = 0.0f;
    if (relaxed (ditherEnabled))
    {
        // Pole at -0.5 on white noise: the dither leans towards high frequencies.
        const float w = nextDitherDraw();
        ditherState = (w - ditherState) * 0.5f;
        d = (1.0f / (float) levels) * ditherState;
    }

    // Both channels in lanes 0 and 1. The scaled value is rounded to the nearest integer under the
    // current rounding mode, as nearbyint on its double does: a float widens to double exactly, so
    // cvtps2dq on the float gives the same int32, also its 0x80000000 for values out of range and NaN.
    const __m128 scaled = _mm_mul_ps (_mm_add_ps (scaleByBitScale (held, s), _mm_set1_ps (d)), _mm_set1_ps (q));
    const __m128 steps = _mm_div_ps (_mm_cvtepi32_ps (_mm_cvtps_epi32 (scaled)), _mm_set1_ps (q));
    return s == 1.0f ? steps : _mm_div_ps (steps, _mm_set1_ps (s));
}

// A bit scale of exactly 1, the default, skips the multiply and the divide: multiplying by 1 changes
// no value, except that a subnormal product flushes to zero, which is too small to move the rounded
// step; dividing by 1 changes nothing.
__m128 KrinEngine::scaleByBitScale (__m128 held, float s)
{
    return s == 1.0f ? held : _mm_mul_ps (held, _mm_set1_ps (s));
}

float KrinEngine::quantiseMuLawSample (float held, float levelScale)
{
    const auto v = (int) (held * levelScale * 32768.0f);
    return (float) MuLawDeltaCoder::muLawCompandSigned (v) * (1.0f / 32768.0f) * (1.0f / levelScale);
}

__m128 KrinEngine::quantiseMuLaw (__m128 held)
{
    const float s = bitScaleMuLawSmoother.current;
    return stereo (quantiseMuLawSample (_mm_cvtss_f32 (held), s), quantiseMuLawSample (secondLane (held), s));
}

// ---------------------------------------------------------------------------------------------
// Reconstruction

__m128 KrinEngine::reconstruct (__m128 held, float stepRatio)
{
    // The part of the current converter period still to come, in units of stepRatio host samples.
    const float fracLeft = std::clamp (phaseLeft * (1.0f / stepRatio), 0.0f, 1.0f);
    const float fracRight = std::clamp (phaseRight * (1.0f / stepRatio), 0.0f, 1.0f);

    switch (appliedReconstructionMode)
    {
        case modeLagrange:
        {
            if (tickedLeft)
                shiftIn (outputHistoryLeft, _mm_cvtss_f32 (held));
            if (tickedRight)
                shiftIn (outputHistoryRight, secondLane (held));
            float left, right;
            lagrange5Pair (outputHistoryLeft, outputHistoryRight, 1.0f - fracLeft, 1.0f - fracRight, left, right);
            return stereo (left, right);
        }

        case modeLinear:
        {
            const __m128 previous = stereo (previousHeldLeft, previousHeldRight);
            const __m128 share = stereo (1.0f - fracLeft, 1.0f - fracRight);
            return _mm_add_ps (previous, _mm_mul_ps (_mm_sub_ps (held, previous), share));
        }

        case modeSinc:
            return reconstructSinc (held, fracLeft, fracRight);

        case modeHold:
        default:
            return held;
    }
}

__m128 KrinEngine::reconstructSinc (__m128 held, float fracLeft, float fracRight)
{
    const float newestLeft = _mm_cvtss_f32 (held), newestRight = secondLane (held);
    float left, right;
    if (! clocksIndependent)
    {
        if (tickedLeft)
            sincInterpolator->pushSamples (newestLeft, newestRight);
        sincInterpolator->interpolateStereo (fracLeft, left, right);
        return stereo (left, right);
    }

    if (tickedLeft)
        sincInterpolatorLeft->pushSample (newestLeft);
    if (tickedRight)
        sincInterpolatorRight->pushSample (newestRight);
    sincInterpolatorLeft->interpolatePair (*sincInterpolatorRight, fracLeft, fracRight, left, right);
    return stereo (left, right);
}

__m128 KrinEngine::filterReconstruction (__m128 wet)
{
    const bool filter1 = relaxed (reconstructionFilter1Enabled);
    const bool filter2 = relaxed (reconstructionFilter2Enabled);

    if (filter1 != appliedFilter1Enabled)
    {
        reconstructionFilter1->clearState();
        appliedFilter1Enabled = filter1;
    }
    if (filter2 != appliedFilter2Enabled)
    {
        reconstructionFilter2->clearState();
        appliedFilter2Enabled = filter2;
    }

    if (filter1)
        wet = reconstructionFilter1->processLanes (wet);
    if (filter2)
        wet = reconstructionFilter2->processLanesTwice (wet);
    return wet;
}

// ---------------------------------------------------------------------------------------------
// Output drive

namespace
{
constexpr int maxDriveIterations = 11;
constexpr int maxConvergedDriveIterations = 9;
constexpr float driveTolerance = 1e-4f;
} // namespace

namespace
{
// The output saturator's curve s(u): slope 1 at 0, slope 1/15 far out.
__m128 driveCurve4 (__m128 u)
{
    const __m128 u2 = _mm_mul_ps (u, u);
    return _mm_div_ps (_mm_mul_ps (u, _mm_add_ps (u2, _mm_set1_ps (50.0f))),
                       _mm_add_ps (_mm_mul_ps (_mm_set1_ps (15.0f), u2), _mm_set1_ps (50.0f)));
}

__m128 driveSlopeBracket4 (__m128 u2)
{
    const __m128 denominator = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (15.0f), u2), _mm_set1_ps (50.0f));
    const __m128 first = _mm_div_ps (_mm_add_ps (_mm_mul_ps (_mm_set1_ps (3.0f), u2), _mm_set1_ps (50.0f)), denominator);
    const __m128 second = _mm_div_ps (_mm_mul_ps (_mm_mul_ps (_mm_set1_ps (30.0f), u2), _mm_add_ps (u2, _mm_set1_ps (50.0f))),
                                      _mm_mul_ps (denominator, denominator));
    return _mm_sub_ps (first, second);
}

// Values too small to matter give 0 without a solve.
__m128 tinyDriveInput (__m128 x)
{
    return _mm_and_ps (_mm_cmpgt_ps (x, _mm_set1_ps (-5e-7f)), _mm_cmplt_ps (x, _mm_set1_ps (5e-7f)));
}

// The lanes of a pair solve that need no iteration: tiny values, and lanes 2 and 3.
__m128 settledDriveLanes (__m128 x)
{
    return _mm_or_ps (tinyDriveInput (x), _mm_castsi128_ps (_mm_setr_epi32 (0, 0, -1, -1)));
}

// The Newton rounds of the drive solve in every lane not settled. A lane stops like the scalar loop:
// after the round whose residual is within the tolerance, or after the last round allowed; a lane
// that needed more rounds than a converged solve may take gives 0, as a settled lane does. The
// round computes the residual e and the step from y. Lanes that stopped subtract a step of +0,
// which leaves every value, signed zeros included, as it is.
template <typename Round>
__attribute__ ((always_inline)) inline __m128 iterateDriveSolve (__m128 y, __m128 settled, Round&& round)
{
    __m128 iterating = _mm_andnot_ps (settled, _mm_castsi128_ps (_mm_set1_epi32 (-1)));
    __m128 failed = _mm_setzero_ps();
    for (int r = 1; r <= maxDriveIterations && _mm_movemask_ps (iterating) != 0; ++r)
    {
        if (r == maxConvergedDriveIterations + 1)
            failed = iterating;
        __m128 e, step;
        round (y, e, step);
        y = _mm_sub_ps (y, _mm_and_ps (step, iterating));
        iterating = _mm_andnot_ps (_mm_cmple_ps (magnitude (e), _mm_set1_ps (driveTolerance)), iterating);
    }
    return _mm_andnot_ps (_mm_or_ps (settled, failed), y);
}

// Lanes 0 and 1 of result become the new state, lanes 2 and 3 of the state stay.
void keepDriveState (__m128 result, __m128& state)
{
    state = _mm_shuffle_ps (result, state, _MM_SHUFFLE (3, 2, 1, 0));
}

// Lanes 0 and 1 of v at instant Index of the oversampler's layout: (left, right, left, right).
template <int Index>
__m128 instant (__m128 v)
{
    return _mm_shuffle_ps (v, v, _MM_SHUFFLE (2 + Index, Index, 2 + Index, Index));
}

// The drive solve: y = s(x - a y) by Newton-Raphson from the channel's last solution, for the left
// and right channel in lanes 0 and 1. Negative values feed back five times harder than positive
// ones, which makes the curve asymmetric. Inlined into the oversampled solve, which calls it eight
// times per sample.
__attribute__ ((always_inline)) inline __m128 solveDrivePairInline (__m128 x, __m128& state, float drive)
{
    const __m128 settled = settledDriveLanes (x);
    const __m128 a = select (_mm_cmpgt_ps (x, _mm_setzero_ps()), _mm_set1_ps (0.2f * drive), _mm_set1_ps (drive));

    const __m128 result = iterateDriveSolve (state, settled, [x, a] (__m128 y, __m128& e, __m128& step) {
        const __m128 u = _mm_sub_ps (x, _mm_mul_ps (a, y));
        e = _mm_sub_ps (y, driveCurve4 (u));
        const __m128 d = _mm_add_ps (_mm_set1_ps (1.0f), _mm_mul_ps (a, driveSlopeBracket4 (_mm_mul_ps (u, u))));
        step = _mm_div_ps (e, d);
    });
    keepDriveState (result, state);
    return result;
}
// Separate from the solve above only in what it need not compute: with a = 0 (no drive) the
// equation is y = s(x). The start value is always finite (a failed solve leaves 0), so u = x in
// every round, and the curve value and the slope 1 + 0 * bracket can be taken once; the rounds
// below are then the solve's rounds without their divisions, valid where that slope is exactly 1.
__attribute__ ((always_inline)) inline __m128 iterateWithoutFeedback (__m128 y, __m128 settled, __m128 target)
{
    return iterateDriveSolve (y, settled, [target] (__m128 current, __m128& e, __m128& step) {
        e = _mm_sub_ps (current, target);
        step = e;
    });
}

// The lanes whose slope 1 + 0 * bracket is not exactly 1, where the rounds without divisions do not
// apply. The bracket is finite below a magnitude of 1e4, so only larger values (and NaN) need it.
__m128 slopeNotOne (__m128 x, __m128 settled)
{
    if (_mm_movemask_ps (_mm_cmpnlt_ps (magnitude (x), _mm_set1_ps (1e4f))) == 0)
        return _mm_setzero_ps();

    const __m128 d = _mm_add_ps (_mm_set1_ps (1.0f), _mm_mul_ps (_mm_setzero_ps(), driveSlopeBracket4 (_mm_mul_ps (x, x))));
    return _mm_andnot_ps (settled, _mm_cmpneq_ps (d, _mm_set1_ps (1.0f)));
}

// solveDrivePairInline with a drive of 0, for the left and right channel in lanes 0 and 1.
__m128 solvePairWithoutFeedback (__m128 x, __m128& state)
{
    const __m128 settled = settledDriveLanes (x);
    if (_mm_movemask_ps (slopeNotOne (x, settled)) != 0)
        return solveDrivePairInline (x, state, 0.0f);

    const __m128 result = iterateWithoutFeedback (state, settled, driveCurve4 (x));
    keepDriveState (result, state);
    return result;
}
} // namespace

__m128 KrinEngine::solveDrivePair (__m128 x, __m128& state, float drive)
{
    return solveDrivePairInline (x, state, drive);
}

// The 16 oversampled values in the oversampler's layout, solved in time order with left and right
// side by side in lanes 0 and 1; pulls as for the input saturation.
void KrinEngine::driveOversampled (__m128 (&values)[4], __m128 (&pulls)[4])
{
    __m128 before[4];
    for (int i = 0; i < 4; ++i)
        before[i] = largerChannel (values[i]);

    __m128 state = stereo (driveStateLeft, driveStateRight);
    const float drive = driveSmoother.current;
    if (! (drive == 0.0f && solveOversampledWithoutFeedback (values, state)))
        for (auto& v : values)
        {
            const __m128 earlier = solveDrivePairInline (instant<0> (v), state, drive);
            const __m128 later = solveDrivePairInline (instant<1> (v), state, drive);
            v = _mm_unpacklo_ps (earlier, later);
        }

    storeStereo (state, driveStateLeft, driveStateRight);

    for (int i = 0; i < 4; ++i)
        pulls[i] = _mm_sub_ps (before[i], largerChannel (values[i]));
}

namespace
{
// The value of each oversampled instant from the previous instant's value in the oversampler's
// layout: lanes (left 2i-1, left 2i, right 2i-1, right 2i) from the vectors of instants 2i-2 and 2i.
__m128 previousInstants (__m128 earlier, __m128 current)
{
    const __m128 t = _mm_shuffle_ps (earlier, current, _MM_SHUFFLE (2, 0, 3, 1));
    return _mm_shuffle_ps (t, t, _MM_SHUFFLE (3, 1, 2, 0));
}
} // namespace

// Without feedback a solve nearly always ends on its curve value (0 for a tiny input) within two
// rounds, whatever the start. This guesses exactly that for all 16 values, runs the first two
// rounds of every value at once from the guessed value before it, and keeps the guess only if
// every value stopped within them and ended bit for bit on its guess: then each solve started from
// just the value the one-by-one solve gives it, and by induction all results are the one-by-one
// results. Otherwise it returns false without touching anything.
__attribute__ ((always_inline)) inline bool KrinEngine::solveOversampledWithoutFeedbackAtOnce (__m128 (&values)[4], __m128& state, const __m128 (&targets)[4],
                                                                                               const __m128 (&settled)[4])
{
    const __m128 tolerance = _mm_set1_ps (driveTolerance);
    __m128 guesses[4];
    for (int i = 0; i < 4; ++i)
        guesses[i] = _mm_andnot_ps (settled[i], targets[i]);

    __m128i mismatch = _mm_setzero_si128();
    __m128 earlier = _mm_shuffle_ps (state, state, _MM_SHUFFLE (1, 1, 0, 0));
    for (int i = 0; i < 4; ++i)
    {
        const __m128 start = previousInstants (earlier, guesses[i]);
        earlier = guesses[i];

        const __m128 e1 = _mm_sub_ps (start, targets[i]);
        const __m128 y1 = _mm_sub_ps (start, e1);
        const __m128 stopsFirst = _mm_cmple_ps (magnitude (e1), tolerance);
        const __m128 e2 = _mm_sub_ps (y1, targets[i]);
        const __m128 y2 = _mm_sub_ps (y1, e2);
        const __m128 stops = _mm_or_ps (settled[i], _mm_or_ps (stopsFirst, _mm_cmple_ps (magnitude (e2), tolerance)));
        const __m128 result = select (stopsFirst, y1, y2);
        const __m128i same = _mm_cmpeq_epi32 (_mm_castps_si128 (result), _mm_castps_si128 (guesses[i]));
        const __m128 matches = _mm_and_ps (stops, _mm_or_ps (settled[i], _mm_castsi128_ps (same)));
        mismatch = _mm_or_si128 (mismatch, _mm_xor_si128 (_mm_castps_si128 (matches), _mm_set1_epi32 (-1)));
    }
    if (_mm_movemask_epi8 (mismatch) != 0)
        return false;

    for (int i = 0; i < 4; ++i)
        values[i] = guesses[i];
    keepDriveState (_mm_shuffle_ps (guesses[3], guesses[3], _MM_SHUFFLE (3, 3, 3, 1)), state);
    return true;
}

// The 16 values with a drive of 0, the curve values taken once for all (see iterateWithoutFeedback).
// Where some slope is not exactly 1, this returns false without touching anything and the full
// solve takes over.
bool KrinEngine::solveOversampledWithoutFeedback (__m128 (&values)[4], __m128& state)
{
    __m128 targets[4], settled[4];
    __m128 slopesNotOne = _mm_setzero_ps();
    for (int i = 0; i < 4; ++i)
    {
        targets[i] = driveCurve4 (values[i]);
        settled[i] = tinyDriveInput (values[i]);
        slopesNotOne = _mm_or_ps (slopesNotOne, slopeNotOne (values[i], settled[i]));
    }
    if (_mm_movemask_ps (slopesNotOne) != 0)
        return false;

    if (solveOversampledWithoutFeedbackAtOnce (values, state, targets, settled))
        return true;

    const __m128 idleLanes = _mm_castsi128_ps (_mm_setr_epi32 (0, 0, -1, -1));
    __m128 y = state;
    for (int i = 0; i < 4; ++i)
    {
        __m128 solved[2];
        for (int k = 0; k < 2; ++k)
        {
            const __m128 target = k == 0 ? instant<0> (targets[i]) : instant<1> (targets[i]);
            const __m128 skip = _mm_or_ps (idleLanes, k == 0 ? instant<0> (settled[i]) : instant<1> (settled[i]));
            y = solved[k] = iterateWithoutFeedback (y, skip, target);
        }
        values[i] = _mm_unpacklo_ps (solved[0], solved[1]);
    }
    keepDriveState (y, state);
    return true;
}

// The gain in front of the output drive, divided out again behind it.
float KrinEngine::driveGain() const
{
    const float drive = driveSmoother.current;
    return drive * drive * drive * drive * 20.0f + 0.001f;
}

__m128 KrinEngine::driveOutput (__m128 wet, bool oversampling)
{
    const float g = driveGain();
    const float drive = driveSmoother.current;
    const __m128 x = _mm_mul_ps (wet, _mm_set1_ps (g));

    if (! oversampling)
    {
        __m128 state = stereo (driveStateLeft, driveStateRight);
        const __m128 solved = drive == 0.0f ? solvePairWithoutFeedback (x, state) : solveDrivePairInline (x, state, drive);
        storeStereo (state, driveStateLeft, driveStateRight);
        const float before = std::max (_mm_cvtss_f32 (x), secondLane (x));
        const float after = std::max (_mm_cvtss_f32 (solved), secondLane (solved));
        updatePeakMeter (driveClipLevel, std::abs (before - after), meterDecay);
        return _mm_div_ps (solved, _mm_set1_ps (g));
    }

    __m128 oversampled[4], pulls[4];
    driveOversampler->upsample8x (oversampled, x);
    driveOversampled (oversampled, pulls);
    stepMeterOversampled (driveClipLevel, pulls);
    return _mm_div_ps (driveOversampler->downsample8x (oversampled), _mm_set1_ps (g));
}

// ---------------------------------------------------------------------------------------------
// Shelving EQ of the wet signal

__m128 KrinEngine::equalise (__m128 wet)
{
    const bool enabled = relaxed (eqEnabled);
    if (enabled != appliedEqEnabled)
    {
        hissShelf.clearState();
        lowShelf.clearState();
        appliedEqEnabled = enabled;
    }

    if (! enabled)
        return wet;

    hissShelf.updateSettings (ShelfFilter::Kind::high, relaxed (hissAmount), std::min (hissFrequency, shelfFrequencyLimit));
    lowShelf.updateSettings (ShelfFilter::Kind::low, relaxed (lowAmount), std::min (lowFrequency, shelfFrequencyLimit));
    return lowShelf.processStereo (hissShelf.processStereo (wet));
}
