// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ChangeReports.h"
#include "EditorWindow.h"
#include "HostArguments.h"
#include "LiveAudio.h"
#include "PaintWatch.h"
#include "PluginLoader.h"
#include "ReservedStdout.h"
#include "SecondInstance.h"
#include "XServer.h"

#include <optional>

// zylkrin-host editor PLUGIN [steps]: loads the plug-in, applies the settings, keeps audio running
// and opens the plug-in's editor in a window of the host's own. Then it runs the steps in the order
// given (host resizes, real clicks, drags and key presses through the X server, snapshots of the
// screen, closing and reopening the editor), running the message loop after each, closes the
// editor and prints the editor's size, the program name and the parameters as JSON. Each step acts
// on a drawn window: it waits until the editor's windows have drawn themselves since the step before.
class EditorCommand
{
public:
    EditorCommand (const HostArguments& arguments, PluginLoader& loader, const ReservedStdout& out);

    void run();

private:
    // The state of --load, restored before the editor opens, as when a host opens a project.
    void restoreState();
    void openEditor();
    void closeEditor();
    void waitUntilShowing();
    void runStep (const HostArguments::EditorStep& step);
    // Runs the message loop for the settle time and reports on stderr what the process spent meanwhile.
    void settle (const juce::String& afterWhat);
    // Asks every window of the session to draw itself afresh. The windows draw while the step
    // settles, so the wait before the next step costs time only where the machine is slow to draw.
    void askForDrawing();
    // Runs the message loop until every window of the session has drawn itself since the last
    // askForDrawing, windows that came up since then included; throws HostError when that takes
    // longer than a loaded machine ever needs.
    void waitUntilDrawn (const juce::String& afterWhat);

    void resize (int width, int height);
    void click (juce::Point<int> position, int clicks);
    // A click with the shift key held, which extends a list's selection.
    void shiftClick (juce::Point<int> position);
    void drag (juce::Point<int> from, juce::Point<int> to);
    void hold (juce::Point<int> from, juce::Point<int> to);
    void automate (int rounds);
    void waitForAudioBlocks (int count);
    void type (const juce::String& text);
    void snapshot (const juce::File& file);
    // For what the editor shows some time after a step, such as a meter showing the running audio.
    void waitForPixel (juce::Point<int> position, juce::uint32 colour);
    void reopen (int cycles);
    void changeSecondInstance (const juce::String& change);
    // Deletes the file, as another program would meanwhile; a file that stays fails the session.
    void remove (const juce::File& file);

    juce::Point<int> toScreen (juce::Point<int> editorPosition) const;
    juce::Rectangle<int> editorScreenArea() const;
    juce::String resultJson (juce::Rectangle<int> editorSize);
    int watchdogMilliseconds() const;

    const HostArguments& arguments;
    PluginLoader& loader;
    const ReservedStdout& out;

    // Connected first: JUCE's first window needs the atoms that this connection creates.
    XServer xServer;
    PaintWatch paints;
    double askedForDrawingAt = 0.0;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<LiveAudio> audio;
    // What the plug-in reports from the first step on.
    std::unique_ptr<ChangeReports> reports;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<EditorWindow> window;
    std::unique_ptr<SecondInstance> secondInstance;

    // A --hold leaves the button down until the editor has closed.
    bool buttonHeld = false;
    std::optional<long> automationHeapGrowth;
};
