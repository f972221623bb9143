// SPDX-License-Identifier: GPL-3.0-or-later
#include "HostArguments.h"

#include "HostError.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace
{
// Appended by fail to every error message, so each rejected command line also shows the whole
// syntax.
const char* const usage =
    "usage: zylkrin-host info PLUGIN\n"
    "       zylkrin-host render PLUGIN --in IN.wav --out OUT.wav [--rate HZ] [--block N] [--passes N] [--set KEY=VALUE]...\n"
    "                               [--announce-block N] [--suspended before-resume|after-suspend] [--host-allocations N]\n"
    "       zylkrin-host state PLUGIN [--set KEY=VALUE]... (--save FILE | --load FILE)\n"
    "       zylkrin-host editor PLUGIN [--load FILE] [--set KEY=VALUE]... [--resize WxH] [--click X,Y]... [--double-click X,Y]...\n"
    "                               [--drag X1,Y1,X2,Y2]... [--type TEXT]... [--reopen N] [--wait MS] [--snapshot FILE.png]\n"
    "                               [--hold X1,Y1,X2,Y2]... [--automate ROUNDS]... [--wait-for-pixel X,Y,AARRGGBB]...\n"
    "                               [--second-instance open|close|delete]... [--shift-click X,Y]... [--remove FILE]...\n"
    "  KEY is a parameter index or name; VALUE a normalised value from 0 to 1, or nan, inf or -inf\n"
    "  --hold drags and keeps the button down until the editor closes; --automate sets every parameter\n"
    "  to random values ROUNDS times, each taken in by audio, and reports the heap's growth over the second half;\n"
    "  --second-instance opens a second instance of the plug-in with its editor below the first, closes its editor\n"
    "  or deletes it, while the steps go on acting on the first\n"
    "  render reports the blocks processed and the heap calls (allocations, frees) made on the audio thread\n"
    "  inside the process calls after the first block;\n"
    "  --announce-block prepares the plug-in for blocks of N samples and then sends blocks of --block samples;\n"
    "  --suspended calls a VST2 plug-in's processReplacing before it was resumed or after it was suspended;\n"
    "  --host-allocations makes N heap calls of the host's own inside each counted block, which the report must count;\n"
    "  --remove deletes a file between two steps, as another program would while the editor is open;\n"
    "  editor --load restores a state, as a host opening a project does, before the editor opens";

// Far beyond any screen, yet small enough that sums of coordinates stay far from overflowing.
constexpr int coordinateLimit = 100000;

// Never returns: it throws, which lets callers such as parseCommand end without a return after it.
[[noreturn]] void fail (const juce::String& message)
{
    throw HostError ((message + "\n" + usage).toStdString());
}

double parseNumber (const juce::String& text, const juce::String& option)
{
    const auto utf8 = text.toStdString();
    char* end = nullptr;
    const double number = std::strtod (utf8.c_str(), &end);

    // Rejects an empty text, trailing characters ("12abc" leaves end at 'a'), and results that
    // strtod accepts but are not finite, such as "nan", "inf" or a value too large for a double;
    // --set handles those words itself before it gets here.
    if (utf8.empty() || end != utf8.c_str() + utf8.size() || ! std::isfinite (number))
        fail ("not a number for " + option + ": '" + text + "'");

    return number;
}

// The words nan, inf and -inf send what a careless host might, to see how a plug-in takes it.
std::optional<float> nonFiniteWord (const juce::String& text)
{
    if (text == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (text == "inf") return std::numeric_limits<float>::infinity();
    if (text == "-inf") return -std::numeric_limits<float>::infinity();
    return {};
}

int parseInteger (const juce::String& text, const juce::String& option, int lowest, int highest)
{
    // Trimmed first, so "10, 20" split on commas still gives two numbers; strtod accepts
    // exponents, so "1e3" passes as 1000.
    const double number = parseNumber (text.trim(), option);

    // A NaN cannot get here, since parseNumber has already refused it; "2.5" fails as not whole,
    // so the cast below is exact.
    if (number < lowest || number > highest || number != std::floor (number))
        fail (option + " needs a whole number from " + juce::String (lowest) + " to " + juce::String (highest)
              + ", not '" + text + "'");

    return (int) number;
}

double parseSampleRate (const juce::String& text)
{
    const double rate = parseNumber (text, "--rate");

    // The range is inclusive: 1000 and 1000000 both pass.
    if (rate < 1000.0 || rate > 1.0e6)
        fail ("--rate needs a sample rate from 1000 to 1000000 Hz, not '" + text + "'");

    return rate;
}

// "X,Y" or "X1,Y1,X2,Y2": exactly count whole numbers separated by commas.
std::vector<int> parseCoordinates (const juce::String& text, const juce::String& option, int count)
{
    // No quote characters are given, so a comma always splits and the field count must match
    // exactly; "1,2,3" fails for X,Y.
    const auto fields = juce::StringArray::fromTokens (text, ",", "");

    if (fields.size() != count)
        fail (option + " needs " + juce::String (count) + " whole numbers separated by commas, not '" + text + "'");

    std::vector<int> numbers;

    // Each coordinate is limited to plus or minus coordinateLimit, negative values included, so a
    // point may lie left of or above the editor.
    for (const auto& field : fields)
        numbers.push_back (parseInteger (field, option, -coordinateLimit, coordinateLimit));

    return numbers;
}

HostArguments::Setting parseSetting (const juce::String& text)
{
    // The last '=' splits, so a key may itself contain '=': "a=b=0.5" gives key "a=b" and value
    // "0.5". A result of -1 (no '=') or 0 (empty key) fails below.
    const int equals = text.lastIndexOfChar ('=');

    if (equals <= 0)
        fail ("--set needs KEY=VALUE, not '" + text + "'");

    const auto valueText = text.substring (equals + 1);

    // The non-finite words skip the 0 to 1 range check, which they would fail.
    if (const auto word = nonFiniteWord (valueText))
        return { text.substring (0, equals), *word };

    const auto value = parseNumber (valueText, "--set");

    if (value < 0.0 || value > 1.0)
        fail ("--set takes a normalised value from 0 to 1, not '" + text + "'");

    return { text.substring (0, equals), (float) value };
}
} // namespace

HostArguments HostArguments::parse (const juce::StringArray& arguments)
{
    // The command word and the plug-in are both required, in that order, before any option.
    if (arguments.size() < 2)
        fail ("missing command or plug-in");

    HostArguments result;
    result.command = parseCommand (arguments[0]);
    // A relative plug-in path is taken from the current directory.
    result.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (arguments[1]);

    // Options always come in pairs of option and value, so a value is never read as an option,
    // even one starting with "--". An odd last word fails: "editor P --click" has three words, and
    // i + 1 = 3 is not below 3.
    for (int i = 2; i < arguments.size(); i += 2)
    {
        if (i + 1 >= arguments.size())
            fail ("missing value after " + arguments[i]);

        result.parseOption (arguments[i], arguments[i + 1]);
    }

    // Checked only once every option has been read, since the required options may come in any
    // order.
    result.checkComplete();
    return result;
}

HostArguments::Command HostArguments::parseCommand (const juce::String& word)
{
    if (word == "info") return Command::info;
    if (word == "render") return Command::render;
    if (word == "state") return Command::state;
    if (word == "editor") return Command::editor;

    // Any other word, including a command given in another case, fails here.
    fail ("unknown command '" + word + "'");
}

// Each command has its own list; info takes no options at all, so any option after its plug-in
// fails.
bool HostArguments::allowsOption (const juce::String& option) const
{
    switch (command)
    {
        case Command::info: return false;
        case Command::editor: return juce::StringArray { "--load", "--set", "--resize", "--click", "--double-click", "--shift-click", "--drag", "--type",
                                                         "--snapshot", "--reopen", "--wait", "--hold", "--automate", "--wait-for-pixel",
                                                         "--second-instance", "--remove" }
            .contains (option);
        case Command::render: return juce::StringArray { "--in", "--out", "--rate", "--block", "--passes", "--set", "--announce-block", "--suspended",
                                                         "--host-allocations" }
            .contains (option);
        case Command::state: return juce::StringArray { "--set", "--save", "--load" }.contains (option);
    }

    // Reached only for a Command value outside the listed ones.
    return false;
}

void HostArguments::parseOption (const juce::String& option, const juce::String& value)
{
    // Checked first, so the final else below only ever sees the editor's step options: every other
    // allowed option is handled by a branch before it.
    if (! allowsOption (option))
        fail ("unknown option '" + option + "' for this command");

    const auto cwd = juce::File::getCurrentWorkingDirectory();

    // A single-valued option given twice keeps the later value, except --wait, which fails; --set
    // adds one setting each time it is given.
    if (option == "--in") inputFile = cwd.getChildFile (value);
    else if (option == "--out") outputFile = cwd.getChildFile (value);
    else if (option == "--rate") sampleRate = parseSampleRate (value);
    else if (option == "--block") blockSize = parseInteger (value, option, 1, 1000000);
    else if (option == "--passes") passes = parseInteger (value, option, 1, 1000000);
    else if (option == "--announce-block") announcedBlockSize = parseInteger (value, option, 1, 1000000);
    else if (option == "--host-allocations") hostAllocationsPerBlock = parseInteger (value, option, 0, 1000);
    else if (option == "--suspended")
    {
        if (! juce::StringArray { "before-resume", "after-suspend" }.contains (value))
            fail ("--suspended needs before-resume or after-suspend, not '" + value + "'");

        suspended = value;
    }
    else if (option == "--set") settings.push_back (parseSetting (value));
    else if (option == "--save") saveFile = cwd.getChildFile (value);
    else if (option == "--load") loadFile = cwd.getChildFile (value);
    else if (option == "--wait")
    {
        // Refused rather than overwritten, since the settle time applies to every step of the
        // session.
        if (settleGiven)
            fail ("--wait is given more than once");

        // Up to ten minutes; 0 lets each step go straight on to the wait for drawing.
        settleMilliseconds = parseInteger (value, option, 0, 600000);
        settleGiven = true;
    }
    else
        parseEditorStep (option, value);
}

void HostArguments::parseEditorStep (const juce::String& option, const juce::String& value)
{
    EditorStep step;

    if (option == "--resize")
    {
        // Split on a lower-case "x" only: "640x480" gives 640 and 480, while "640X480" fails the
        // field count.
        const auto size = juce::StringArray::fromTokens (value, "x", "");

        if (size.size() != 2)
            fail ("--resize needs WxH, not '" + value + "'");

        step.kind = EditorStep::Kind::resize;
        // At least 1 each, so a resize never asks for an empty editor.
        step.width = parseInteger (size[0], option, 1, coordinateLimit);
        step.height = parseInteger (size[1], option, 1, coordinateLimit);
    }
    else if (option == "--click" || option == "--double-click" || option == "--shift-click")
    {
        // All three click kinds take the same X,Y form and differ only in kind.
        const auto xy = parseCoordinates (value, option, 2);
        step.kind = option == "--click"          ? EditorStep::Kind::click
                    : option == "--double-click" ? EditorStep::Kind::doubleClick
                                                 : EditorStep::Kind::shiftClick;
        step.from = { xy[0], xy[1] };
    }
    else if (option == "--drag" || option == "--hold")
    {
        // Four numbers: the start point, then the end point.
        const auto xy = parseCoordinates (value, option, 4);
        step.kind = option == "--drag" ? EditorStep::Kind::drag : EditorStep::Kind::hold;
        step.from = { xy[0], xy[1] };
        step.to = { xy[2], xy[3] };
    }
    else if (option == "--type")
    {
        // An empty text would make a step that presses no key.
        if (value.isEmpty())
            fail ("--type needs a text");

        step.kind = EditorStep::Kind::type;
        step.text = value;
    }
    else if (option == "--snapshot")
    {
        // The check is on the name only; the snapshot is always written as PNG.
        if (! value.endsWithIgnoreCase (".png"))
            fail ("--snapshot writes a PNG file, name it FILE.png, not '" + value + "'");

        step.kind = EditorStep::Kind::snapshot;
        step.file = juce::File::getCurrentWorkingDirectory().getChildFile (value);
    }
    else if (option == "--wait-for-pixel")
    {
        const auto fields = juce::StringArray::fromTokens (value, ",", "");
        // An out-of-range index gives an empty string, so a missing colour field fails the length
        // check below instead of being read.
        const auto colour = fields[2].trim();

        // Exactly eight hex digits, alpha first, such as "ff00ff00"; getHexValue64 then gives a
        // value that fits in 32 bits.
        if (fields.size() != 3 || colour.length() != 8 || ! colour.containsOnly ("0123456789abcdefABCDEF"))
            fail ("--wait-for-pixel needs X,Y,AARRGGBB (the colour in hexadecimal), not '" + value + "'");

        // The two coordinate fields are rejoined so that they go through the same checks as a
        // --click point.
        const auto xy = parseCoordinates (fields[0] + "," + fields[1], option, 2);
        step.kind = EditorStep::Kind::waitForPixel;
        step.from = { xy[0], xy[1] };
        step.colour = (juce::uint32) colour.getHexValue64();
    }
    else if (option == "--remove")
    {
        step.kind = EditorStep::Kind::remove;
        step.file = juce::File::getCurrentWorkingDirectory().getChildFile (value);
    }
    else if (option == "--reopen")
    {
        step.kind = EditorStep::Kind::reopen;
        // A count of 1 closes and opens the editor once.
        step.count = parseInteger (value, option, 1, 1000);
    }
    else if (option == "--automate")
    {
        step.kind = EditorStep::Kind::automate;
        // At least 2, because automate halves the count and takes the round modulo that half,
        // which must not be 0; 2 gives a half of 1.
        step.count = parseInteger (value, option, 2, 1000000);
    }
    else if (option == "--second-instance")
    {
        if (! juce::StringArray { "open", "close", "delete" }.contains (value))
            fail ("--second-instance needs open, close or delete, not '" + value + "'");

        step.kind = EditorStep::Kind::secondInstance;
        step.text = value;
    }

    // Steps are kept in command-line order, and the session runs them in that order.
    editorSteps.push_back (step);
}

// Gives the step back as the option that asked for it, for the session's progress lines and
// errors.
juce::String HostArguments::EditorStep::describe() const
{
    const auto point = [] (juce::Point<int> p) { return juce::String (p.x) + "," + juce::String (p.y); };

    switch (kind)
    {
        case Kind::resize: return "--resize " + juce::String (width) + "x" + juce::String (height);
        case Kind::click: return "--click " + point (from);
        case Kind::doubleClick: return "--double-click " + point (from);
        case Kind::shiftClick: return "--shift-click " + point (from);
        case Kind::drag: return "--drag " + point (from) + "," + point (to);
        // Newlines are escaped and the text is quoted, so the description stays on one line.
        case Kind::type: return "--type " + text.replace ("\n", "\\n").quoted();
        case Kind::snapshot: return "--snapshot " + file.getFullPathName();
        case Kind::reopen: return "--reopen " + juce::String (count);
        case Kind::hold: return "--hold " + point (from) + "," + point (to);
        case Kind::automate: return "--automate " + juce::String (count);
        case Kind::secondInstance: return "--second-instance " + text;
        case Kind::remove: return "--remove " + file.getFullPathName();
        // The colour is printed as the eight hex digits it was given in, with leading zeros
        // restored.
        case Kind::waitForPixel: return "--wait-for-pixel " + point (from) + "," + juce::String::toHexString ((juce::int64) colour).paddedLeft ('0', 8);
    }

    return {};
}

void HostArguments::checkComplete() const
{
    if (command == Command::render && (inputFile == juce::File() || outputFile == juce::File()))
        fail ("render needs --in and --out");

    // Fails both when neither file is given and when both are: the two emptiness tests must
    // differ.
    if (command == Command::state && (saveFile == juce::File()) == (loadFile == juce::File()))
        fail ("state needs exactly one of --save and --load");
}
