// SPDX-License-Identifier: GPL-3.0-or-later
#include "HostCommands.h"

#include "ChangeReports.h"
#include "EditorCommand.h"
#include "HeapCallCounter.h"
#include "HostError.h"
#include "ParameterKeys.h"
#include "PluginInfo.h"
#include "Renderer.h"
#include "WavFile.h"

#include <iostream>

namespace
{
// Used by info and state, which have no input file to take a rate from; render takes its block
// size from the command line instead.
constexpr double defaultSampleRate = 44100.0;
constexpr int defaultBlockSize = 512;
} // namespace

int HostCommands::run (const juce::StringArray& arguments)
{
    try
    {
        // Made before parsing and kept until the command finishes, because HostCommands holds only
        // a reference to it.
        const ReservedStdout out;
        const auto parsed = HostArguments::parse (arguments);
        // The temporary holds references to parsed and out, both of which outlive it since they
        // are locals of this try block.
        HostCommands (parsed, out).execute();
        return 0;
    }
    catch (const std::exception& failure)
    {
        // Every std::exception from parsing or from a command, HostError included, ends here with
        // status 1; output already written stays written.
        std::cerr << "zylkrin-host: " << failure.what() << std::endl;
        return 1;
    }
}

HostCommands::HostCommands (const HostArguments& parsedArguments, const ReservedStdout& reservedOut)
    : arguments (parsedArguments), out (reservedOut)
{
}

void HostCommands::execute()
{
    switch (arguments.command)
    {
        case HostArguments::Command::info: info(); break;
        case HostArguments::Command::render: render(); break;
        case HostArguments::Command::state: state(); break;
        // The editor command is handed the same loader and output rather than being a method of
        // this class.
        case HostArguments::Command::editor: EditorCommand (arguments, loader, out).run(); break;
    }
}

void HostCommands::info()
{
    auto instance = loader.load (arguments.plugin, defaultSampleRate, defaultBlockSize);
    out.write (PluginInfo::toJson (*instance));
}

void HostCommands::render()
{
    const auto input = WavFile::read (arguments.inputFile);
    // A rate given on the command line overrides the file's own; without one, a 48000 Hz input
    // renders at 48000 Hz.
    const double sampleRate = arguments.sampleRate.value_or (input.sampleRate);

    auto instance = loader.load (arguments.plugin, sampleRate, arguments.blockSize);
    // Settings go in before the renderer is built, so processing starts from them; an unknown key
    // throws before any file or report is written.
    ParameterKeys::apply (*instance, arguments.settings);

    Renderer renderer (*instance, sampleRate, arguments.blockSize);
    renderer.makeHostAllocationsInEachBlock (arguments.hostAllocationsPerBlock);

    if (arguments.announcedBlockSize)
        renderer.announceBlockSize (*arguments.announcedBlockSize);

    if (arguments.suspended.isNotEmpty())
        renderer.processWhileSuspended (SuspendedVst2::parse (arguments.suspended));

    const auto output = renderer.render (input.audio, arguments.passes);

    WavFile::writeFloat (arguments.outputFile, output, sampleRate);
    // The report goes to stdout only after the WAV file has been written.
    out.write (heapCallsJson (renderer.heapCallsWhileProcessing()));
}

juce::String HostCommands::heapCallsJson (const Renderer::HeapCalls& heapCalls)
{
    auto* report = new juce::DynamicObject();
    report->setProperty ("blocks", heapCalls.blocks);
    report->setProperty ("heapCallsCounted", HeapCallCounter::seesLoadedLibraries());
    report->setProperty ("allocations", heapCalls.allocations);
    report->setProperty ("frees", heapCalls.frees);
    // The var takes a reference-counted hold of the DynamicObject, so the object made with new is
    // released with the var.
    return juce::JSON::toString (juce::var (report));
}

void HostCommands::state()
{
    auto instance = loader.load (arguments.plugin, defaultSampleRate, defaultBlockSize);
    ParameterKeys::apply (*instance, arguments.settings);

    // A save file takes precedence; only without one is the load file read.
    if (arguments.saveFile != juce::File())
        saveState (*instance);
    else
        loadState (*instance);
}

void HostCommands::saveState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);

    if (! arguments.saveFile.replaceWithData (state.getData(), state.getSize()))
        throw HostError (("cannot write " + arguments.saveFile.getFullPathName()).toStdString());
}

void HostCommands::loadState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;

    if (! arguments.loadFile.loadFileAsData (state))
        throw HostError (("cannot read " + arguments.loadFile.getFullPathName()).toStdString());

    // What the plug-in reports while it takes in a state that the host asked it to load.
    const ChangeReports reports (instance);
    instance.setStateInformation (state.getData(), (int) state.getSize());
    const auto reported = reports.toJson();

    // The info JSON is built after loading, so parameters and state size show the loaded state,
    // with the reported changes added to it.
    auto json = juce::JSON::parse (PluginInfo::toJson (instance));
    json.getDynamicObject()->setProperty ("reportedChanges", reported);
    // The newline that PluginInfo::toJson appends is lost in the parse and toString round trip, so
    // it is added back.
    out.write (juce::JSON::toString (json) + "\n");
}
