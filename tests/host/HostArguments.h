// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

// The parsed command line of zylkrin-host. Parsing throws HostError on anything it does not accept.
class HostArguments
{
public:
    enum class Command
    {
        info,
        render,
        state,
        editor
    };

    // One --set KEY=VALUE: a parameter index or name and a normalised value (0 to 1, or nan, inf, -inf).
    struct Setting
    {
        juce::String key;
        float value = 0.0f;
    };

    // One step of an editor session, run in the order given on the command line. Points are
    // relative to the editor window's top-left corner.
    struct EditorStep
    {
        enum class Kind
        {
            resize,
            click,
            doubleClick,
            shiftClick,
            drag,
            type,
            snapshot,
            reopen,
            hold,
            automate,
            waitForPixel,
            secondInstance,
            remove
        };

        Kind kind = Kind::click;
        juce::Point<int> from, to; // click, double click and wait for pixel use from; drag and hold from and to
        int width = 0, height = 0; // resize
        int count = 0;             // reopen; automate: rounds
        juce::String text;         // type; second instance: open, close or delete
        juce::File file;           // snapshot, remove
        juce::uint32 colour = 0;   // wait for pixel, as 0xAARRGGBB

        juce::String describe() const;
    };

    static HostArguments parse (const juce::StringArray& arguments);

    Command command = Command::info;
    juce::File plugin;
    juce::File inputFile;
    juce::File outputFile;
    std::optional<double> sampleRate;
    int blockSize = 512;
    // render: the longest block announced to the plug-in, when it is not the block size.
    std::optional<int> announcedBlockSize;
    // render: processing a VST2 plug-in while it is suspended, "before-resume" or "after-suspend".
    juce::String suspended;
    // render: heap calls that the host itself makes in each counted block, to show they are counted.
    int hostAllocationsPerBlock = 0;
    int passes = 1;
    std::vector<Setting> settings;
    juce::File saveFile;
    juce::File loadFile;
    std::vector<EditorStep> editorSteps;
    // How long the editor session runs the message loop after each of its steps.
    int settleMilliseconds = 200;

private:
    static Command parseCommand (const juce::String& word);
    void parseOption (const juce::String& option, const juce::String& value);
    void parseEditorStep (const juce::String& option, const juce::String& value);
    void checkComplete() const;
    bool allowsOption (const juce::String& option) const;

    bool settleGiven = false;
};
