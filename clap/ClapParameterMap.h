#pragma once

#include "clap/ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// The processor's parameters as a CLAP host sees them: each gets a 32-bit id derived from its
// string id, so automation and saved projects keep pointing at the same parameter when the
// parameter list grows, and values travel normalised to 0..1.
class ClapParameterMap
{
public:
    explicit ClapParameterMap (juce::AudioProcessor& processor);

    uint32_t size() const noexcept { return (uint32_t) entries.size(); }

    bool fillInfo (uint32_t index, clap_param_info_t& info) const;

    // Null when the id is unknown. Safe on the audio thread: no allocation, no lock.
    juce::AudioProcessorParameter* find (clap_id id) const noexcept;

    clap_id idOf (int parameterIndex) const noexcept;

    // The 32-bit id for a string id: FNV-1a, kept clear of the invalid id.
    static clap_id hashParameterId (const juce::String& stringId) noexcept;

private:
    struct Entry
    {
        clap_id id;
        juce::AudioProcessorParameter* parameter;
    };

    static juce::String stringIdOf (juce::AudioProcessorParameter& parameter);

    std::vector<Entry> entries;     // in the processor's parameter order, so by parameter index
    std::vector<Entry> entriesById; // sorted by id for lookups
};
