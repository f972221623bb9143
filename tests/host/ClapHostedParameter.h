// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clap/ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

// One parameter of a hosted CLAP plug-in, seen through JUCE's parameter interface with values
// normalised over the parameter's range. Values set here go to the plug-in through sendToPlugin
// (as a parameter event); values the plug-in reports come in through updateFromPlugin.
class ClapHostedParameter : public juce::HostedAudioProcessorParameter
{
public:
    using Sender = std::function<void (clap_id id, double plainValue)>;

    ClapHostedParameter (const clap_plugin_t& plugin, const clap_plugin_params_t& params,
                         const clap_param_info_t& info, Sender sendToPlugin);

    clap_id clapId() const noexcept { return info.id; }

    void updateFromPlugin (double plainValue);
    void refreshFromPlugin();

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumLength) const override;
    juce::String getLabel() const override;
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isAutomatable() const override;
    juce::String getParameterID() const override;

private:
    double toPlain (float normalised) const noexcept;
    float toNormalised (double plain) const noexcept;

    const clap_plugin_t& plugin;
    const clap_plugin_params_t& params;
    const clap_param_info_t info;
    const Sender sendToPlugin;
    std::atomic<float> value { 0.0f };
};
