// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorCommand.h"

#include "HostError.h"
#include "ParameterKeys.h"
#include "PluginInfo.h"
#include "Watchdog.h"
#include "tests/unit/MessagePump.h"

#include <malloc.h>
#include <sys/resource.h>

#include <iostream>
#include <limits>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

// Pauses between the events of one gesture, so that the editor sees each event on its own as it
// would from a hand: short enough that two clicks make a double click.
constexpr int eventGapMilliseconds = 40;
constexpr int dragSegments = 20;
constexpr int comeUpMilliseconds = 10000;
constexpr int audioBlocksPerAutomationRound = 2;
// A window draws within milliseconds on an idle machine; this is for one whose cores are all busy.
constexpr int drawnWithinMilliseconds = 60000;

double processCpuMilliseconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);

    const auto milliseconds = [] (const timeval& t) { return (double) t.tv_sec * 1000.0 + (double) t.tv_usec / 1000.0; };
    return milliseconds (usage.ru_utime) + milliseconds (usage.ru_stime);
}
} // namespace

EditorCommand::EditorCommand (const HostArguments& parsedArguments, PluginLoader& pluginLoader, const ReservedStdout& output)
    : arguments (parsedArguments), loader (pluginLoader), out (output)
{
}

int EditorCommand::watchdogMilliseconds() const
{
    // Each step gets its settle time and a generous allowance for the step itself, and so do loading
    // and opening, with a minute more; a reopen counts as a close and an open per cycle, an automation
    // round as half a second. The allowances together never exceed what the host tests' time-out
    // leaves a session (tests/host/CMakeLists.txt): a session that runs longer fails its test anyway,
    // and this way it says why. The settle times were asked for and count in full.
    using Kind = HostArguments::EditorStep::Kind;
    const juce::int64 perStep = drawnWithinMilliseconds + 10000;
    juce::int64 settles = 1;
    juce::int64 allowance = 60000 + perStep;

    for (const auto& step : arguments.editorSteps)
    {
        const juce::int64 cycles = step.kind == Kind::reopen ? 2 * step.count : 1;
        settles += cycles;
        allowance += cycles * perStep + (step.kind == Kind::automate ? 500 * (juce::int64) step.count : 0);
    }

    const auto total = settles * arguments.settleMilliseconds + juce::jmin (allowance, (juce::int64) ZYL_EDITOR_SESSION_LIMIT_SECONDS * 1000);
    return (int) juce::jmin (total, (juce::int64) std::numeric_limits<int>::max());
}

void EditorCommand::run()
{
    const Watchdog watchdog (watchdogMilliseconds(), "the editor session did not finish in time");

    instance = loader.load (arguments.plugin, sampleRate, blockSize);
    ParameterKeys::apply (*instance, arguments.settings);
    restoreState();
    audio = std::make_unique<LiveAudio> (*instance, sampleRate, blockSize);

    openEditor();
    askForDrawing();
    settle ("opened the editor");
    juce::String lastDone = "opening the editor";
    reports = std::make_unique<ChangeReports> (*instance);

    for (const auto& step : arguments.editorSteps)
    {
        waitUntilDrawn (lastDone);
        runStep (step);
        askForDrawing();
        settle (step.describe());
        lastDone = step.describe();
    }

    // What the session reports is read from a drawn window too: a VST2 editor, for one, answers a
    // resize only once it has handled the window's new size, which a busy machine may delay.
    waitUntilDrawn (lastDone);
    const auto finalSize = editor->getLocalBounds();
    secondInstance.reset();
    closeEditor();
    pumpMessagesFor (100);
    audio.reset();

    out.write (resultJson (finalSize));
}

void EditorCommand::restoreState()
{
    if (arguments.loadFile == juce::File())
        return;

    juce::MemoryBlock state;

    if (! arguments.loadFile.loadFileAsData (state))
        throw HostError (("cannot read " + arguments.loadFile.getFullPathName()).toStdString());

    instance->setStateInformation (state.getData(), (int) state.getSize());
}

void EditorCommand::openEditor()
{
    editor.reset (instance->createEditorIfNeeded());

    if (editor == nullptr)
        throw HostError ("the plug-in opens no editor");

    window = std::make_unique<EditorWindow> (*editor);
    waitUntilShowing();
}

void EditorCommand::waitUntilShowing()
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) comeUpMilliseconds;

    // A console host has no dispatch loop of its own: it runs JUCE's queue while it waits.
    while (! (editor->isShowing() && ! editor->getLocalBounds().isEmpty() && xServer.isViewable (window->nativeWindow())))
    {
        if (juce::Time::getMillisecondCounter() > end)
            throw HostError ("the editor did not come up");

        pumpMessagesFor (10);
    }
}

