// SPDX-License-Identifier: GPL-3.0-or-later
#include "HostTest.h"

#include "AudioFiles.h"

// The header declares home before host, so the folder exists when host takes its path.
HostTest::HostTest() : host (home.getFolder())
{
}

// A nonzero exit or unparsable output records a failure without stopping the test. On a parse
// failure the returned var is void, and lookups on it give void too.
juce::var HostTest::parseJson (const HostProcess::Result& result)
{
    EXPECT_EQ (result.exitStatus, 0) << result.err;

    juce::var json;
    const auto parsed = juce::JSON::parse (juce::String (result.out), json);
    EXPECT_TRUE (parsed.wasOk()) << parsed.getErrorMessage() << "\n"
                                 << result.out;
    return json;
}

juce::var HostTest::info (const Deliverable& deliverable)
{
    return parseJson (host.run ({ "info", deliverable.path }));
}

// stateCount numbers the files state-1.bin, state-2.bin and so on, so one test's saves never
// overwrite each other. The file is returned even when the host failed, so it may not exist.
juce::File HostTest::saveState (const std::string& pluginPath, const std::vector<std::string>& settings)
{
    const auto stateFile = files.file ("state-" + juce::String (++stateCount) + ".bin");
    std::vector<std::string> arguments { "state", pluginPath };

    for (const auto& setting : settings)
        arguments.insert (arguments.end(), { "--set", setting });

    arguments.insert (arguments.end(), { "--save", stateFile.getFullPathName().toStdString() });

    const auto result = host.run (arguments);
    EXPECT_EQ (result.exitStatus, 0) << result.err;
    return stateFile;
}

juce::var HostTest::loadState (const std::string& pluginPath, const juce::File& stateFile)
{
    return parseJson (host.run ({ "state", pluginPath, "--load", stateFile.getFullPathName().toStdString() }));
}

// renderCount pairs in-N.wav with out-N.wav for each call. The input is written at
// request.fileRate.
juce::AudioBuffer<float> HostTest::render (const Deliverable& deliverable, const juce::AudioBuffer<float>& input,
                                           const RenderRequest& request, double* outputRate,
                                           const std::vector<std::string>& options)
{
    const auto name = juce::String (++renderCount);
    const auto inFile = files.file ("in-" + name + ".wav");
    const auto outFile = files.file ("out-" + name + ".wav");
    AudioFiles::writeFloat (inFile, input, request.fileRate);

    std::vector<std::string> arguments { "render", deliverable.path,
                                         "--in", inFile.getFullPathName().toStdString(),
                                         "--out", outFile.getFullPathName().toStdString() };

    // Optional flags are passed only when set. The render rate is truncated to an integer: 44100.0
    // gives "44100".
    if (request.renderRate) arguments.insert (arguments.end(), { "--rate", std::to_string ((int) *request.renderRate) });
    if (request.blockSize) arguments.insert (arguments.end(), { "--block", std::to_string (*request.blockSize) });
    if (request.passes) arguments.insert (arguments.end(), { "--passes", std::to_string (*request.passes) });

    for (const auto& setting : request.settings)
        arguments.insert (arguments.end(), { "--set", setting });

    // Extra options go last, after every flag built from the request.
    arguments.insert (arguments.end(), options.begin(), options.end());

    const auto result = host.run (arguments);

    // On failure an empty buffer is returned, and lastRenderReport keeps the previous render's
    // report.
    if (result.exitStatus != 0)
    {
        ADD_FAILURE() << "render failed: " << result.err;
        return {};
    }

    // The report is the JSON the host printed on stdout.
    lastRenderReport = parseJson (result);

    return AudioFiles::read (outFile, outputRate);
}

// Void when the JSON has no "parameters" member.
juce::var HostTest::parameterList (const juce::var& json)
{
    return json.getProperty ("parameters", juce::var());
}
