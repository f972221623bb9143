// SPDX-License-Identifier: GPL-3.0-or-later
#include "SecondInstance.h"

#include "HostError.h"

namespace
{
// Below the first editor's window at its opening size, so that clicks meant for it land on it.
const juce::Point<int> windowPosition { 0, 500 };
} // namespace

SecondInstance::SecondInstance (PluginLoader& loader, const juce::File& plugin, double sampleRate, int blockSize)
    : instance (loader.load (plugin, sampleRate, blockSize))
{
}

SecondInstance::~SecondInstance()
{
    // closeEditor runs before the members are destroyed, so the editor is gone before the instance
    // that created it.
    closeEditor();
}

void SecondInstance::openEditor()
{
    // A second call while the editor is open does nothing.
    if (editor != nullptr)
        return;

    editor.reset (instance->createEditorIfNeeded());

    if (editor == nullptr)
        throw HostError ("the second instance opens no editor");

    window = std::make_unique<EditorWindow> (*editor);
    window->setTopLeftPosition (windowPosition);
}

void SecondInstance::closeEditor()
{
    if (window != nullptr)
        window->clearContentComponent();

    editor.reset();
    window.reset();
}

bool SecondInstance::isEditorShowing() const
{
    // An editor with empty bounds counts as not showing, even while it is on screen.
    return editor != nullptr && editor->isShowing() && ! editor->getLocalBounds().isEmpty();
}

unsigned long SecondInstance::nativeWindow() const
{
    // 0 stands for a closed editor.
    return window != nullptr ? window->nativeWindow() : 0;
}
