// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorCommand.h"

#include "HostError.h"
#include "tests/unit/MessagePump.h"

#include <X11/Xlib.h>

EditorCommand::EditorCommand (const juce::File& pluginFile, PluginLoader& pluginLoader, const ReservedStdout& output)
    : plugin (pluginFile), loader (pluginLoader), out (output)
{
}

void EditorCommand::internWindowManagerAtoms()
{
    // JUCE looks these atoms up without creating them; on a bare X server with no window manager
    // they do not exist yet and JUCE's first window fails with BadAtom. The connection stays open
    // so that the server keeps them.
    static Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        throw HostError ("no X display to open an editor on");

    for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                        "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
        XInternAtom (display, name, False);

    XSync (display, False);
}

void EditorCommand::run()
{
    internWindowManagerAtoms();

    auto instance = loader.load (plugin, 44100.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());

    if (editor == nullptr)
        throw HostError ("the plug-in opens no editor");

    editor->addToDesktop (0);
    editor->setVisible (true);
    // A console host has no dispatch loop of its own: run JUCE's queue while the editor is up.
    pumpMessagesFor (openMilliseconds);

    if (! editor->isShowing() || editor->getWidth() <= 0 || editor->getHeight() <= 0)
        throw HostError ("the editor did not come up");

    out.write ("{\"editorWidth\": " + juce::String (editor->getWidth())
               + ", \"editorHeight\": " + juce::String (editor->getHeight()) + "}\n");

    editor.reset();
    pumpMessagesFor (100);
}
