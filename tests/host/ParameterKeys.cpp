// SPDX-License-Identifier: GPL-3.0-or-later
#include "ParameterKeys.h"

#include "HostError.h"

bool ParameterKeys::isIndex (const juce::String& key)
{
    // Only digit strings of up to nine characters count as indices, so getIntValue cannot
    // overflow; "007" is index 7, while "-1" or "1.5" is looked up as a name.
    return key.isNotEmpty() && key.length() <= 9 && key.containsOnly ("0123456789");
}

juce::AudioProcessorParameter& ParameterKeys::find (juce::AudioPluginInstance& instance, const juce::String& key)
{
    const auto& parameters = instance.getParameters();

    if (isIndex (key))
    {
        const int index = key.getIntValue();

        // An index past the end falls through to the unknown-parameter error; names are not
        // searched for it.
        if (index < parameters.size())
            return *parameters[index];
    }
    else
    {
        for (auto* parameter : parameters)
            if (parameter->getName (1024) == key)
                return *parameter;
    }

    throw HostError (("unknown parameter '" + key + "'").toStdString());
}

void ParameterKeys::apply (juce::AudioPluginInstance& instance, const std::vector<HostArguments::Setting>& settings)
{
    for (const auto& setting : settings)
        find (instance, setting.key).setValue (setting.value);
}
