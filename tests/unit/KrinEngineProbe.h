// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/KrinEngine.h"
#include "engine/SseLanes.h"
#include "processor/PluginProcessor.h"

#include <xmmintrin.h>

// Reaches into the engine's stages and state so that tests can check them one by one.
struct KrinEngineProbe
{
    explicit KrinEngineProbe (KrinEngine& e) : engine (e) {}

    KrinEngine& engine;

    float& heldLeft() { return engine.heldLeft; }
    float& heldRight() { return engine.heldRight; }
    float& previousHeldLeft() { return engine.previousHeldLeft; }
    float& wetLeft() { return engine.wetLeft; }
    float& wetRight() { return engine.wetRight; }
    float& phaseLeft() { return engine.phaseLeft; }
    float& phaseRight() { return engine.phaseRight; }
    bool tickedLeft() const { return engine.tickedLeft; }
    bool tickedRight() const { return engine.tickedRight; }
    float& ditherState() { return engine.ditherState; }
    std::int32_t& randomSeed() { return engine.randomSeed; }
    float& driveStateLeft() { return engine.driveStateLeft; }
    float& driveStateRight() { return engine.driveStateRight; }
    float& inputGainCurrent() { return engine.inputGainSmoother.current; }
    float meterDecay() const { return engine.meterDecay; }
    float meterDecayOversampled() const { return engine.meterDecayOversampled; }
    float& rateRatio() { return engine.rateRatioSmoother.current; }
    float& driveCurrent() { return engine.driveSmoother.current; }
    float volumeCurrent() const { return engine.volumeSmoother.current; }
    float muteFadeCurrent() const { return engine.muteFade.current; }
    float& bitScaleLinearCurrent() { return engine.bitScaleLinearSmoother.current; }
    float& bitScaleMuLawCurrent() { return engine.bitScaleMuLawSmoother.current; }
    const MuLawDeltaCoder& deltaCoder() const { return engine.muLawDeltaCoder; }
    const ShelfFilter& hissShelf() const { return engine.hissShelf; }

    void setQuantiseLevels (int levels) { engine.quantiseLevels = levels; }
    void setMuLaw (bool on, bool delta)
    {
        engine.muLawEnabled = on;
        engine.muLawDeltaEnabled = delta;
    }
    void setDither (bool on) { engine.ditherEnabled = on; }
    void setJitter (float amount) { engine.jitterAmount = amount; }
    void setStereoJitter (bool on) { engine.stereoJitterEnabled = on; }

    // The stages on the engine's members, as the chain would hand them their input.
    void saturateInput (float& left, float& right)
    {
        SseLanes::storeStereo (engine.saturateInput (SseLanes::stereo (left, right), engine.oversamplingOn.load()), left, right);
    }
    void sampleConverter (float left, float right, float stepRatio)
    {
        engine.sampleConverter (SseLanes::stereo (left, right), stepRatio, engine.stereoJitterEnabled.load());
    }
    void quantise (float stepRatio = 1.0f) { engine.quantise (held(), stepRatio); }
    void reconstruct (float stepRatio) { setWet (engine.reconstruct (held(), stepRatio)); }
    void filterReconstruction() { setWet (engine.filterReconstruction (wet())); }
    void driveOutput() { setWet (engine.driveOutput (wet(), engine.oversamplingOn.load())); }
    void equalise() { setWet (engine.equalise (wet())); }
    void updateFilterCutoffs() { engine.updateFilterCutoffs(); }
    void forceCutoffRecomputation() { engine.lastCutoffRatio = -1.0f; }

    // Runs the sample code in its SSE2 or its AVX2 form; false, and no change, where the processor
    // lacks AVX2.
    bool useAvx2 (bool avx2)
    {
        if (avx2 && ! __builtin_cpu_supports ("avx2"))
            return false;
        engine.processFunction = avx2 ? &KrinEngine::processWithAvx2 : &KrinEngine::processWithSse2;
        return true;
    }
    bool runsAvx2() const { return engine.processFunction == &KrinEngine::processWithAvx2; }

private:
    __m128 held() const { return SseLanes::stereo (engine.heldLeft, engine.heldRight); }
    __m128 wet() const { return SseLanes::stereo (engine.wetLeft, engine.wetRight); }
    void setWet (__m128 v) { SseLanes::storeStereo (v, engine.wetLeft, engine.wetRight); }
};

// A processor with its engine, parameters set by plain value, and the processor's FTZ/DAZ mode.
class EngineFixtureProcessor
{
public:
    EngineFixtureProcessor() : savedCsr (_mm_getcsr()) { _mm_setcsr (savedCsr | 0x8040); }
    ~EngineFixtureProcessor() { _mm_setcsr (savedCsr); }

    void set (const juce::String& id, float plainValue)
    {
        auto* parameter = processor.params->treeState->getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    KrinEngine& engine() { return *processor.engine; }

    ZylAudioProcessor processor;

private:
    unsigned int savedCsr;
};

// Every costly switch on: 8x oversampling, sinc reconstruction, both reconstruction filters, stereo
// jitter at full depth, the mu-law delta coder, the EQ, full drive and an ADC quality of 0.5.
inline void setHeaviestSetting (EngineFixtureProcessor& f)
{
    f.set ("oversamplingEnabled", 1.0f);
    f.set ("reconstructionmode", 3.0f);
    f.set ("recosntructionfilter1", 1.0f);
    f.set ("recosntructionfilter2", 1.0f);
    f.set ("stereojitter", 1.0f);
    f.set ("jitter", 1.0f);
    f.set ("mulaw", 1.0f);
    f.set ("mulawdeltamode", 1.0f);
    f.set ("enableEq", 1.0f);
    f.set ("hiss", 0.8f);
    f.set ("low", 0.3f);
    f.set ("drive", 1.0f);
    f.set ("adcQuality", 0.5f);
    f.set ("samplerate", 0.2f);
}
