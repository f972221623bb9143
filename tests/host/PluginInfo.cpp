// SPDX-License-Identifier: GPL-3.0-or-later
#include "PluginInfo.h"

juce::String PluginInfo::toJson (juce::AudioPluginInstance& instance)
{
    const auto description = instance.getPluginDescription();

    // Held by unique_ptr until released into the var, so a throw from any getter below frees it.
    auto info = std::make_unique<juce::DynamicObject>();
    // VST2 hosts show the effect name; JUCE keeps it as the descriptive name (VST3 fills both alike).
    info->setProperty ("name", description.descriptiveName.isNotEmpty() ? description.descriptiveName : description.name);
    info->setProperty ("vendor", description.manufacturerName);
    info->setProperty ("version", description.version);
    // Totals across all buses, not the channel count of the main bus alone.
    info->setProperty ("inputs", instance.getTotalNumInputChannels());
    info->setProperty ("outputs", instance.getTotalNumOutputChannels());
    info->setProperty ("acceptsMidi", instance.acceptsMidi());
    info->setProperty ("producesMidi", instance.producesMidi());
    info->setProperty ("parameters", describeParameters (instance));
    // Each call runs the plug-in's own state save through getStateInformation.
    info->setProperty ("stateBytes", stateSize (instance));

    // The trailing newline makes each report end a line on stdout.
    return juce::JSON::toString (juce::var (info.release())) + "\n";
}

// What a host would store in its project for the plug-in now, in bytes.
juce::int64 PluginInfo::stateSize (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    // Only the size is kept; the state's contents are discarded.
    return (juce::int64) state.getSize();
}

juce::var PluginInfo::describeParameters (juce::AudioPluginInstance& instance)
{
    juce::Array<juce::var> parameters;

    for (auto* parameter : instance.getParameters())
        parameters.add (describeParameter (*parameter));

    // The array converts to a var holding the entries in the plug-in's parameter order.
    return parameters;
}

juce::var PluginInfo::describeParameter (juce::AudioProcessorParameter& parameter)
{
    auto entry = std::make_unique<juce::DynamicObject>();
    entry->setProperty ("index", parameter.getParameterIndex());
    entry->setProperty ("id", parameterId (parameter));
    entry->setProperty ("name", parameter.getName (1024));
    entry->setProperty ("default", parameter.getDefaultValue());
    entry->setProperty ("value", parameter.getValue());
    entry->setProperty ("text", parameter.getCurrentValueAsText());
    return juce::var (entry.release());
}

juce::String PluginInfo::parameterId (juce::AudioProcessorParameter& parameter)
{
    // Parameters of a hosted plug-in report its own ID; any other parameter falls back to its
    // index written as text, e.g. "3".
    if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (&parameter))
        return hosted->getParameterID();

    return juce::String (parameter.getParameterIndex());
}
