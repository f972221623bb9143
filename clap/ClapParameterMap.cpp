/*
 * Gives each processor parameter a CLAP id by hashing its string id and stepping past collisions.
 * It keeps two views of the result: one in parameter-index order for info and index lookups, and
 * one sorted by id for binary-search lookups. Both vectors are filled once in the constructor and
 * never change, which is why find needs no lock.
 */
#include "clap/ClapParameterMap.h"

#include <algorithm>

ClapParameterMap::ClapParameterMap (juce::AudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        auto id = hashParameterId (stringIdOf (*parameter));

        // Two string ids that hash alike must still get distinct ids; moving on to the next free
        // value keeps the result deterministic for a given parameter list.
        const auto taken = [this] (clap_id candidate) {
            return std::any_of (entries.begin(), entries.end(), [candidate] (const Entry& e) { return e.id == candidate; });
        };

        // Example: if two string ids both hash to 1000, the parameter that comes first in
        // processor order keeps 1000 and the next gets 1001, or 1002 if 1001 is taken. The loop
        // also steps past the invalid id.
        while (taken (id) || id == CLAP_INVALID_ID)
            ++id;

        entries.push_back ({ id, parameter });
    }

    // A sorted copy for find, so entries itself stays in parameter-index order.
    entriesById = entries;
    std::sort (entriesById.begin(), entriesById.end(), [] (const Entry& a, const Entry& b) { return a.id < b.id; });
}

juce::String ClapParameterMap::stringIdOf (juce::AudioProcessorParameter& parameter)
{
    if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (&parameter))
        return withId->paramID;

    // A parameter without a string id falls back to its index, so its id changes when parameters
    // are inserted before it.
    return juce::String (parameter.getParameterIndex());
}

clap_id ClapParameterMap::hashParameterId (const juce::String& stringId) noexcept
{
    uint32_t hash = 2166136261u;

    for (auto* p = stringId.toRawUTF8(); *p != 0; ++p)
    {
        hash ^= (uint8_t) *p;
        hash *= 16777619u;
    }

    return hash == CLAP_INVALID_ID ? hash - 1 : hash;
}

bool ClapParameterMap::fillInfo (uint32_t index, clap_param_info_t& info) const
{
    if (index >= entries.size())
        return false;

    const auto& entry = entries[index];
    auto& parameter = *entry.parameter;

    info = {};
    info.id = entry.id;
    info.flags = parameter.isAutomatable() ? (uint32_t) CLAP_PARAM_IS_AUTOMATABLE : 0u;
    info.cookie = &parameter;
    parameter.getName (CLAP_NAME_SIZE - 1).copyToUTF8 (info.name, CLAP_NAME_SIZE);
    info.module[0] = 0;
    info.min_value = 0.0;
    info.max_value = 1.0;
    info.default_value = parameter.getDefaultValue();
    return true;
}

juce::AudioProcessorParameter* ClapParameterMap::find (clap_id id) const noexcept
{
    const auto it = std::lower_bound (entriesById.begin(), entriesById.end(), id,
                                      [] (const Entry& e, clap_id wanted) { return e.id < wanted; });

    return it != entriesById.end() && it->id == id ? it->parameter : nullptr;
}

clap_id ClapParameterMap::idOf (int parameterIndex) const noexcept
{
    return parameterIndex >= 0 && (size_t) parameterIndex < entries.size() ? entries[(size_t) parameterIndex].id
                                                                           : CLAP_INVALID_ID;
}
