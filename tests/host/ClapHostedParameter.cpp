// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClapHostedParameter.h"

ClapHostedParameter::ClapHostedParameter (const clap_plugin_t& pluginToUse, const clap_plugin_params_t& paramsExtension,
                                          const clap_param_info_t& parameterInfo, Sender sender)
    : plugin (pluginToUse), params (paramsExtension), info (parameterInfo), sendToPlugin (std::move (sender))
{
    // The starting value is read from the plug-in; if get_value fails, the value stays at 0.
    refreshFromPlugin();
}

double ClapHostedParameter::toPlain (float normalised) const noexcept
{
    // A linear map over the range; for a range of -24 to 24, the normalised value 0.25 gives -12.
    return info.min_value + (double) normalised * (info.max_value - info.min_value);
}

float ClapHostedParameter::toNormalised (double plain) const noexcept
{
    const auto range = info.max_value - info.min_value;
    // Values outside the range are clamped, so 36 in -24 to 24 gives 1; a zero or reversed range
    // always gives 0.
    return range > 0.0 ? (float) juce::jlimit (0.0, 1.0, (plain - info.min_value) / range) : 0.0f;
}

// For values the plug-in reports; unlike refreshFromPlugin, this also tells the listeners.
void ClapHostedParameter::updateFromPlugin (double plainValue)
{
    const auto normalised = toNormalised (plainValue);
    value.store (normalised);
    sendValueChangedMessageToListeners (normalised);
}

void ClapHostedParameter::refreshFromPlugin()
{
    double plain = 0.0;

    // Listeners are not told of this change, and a failed get_value keeps the previous value.
    if (params.get_value (&plugin, info.id, &plain))
        value.store (toNormalised (plain));
}

float ClapHostedParameter::getValue() const
{
    return value.load();
}

void ClapHostedParameter::setValue (float newValue)
{
    // The value is stored before it is sent, so getValue returns the new value at once.
    value.store (newValue);
    sendToPlugin (info.id, toPlain (newValue));
}

float ClapHostedParameter::getDefaultValue() const
{
    return toNormalised (info.default_value);
}

juce::String ClapHostedParameter::getName (int maximumLength) const
{
    return juce::String::fromUTF8 (info.name).substring (0, maximumLength);
}

juce::String ClapHostedParameter::getLabel() const
{
    return {};
}

juce::String ClapHostedParameter::getText (float normalisedValue, int maximumLength) const
{
    char text[CLAP_NAME_SIZE] {};

    // When the plug-in cannot format the value, the plain number itself is returned as the text.
    if (! params.value_to_text (&plugin, info.id, toPlain (normalisedValue), text, sizeof (text)))
        return juce::String (toPlain (normalisedValue)).substring (0, maximumLength);

    return juce::String::fromUTF8 (text).substring (0, maximumLength);
}

float ClapHostedParameter::getValueForText (const juce::String& text) const
{
    double plain = 0.0;

    // Text the plug-in cannot parse leaves the current value in place.
    if (! params.text_to_value (&plugin, info.id, text.toRawUTF8(), &plain))
        return getValue();

    return toNormalised (plain);
}

int ClapHostedParameter::getNumSteps() const
{
    if ((info.flags & CLAP_PARAM_IS_STEPPED) != 0)
        return juce::jmax (2, (int) (info.max_value - info.min_value) + 1);

    return AudioProcessorParameter::getNumSteps();
}

bool ClapHostedParameter::isDiscrete() const
{
    return (info.flags & CLAP_PARAM_IS_STEPPED) != 0;
}

bool ClapHostedParameter::isAutomatable() const
{
    return (info.flags & CLAP_PARAM_IS_AUTOMATABLE) != 0;
}

juce::String ClapHostedParameter::getParameterID() const
{
    return juce::String (info.id);
}
