// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClapPluginEditor.h"

std::unique_ptr<ClapPluginEditor> ClapPluginEditor::create (ClapPluginInstance& instance)
{
    const auto* gui = instance.gui();

    // The GUI is created for embedding, not floating. When either call fails no editor object
    // exists, so the destructor's destroy is only ever called on a GUI that was created.
    if (gui == nullptr || ! gui->is_api_supported (&instance.plugin(), CLAP_WINDOW_API_X11, false)
        || ! gui->create (&instance.plugin(), CLAP_WINDOW_API_X11, false))
        return nullptr;

    return std::unique_ptr<ClapPluginEditor> (new ClapPluginEditor (instance));
}

ClapPluginEditor::ClapPluginEditor (ClapPluginInstance& instanceToEdit)
    : AudioProcessorEditor (instanceToEdit), instance (instanceToEdit), gui (*instanceToEdit.gui())
{
    // These defaults stay in place if get_size does not write the values; its result is not
    // checked.
    uint32_t width = 400, height = 300;
    gui.get_size (&instance.plugin(), &width, &height);

    addAndMakeVisible (embedding);
    setResizable (gui.can_resize (&instance.plugin()), false);
    setSize ((int) width, (int) height);

    // Plug-in resize requests arrive through the instance and go to resizeFromPlugin, which keeps
    // resized() from sending the size back to the plug-in.
    instance.onResizeRequested = [this] (uint32_t w, uint32_t h) { resizeFromPlugin (w, h); };
}

ClapPluginEditor::~ClapPluginEditor()
{
    // The embedding lets go of the plug-in's window before the plug-in destroys it.
    instance.onResizeRequested = nullptr;
    embedding.removeClient();
    gui.destroy (&instance.plugin());
}

void ClapPluginEditor::resized()
{
    embedding.setBounds (getLocalBounds());

    // Before attachment the plug-in has no window to size. While resizingForPlugin is set, the new
    // size came from the plug-in, and echoing it back through adjust_size and set_size would loop.
    if (! attached || resizingForPlugin)
        return;

    auto width = (uint32_t) getWidth(), height = (uint32_t) getHeight();

    if (! gui.can_resize (&instance.plugin()) || ! gui.adjust_size (&instance.plugin(), &width, &height))
    {
        // A fixed-size editor keeps its size, whatever the host's window asked for.
        gui.get_size (&instance.plugin(), &width, &height);
        resizeFromPlugin (width, height);
        return;
    }

    // The host takes the size the plug-in adjusted the request to, and tells it so.
    resizeFromPlugin (width, height);
    gui.set_size (&instance.plugin(), width, height);
}

void ClapPluginEditor::resizeFromPlugin (uint32_t width, uint32_t height)
{
    // The setter restores the flag on return, and it stays set through the resized() call that
    // setSize triggers.
    const juce::ScopedValueSetter<bool> fromPlugin (resizingForPlugin, true);
    setSize ((int) width, (int) height);
}

void ClapPluginEditor::visibilityChanged()
{
    attachWhenOnScreen();
}

void ClapPluginEditor::parentHierarchyChanged()
{
    attachWhenOnScreen();
}

void ClapPluginEditor::attachWhenOnScreen()
{
    // Both visibility and hierarchy changes call this, so it returns at once after the first
    // attachment. It waits until the component is showing with a native peer, because the XEmbed
    // host window needs one.
    if (attached || ! isShowing() || getPeer() == nullptr)
        return;

    clap_window_t window {};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = embedding.getHostWindowID();

    // A zero id means the embedding has no host window yet. A refused set_parent leaves attached
    // false, and attachment is tried again on the next visibility or hierarchy change.
    if (window.x11 == 0 || ! gui.set_parent (&instance.plugin(), &window))
        return;

    attached = true;
    gui.show (&instance.plugin());
}
