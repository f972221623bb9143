// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorWindow.h"

EditorWindow::EditorWindow (juce::Component& editor)
    : juce::DocumentWindow ("zylkrin-host editor", juce::Colours::black, 0, true)
{
    setUsingNativeTitleBar (true);
    // Non-owned, so the editor stays the caller's; the true makes the window take the editor's
    // size and follow it when the editor resizes itself.
    setContentNonOwned (&editor, true);
    setTopLeftPosition (0, 0);
    setVisible (true);
}

EditorWindow::~EditorWindow()
{
    clearContentComponent();
}

unsigned long EditorWindow::nativeWindow() const
{
    auto* peer = getPeer();
    // 0 while the window has no peer.
    return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}
