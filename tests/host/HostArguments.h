// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// The parsed command line of zylkrin-host. Parsing throws HostError on anything it does not accept.
class HostArguments
{
public:
    enum class Command { info, render, state, editor };

    // One --set KEY=VALUE: a parameter index or name and a normalised value (0 to 1, or nan, inf, -inf).
    struct Setting
    {
        juce::String key;
        float value = 0.0f;
    };

    static HostArguments parse (const juce::StringArray& arguments);

    Command command = Command::info;
    juce::File plugin;
    juce::File inputFile;
    juce::File outputFile;
    std::optional<double> sampleRate;
    int blockSize = 512;
    int passes = 1;
    std::vector<Setting> settings;
    juce::File saveFile;
    juce::File loadFile;

private:
    static Command parseCommand (const juce::String& word);
    void parseOption (const juce::String& option, const juce::String& value);
    void checkComplete() const;
    bool allowsOption (const juce::String& option) const;
};
