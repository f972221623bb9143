// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Deliverable.h"
#include "HostProcess.h"
#include "TemporaryFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

// Every test gets its own home folder for the host and a place for its files.
class HostTest : public ::testing::Test
{
protected:
    HostTest();

    struct RenderRequest
    {
        double fileRate = 48000.0;
        std::optional<double> renderRate;
        std::optional<int> blockSize;
        std::optional<int> passes;
        std::vector<std::string> settings;
    };

    // The info JSON, parsed; fails the test when the host fails.
    juce::var info (const Deliverable& deliverable);
    // Renders through the host and returns the output file's audio; fails the test when the host fails.
    // The host's report (blocks and heap calls while processing) is kept in lastRenderReport. Options
    // are further render options, as on the command line.
    juce::AudioBuffer<float> render (const Deliverable& deliverable, const juce::AudioBuffer<float>& input,
                                     const RenderRequest& request, double* outputRate = nullptr,
                                     const std::vector<std::string>& options = {});

    // Saves the host state of a fresh instance after the settings; fails the test when the host fails.
    juce::File saveState (const std::string& pluginPath, const std::vector<std::string>& settings);

    // Loads a state into a fresh instance and returns the info JSON, parsed.
    juce::var loadState (const std::string& pluginPath, const juce::File& stateFile);

    // The JSON a host command printed; fails the test when the command failed.
    static juce::var parseJson (const HostProcess::Result& result);
    static juce::var parameterList (const juce::var& json);

    TemporaryFolder home;
    TemporaryFolder files;
    HostProcess host;
    juce::var lastRenderReport;

private:
    int renderCount = 0;
    int stateCount = 0;
};
