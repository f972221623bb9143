// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/KrinEngine.h"

#include "processor/Params.h"

#include <algorithm>
#include <cmath>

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

    if (id == p.volumeId)                    volumeGain = gainFromKnob (v);
    else if (id == p.samplerateId)           targetSampleRate = (int) std::floor (47500.0f * v + 500.0f);
    else if (id == p.recordingvolumeId)
    {
        bitScaleMuLaw = std::clamp (std::pow (v, 6.0f) * 0.999f + 0.001f, 0.001f, 1.0f);
        bitScaleLinear = 0.9f * v + 0.1f;
    }
    else if (id == p.mulawId)                muLawEnabled = on;
    else if (id == p.mulawdeltamodeId)       muLawDeltaEnabled = on;
    else if (id == p.bitsId)                 quantiseLevels = (int) ((float) std::pow (2.0, (double) std::floor (12.0f * v + 4.0f)) - 1.0f);
    else if (id == p.biasId)                 deltaBias = 0.9f * v + 0.1f;
    else if (id == p.reconstructionmodeId)   reconstructionMode = (int) std::floor (v + 0.5f);
    else if (id == p.recosntructionfilter1Id) reconstructionFilter1Enabled = on;
    else if (id == p.recosntructionfilter2Id) reconstructionFilter2Enabled = on;
    else if (id == p.jitterId)               jitterAmount = 10.0f * v;
    else if (id == p.hissId)                 hissAmount = v;
    else if (id == p.lowId)                  lowAmount = v;
    else if (id == p.driveId)                driveAmount = v;
    else if (id == p.driveinId)              inputGain = gainFromKnob (v);
    else if (id == p.drywetId)               dryWet = v;
    else if (id == p.enableEqId)             eqEnabled = on;
    else if (id == p.stereojitterId)
    {
        stereoJitterEnabled = on;
        clockRestartPending = true;
    }
    else if (id == p.adcQualityId)           qualityAmount = v;
    else if (id == p.oversamplingEnabledId)  oversamplingOn = on;
    else if (id == p.ditherenabledId)        ditherEnabled = on;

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

    for (auto* smoother : { &muteFade, &volumeSmoother, &driveSmoother, &inputGainSmoother, &rateRatioSmoother })
        smoother->setHostRate (hostRate);

    meterDecay = std::max (0.5f / hostRate, 1e-7f);
    meterDecayOversampled = std::max (0.5f / hostRate * 0.125f, 1e-7f);

    applyAllParameterValues();
    reset();
}

void KrinEngine::reset()
{
    appliedEqEnabled = appliedFilter1Enabled = appliedFilter2Enabled = false;
    appliedReconstructionMode = -1;

    for (auto* history : { inputHistoryLeft, inputHistoryRight, outputHistoryLeft, outputHistoryRight })
        std::fill (history, history + 5, 0.0f);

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

void KrinEngine::updatePeakMeter (std::atomic<float>& meter, float value, float decay)
{
    auto level = meter.load (std::memory_order_relaxed);
    level = value > level ? value : level - decay;
    meter.store (std::clamp (level, 0.0f, 1.0f), std::memory_order_relaxed);
}

void KrinEngine::process (float* left, float* right)
{
    if (clockRestartPending.exchange (false, std::memory_order_relaxed))
        phaseLeft = phaseRight = 0.0f;

    advanceSmoothers();
    const float ratio = rateRatioSmoother.current;

    applyModeChange();
    updateFilterCutoffs();

    dryLatency = (float) (dryLatencyForMode[std::clamp (appliedReconstructionMode, 0, 3)]
                          + (relaxed (oversamplingOn) ? oversamplingLatency : 0));
    const int delay = std::clamp ((int) dryLatency, 0, 7999);
    const float dryLeft = dryDelayLeft.writeAndRead (*left, delay);
    const float dryRight = dryDelayRight.writeAndRead (*right, delay);

    saturateInput (left, right);
    const float stepRatio = std::max (ratio, 1.0f);
    sampleConverter (left, right, stepRatio);
    quantise();
    reconstruct (stepRatio);
    filterReconstruction();
    driveOutput();
    equalise();

    const float fade = nextMuteFade();
    volumeSmoother.advance (relaxed (volumeGain));
    const float gain = fade * volumeSmoother.current;
    const float mix = relaxed (dryWet);

    *left = (1.0f - mix) * dryLeft + mix * (wetLeft * gain);
    *right = (1.0f - mix) * dryRight + mix * (wetRight * gain);

    updatePeakMeter (outputLevelLeft, std::abs (*left), meterDecay);
    updatePeakMeter (outputLevelRight, std::abs (*right), meterDecay);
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
    // The reconstruction and anti-alias cut-offs are derived here once the filters exist.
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

// The stages below pass their input through until the converter chain is filled in.

void KrinEngine::saturateInput (float*, float*) {}

void KrinEngine::sampleConverter (const float* left, const float* right, float)
{
    heldLeft = *left;
    heldRight = *right;
}

void KrinEngine::quantise() {}

void KrinEngine::reconstruct (float)
{
    wetLeft = heldLeft;
    wetRight = heldRight;
}

void KrinEngine::filterReconstruction() {}
void KrinEngine::driveOutput() {}
void KrinEngine::equalise() {}
