// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClapPluginInstance.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

// A hosted CLAP plug-in's own editor, embedded through the clap.gui x11 interface into an
// XEmbed host window inside this component.
class ClapPluginEditor : public juce::AudioProcessorEditor
{
public:
    // Null when the plug-in has no X11 editor or refuses to create one.
    static std::unique_ptr<ClapPluginEditor> create (ClapPluginInstance& instance);
    ~ClapPluginEditor() override;

    bool isAttached() const noexcept { return attached; }

private:
    explicit ClapPluginEditor (ClapPluginInstance& instance);

    void resized() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void attachWhenOnScreen();
    void resizeFromPlugin (uint32_t width, uint32_t height);

    ClapPluginInstance& instance;
    const clap_plugin_gui_t& gui;
    juce::XEmbedComponent embedding { true, false };
    bool attached = false;
    bool resizingForPlugin = false;
};