void EditorCommand::closeEditor()
{
    // As hosts do: the window lets go of the editor, then the editor goes, then its window.
    window->clearContentComponent();
    editor.reset();
    window.reset();

    if (buttonHeld)
    {
        xServer.releaseButton();
        buttonHeld = false;
    }
}

void EditorCommand::settle (const juce::String& afterWhat)
{
    const auto cpuBefore = processCpuMilliseconds();
    const auto start = juce::Time::getMillisecondCounterHiRes();

    pumpMessagesFor (arguments.settleMilliseconds);

    const auto cpu = processCpuMilliseconds() - cpuBefore;
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    std::cerr << "zylkrin-host: " << afterWhat << ": " << juce::String (cpu, 1) << " ms of CPU in "
              << juce::String (elapsed, 0) << " ms" << std::endl;
}

void EditorCommand::askForDrawing()
{
    askedForDrawingAt = juce::Time::getMillisecondCounterHiRes();
    paints.requestDrawing();
}

void EditorCommand::waitUntilDrawn (const juce::String& afterWhat)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) drawnWithinMilliseconds;

    // The editor's centre must show one of the windows: the plug-in's own, or a menu or dialog over it.
    while (! paints.allDrawn (editorScreenArea().getCentre()))
    {
        if (juce::Time::getMillisecondCounter() > end)
            throw HostError (("the editor's window was not drawn within " + juce::String (drawnWithinMilliseconds / 1000)
                              + " s after " + afterWhat)
                                 .toStdString());

        pumpMessagesFor (2);
    }

    std::cerr << "zylkrin-host: drawn " << juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - askedForDrawingAt)
              << " ms after asking, after " << afterWhat << std::endl;
}

void EditorCommand::runStep (const HostArguments::EditorStep& step)
{
    using Kind = HostArguments::EditorStep::Kind;

    switch (step.kind)
    {
        case Kind::resize: resize (step.width, step.height); break;
        case Kind::click: click (step.from, 1); break;
        case Kind::doubleClick: click (step.from, 2); break;
        case Kind::shiftClick: shiftClick (step.from); break;
        case Kind::drag: drag (step.from, step.to); break;
        case Kind::type: type (step.text); break;
        case Kind::snapshot: snapshot (step.file); break;
        case Kind::reopen: reopen (step.count); break;
        case Kind::hold: hold (step.from, step.to); break;
        case Kind::automate: automate (step.count); break;
        case Kind::waitForPixel: waitForPixel (step.from, step.colour); break;
        case Kind::secondInstance: changeSecondInstance (step.text); break;
        case Kind::remove: remove (step.file); break;
    }
}

void EditorCommand::resize (int width, int height)
{
    // The window hands the size to the hosted editor, whose format code asks the plug-in: VST3
    // through checkSizeConstraint and onSize, VST2 by resizing the plug-in's window, CLAP through
    // adjust_size and set_size. The window then takes whatever size the editor ends up with.
    window->setContentComponentSize (width, height);
}

juce::Point<int> EditorCommand::toScreen (juce::Point<int> editorPosition) const
{
    return juce::Desktop::getInstance().getDisplays().logicalToPhysical (editor->localPointToGlobal (editorPosition));
}

juce::Rectangle<int> EditorCommand::editorScreenArea() const
{
    const auto topLeft = toScreen ({});
    return { topLeft, toScreen ({ editor->getWidth(), editor->getHeight() }) };
}

void EditorCommand::click (juce::Point<int> position, int clicks)
{
    xServer.movePointer (toScreen (position));
    pumpMessagesFor (eventGapMilliseconds);

    for (int i = 0; i < clicks; ++i)
    {
        xServer.pressButton();
        pumpMessagesFor (eventGapMilliseconds);
        xServer.releaseButton();
        pumpMessagesFor (eventGapMilliseconds);
    }
}

void EditorCommand::shiftClick (juce::Point<int> position)
{
    xServer.holdShift (true);
    pumpMessagesFor (eventGapMilliseconds);
    click (position, 1);
    xServer.holdShift (false);
    pumpMessagesFor (eventGapMilliseconds);
}

void EditorCommand::drag (juce::Point<int> from, juce::Point<int> to)
{
    hold (from, to);
    xServer.releaseButton();
    buttonHeld = false;
    pumpMessagesFor (eventGapMilliseconds);
}

void EditorCommand::hold (juce::Point<int> from, juce::Point<int> to)
{
    xServer.movePointer (toScreen (from));
    pumpMessagesFor (eventGapMilliseconds);
    xServer.pressButton();
    buttonHeld = true;
    pumpMessagesFor (eventGapMilliseconds);

    // In steps, as a hand moves, so that the editor sees a drag rather than a jump.
    for (int segment = 1; segment <= dragSegments; ++segment)
    {
        const auto fraction = (float) segment / (float) dragSegments;
        xServer.movePointer (toScreen (from + ((to - from).toFloat() * fraction).roundToInt()));
        pumpMessagesFor (eventGapMilliseconds / 2);
    }
}

