// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Drives the framework's own file dialog, which a file chooser shows where the desktop offers no
// native one (as under the tests' Xvfb).
namespace FileDialogDriver
{
template <typename ComponentType, typename Predicate>
ComponentType* findWithin (juce::Component& parent, Predicate&& matches)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<ComponentType*> (child); found != nullptr && matches (*found))
            return found;

        if (auto* found = findWithin<ComponentType> (*child, matches))
            return found;
    }

    return nullptr;
}

// The file browser of the open dialog, or null when no dialog is open.
inline juce::FileBrowserComponent* openFileBrowser()
{
    for (int index = 0; index < juce::TopLevelWindow::getNumTopLevelWindows(); ++index)
        if (auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (juce::TopLevelWindow::getTopLevelWindow (index)))
            return findWithin<juce::FileBrowserComponent> (*dialog, [] (auto&) { return true; });

    return nullptr;
}

// Clicks the open dialog's button with this text ("Save", "Cancel"); false when there is none.
inline bool pressButton (const juce::String& text)
{
    auto* fileBrowser = openFileBrowser();

    if (fileBrowser == nullptr)
        return false;

    auto* button = findWithin<juce::Button> (*fileBrowser->getTopLevelComponent(),
                                             [&text] (juce::Button& candidate) { return candidate.getButtonText() == text; });

    if (button == nullptr)
        return false;

    button->triggerClick();
    return true;
}
} // namespace FileDialogDriver
