// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The host's top-level window around a plug-in's editor, as hosts have it: the window takes the
// editor's size and follows it when the editor resizes itself; a host resize goes through the
// window to the editor. The editor stays owned by the caller.
class EditorWindow : public juce::DocumentWindow
{
public:
    explicit EditorWindow (juce::Component& editor);
    ~EditorWindow() override;

    // The window as the X server knows it (0 before it is on the desktop).
    unsigned long nativeWindow() const;

private:
    // Only a window manager could offer a close button; the session closes the window itself.
    void closeButtonPressed() override {}
};
