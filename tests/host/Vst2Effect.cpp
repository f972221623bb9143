// SPDX-License-Identifier: GPL-3.0-or-later
#include "Vst2Effect.h"

#include <pluginterfaces/vst2.x/aeffect.h>
#include <pluginterfaces/vst2.x/aeffectx.h>

void* Vst2Effect::of (juce::AudioPluginInstance& instance)
{
    // The framework's VST2 hosting hands out the plug-in's AEffect to a visitor.
    struct Visitor : public juce::ExtensionsVisitor
    {
        void visitVSTClient (const VSTClient& client) override { effect = client.getAEffectPtr(); }
        AEffect* effect = nullptr;
    } visitor;

    instance.getExtensions (visitor);
    return visitor.effect;
}

void Vst2Effect::runPendingMessages (juce::AudioPluginInstance& instance)
{
    if (auto* effect = static_cast<AEffect*> (of (instance)))
        effect->dispatcher (effect, effEditIdle, 0, 0, nullptr, 0.0f);
}