// As a host plays automation of every parameter: new values each round, each round taken in by
// audio while the message loop runs. The heap is measured in bytes in use, which unlike the
// process's resident size moves only with what is allocated and kept; the least of the last rounds
// of each half leaves out what happens to be in flight at one moment.
void EditorCommand::automate (int rounds)
{
    juce::Random random (rounds);
    const int half = rounds / 2;
    const int measuredRounds = juce::jmax (1, half / 10);
    std::size_t heapAtHalf = std::numeric_limits<std::size_t>::max();
    std::size_t heapAtEnd = heapAtHalf;

    for (int round = 0; round < rounds; ++round)
    {
        for (auto* parameter : instance->getParameters())
        {
            // What a format's client adds from its bypass on is the client's, not the plug-in's.
            if (parameter == instance->getBypassParameter())
                break;

            parameter->setValue (random.nextFloat());
        }

        waitForAudioBlocks (audioBlocksPerAutomationRound);

        auto& heap = round < half ? heapAtHalf : heapAtEnd;
        if (round % half >= half - measuredRounds)
            heap = juce::jmin (heap, mallinfo2().uordblks);
    }

    automationHeapGrowth = (long) heapAtEnd - (long) heapAtHalf;
}

void EditorCommand::waitForAudioBlocks (int count)
{
    const auto target = audio->blocksProcessed() + count;
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) comeUpMilliseconds;

    while (audio->blocksProcessed() < target)
    {
        if (juce::Time::getMillisecondCounter() > end)
            throw HostError ("the audio thread processed no block");

        pumpMessagesFor (1);
    }
}

void EditorCommand::type (const juce::String& text)
{
    for (auto character : text)
    {
        xServer.typeCharacter (character);
        pumpMessagesFor (eventGapMilliseconds / 2);
    }
}

void EditorCommand::snapshot (const juce::File& file)
{
    const auto picture = xServer.capture (editorScreenArea());

    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (picture, stream))
        throw HostError (("cannot write the snapshot " + file.getFullPathName()).toStdString());
}

void EditorCommand::remove (const juce::File& file)
{
    if (! file.deleteFile())
        throw HostError (("cannot remove " + file.getFullPathName()).toStdString());
}

void EditorCommand::waitForPixel (juce::Point<int> position, juce::uint32 colour)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) drawnWithinMilliseconds;
    const auto describe = [] (juce::uint32 argb) { return juce::String::toHexString ((juce::int64) argb).paddedLeft ('0', 8); };

    for (;;)
    {
        const auto shown = xServer.capture ({ toScreen (position), toScreen (position + juce::Point<int> (1, 1)) }).getPixelAt (0, 0).getARGB();

        if (shown == colour)
            return;

        if (juce::Time::getMillisecondCounter() > end)
            throw HostError (("the editor did not show " + describe (colour) + " at " + juce::String (position.x) + ","
                              + juce::String (position.y) + " within " + juce::String (drawnWithinMilliseconds / 1000)
                              + " s; it shows " + describe (shown))
                                 .toStdString());

        pumpMessagesFor (10);
    }
}

void EditorCommand::reopen (int cycles)
{
    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        if (cycle > 0)
            settle ("reopened the editor");

        closeEditor();
        settle ("closed the editor");
        openEditor();
    }
}

void EditorCommand::changeSecondInstance (const juce::String& change)
{
    if (change == "open")
    {
        if (secondInstance == nullptr)
            secondInstance = std::make_unique<SecondInstance> (loader, arguments.plugin, sampleRate, blockSize);

        secondInstance->openEditor();
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) comeUpMilliseconds;

        while (! (secondInstance->isEditorShowing() && xServer.isViewable (secondInstance->nativeWindow())))
        {
            if (juce::Time::getMillisecondCounter() > end)
                throw HostError ("the second instance's editor did not come up");

            pumpMessagesFor (10);
        }
    }
    else if (secondInstance != nullptr)
    {
        if (change == "close")
            secondInstance->closeEditor();
        else
            secondInstance.reset();
    }
}

juce::String EditorCommand::resultJson (juce::Rectangle<int> editorSize)
{
    auto result = std::make_unique<juce::DynamicObject>();
    result->setProperty ("editorWidth", editorSize.getWidth());
    result->setProperty ("editorHeight", editorSize.getHeight());
    result->setProperty ("programName", instance->getProgramName (instance->getCurrentProgram()));
    result->setProperty ("parameters", PluginInfo::describeParameters (*instance));
    result->setProperty ("reportedChanges", reports->toJson());

    if (automationHeapGrowth.has_value())
        result->setProperty ("automationHeapGrowth", (juce::int64) *automationHeapGrowth);

    return juce::JSON::toString (juce::var (result.release())) + "\n";
}
