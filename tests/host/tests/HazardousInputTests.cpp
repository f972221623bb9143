// SPDX-License-Identifier: GPL-3.0-or-later
// What a careless user, an old archive or a damaged project hands the built plug-ins: folder links
// to "/" and other huge trees in the preset folder, controller map entries for parameters that do not
// exist, VST3 component states that are truncated or carry impossible offsets, and host states whose
// preset name is megabytes long or holds folders. The host never hangs or crashes, and what can be
// read is read.
#include "HostTest.h"
#include "VirtualDisplay.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstring>
#include <utility>

namespace
{
constexpr int volumeIndex = 0;
constexpr double volumeDefault = 0.6666667;

const char* const presetHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";

// The framework's binary XML form, which the plug-in's own state and the VST3 hosting's document use:
// "VC2!", the text's length (32-bit, little-endian), the text on a single line and a zero byte.
juce::MemoryBlock toBinaryXml (const juce::XmlElement& xml)
{
    const auto text = xml.toString (juce::XmlElement::TextFormat().singleLine());
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

// The volume parameter's value in an info JSON; NaN when the host printed none, so that a failed
// run fails the comparison instead of the test program.
double volumeOf (const juce::var& json)
{
    const auto parameters = json.getProperty ("parameters", juce::var());
    return parameters.isArray() && parameters.size() > volumeIndex ? (double) parameters[volumeIndex]["value"]
                                                                   : std::nan ("");
}

void setBigEndianAt (juce::MemoryBlock& block, size_t offset, juce::uint32 value)
{
    for (size_t i = 0; i < 4; ++i)
        block[offset + i] = (char) (value >> (24 - 8 * i));
}

std::unique_ptr<juce::XmlElement> fromBinaryXml (const juce::MemoryBlock& block)
{
    const auto* bytes = static_cast<const char*> (block.getData());

    if (block.getSize() < 9 || std::memcmp (bytes, "VC2!", 4) != 0)
        return {};

    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    return length + 8 < block.getSize() ? juce::parseXML (juce::String::fromUTF8 (bytes + 8, (int) length)) : nullptr;
}

class HazardTest : public HostTest, public ::testing::WithParamInterface<Deliverable>
{
protected:
    juce::File presetFolder() const { return home.file (".orvumark/ZYL-Krin/presets"); }

    void writePreset (const juce::String& relativePath, const juce::String& attributes, const juce::String& midimap)
    {
        const auto file = presetFolder().getChildFile (relativePath);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (presetHeader + juce::String ("<ZYL-Krin version=\"3\" ") + attributes + ">"
                                           + midimap + "</ZYL-Krin>\r\n"));
    }

    // A state file for the deliverable that hands the plug-in the given state of its own, as a
    // project would carry it. The framework's VST3 hosting keeps the component state in an XML
    // document of its own, its VST2 hosting in a bank (a 160-byte header with the chunk's size at
    // 156); the given state takes the place of the one the built plug-in saved.
    juce::File stateFileHolding (const Deliverable& deliverable, const juce::MemoryBlock& componentState)
    {
        juce::MemoryBlock document (componentState);
        const juce::String format (deliverable.format);
        juce::MemoryBlock saved;

        if (format != "CLAP")
        {
            EXPECT_TRUE (saveState (deliverable.path, {}).loadFileAsData (saved));
        }

        if (format == "VST2")
        {
            EXPECT_GE (saved.getSize(), 160u);
            document = juce::MemoryBlock (saved.getData(), 160);
            setBigEndianAt (document, 156, (juce::uint32) componentState.getSize());
            setBigEndianAt (document, 4, (juce::uint32) (152 + componentState.getSize()));
            document.append (componentState.getData(), componentState.getSize());
        }

        if (format == "VST3")
        {
            auto xml = fromBinaryXml (saved);
            auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;

            if (component == nullptr)
            {
                ADD_FAILURE() << "no component state in the VST3's state";
                return {};
            }

            component->deleteAllTextElements();
            component->addTextElement (componentState.toBase64Encoding());
            document = toBinaryXml (*xml);
        }

        const auto file = files.file ("crafted-" + juce::String (++craftedCount) + ".bin");
        EXPECT_TRUE (file.replaceWithData (document.getData(), document.getSize()));
        return file;
    }

    int craftedCount = 0;

    // The host's info, killed after a generous time: a construction that never finishes fails the
    // test with a message instead of holding the whole suite.
    juce::var infoWithinTimeLimit (const Deliverable& deliverable)
    {
        juce::ChildProcess child;
        const juce::StringArray command { "env", "HOME=" + home.getFolder().getFullPathName(), "timeout", "-s", "KILL",
                                          "120", ZYL_HOST_EXECUTABLE, "info", deliverable.path };
        EXPECT_TRUE (child.start (command, juce::ChildProcess::wantStdOut));

        const auto output = child.readAllProcessOutput();
        const auto status = child.getExitCode();
        EXPECT_NE (status, 128u + 9u) << "the plug-in was still being constructed after 120 s";
        EXPECT_EQ (status, 0u);

        juce::var json;
        EXPECT_TRUE (juce::JSON::parse (output, json).wasOk()) << output;
        return json;
    }
};

// Links that lead back into the tree ("/", the home folder with a Wine prefix's link to "/") and into
// huge trees of the system's own ("/proc", "/usr"). The start-up search keeps to the preset menu's
// rules: it follows no link back into the tree, reads each folder once and stops at the folder budget,
// so it finishes and loads the "default" preset of the tree.
struct FolderLink
{
    const char* name;
    const char* target; // "~" for the home folder
};

class FolderLinkTest : public HazardTest
{
protected:
    void linkInThePresetFolder (const FolderLink& link)
    {
        const juce::String target (link.target);
        auto targetFolder = juce::File (target);

        if (target == "~")
        {
            targetFolder = home.getFolder();
            const auto dosDevices = home.file (".wine/dosdevices");
            ASSERT_TRUE (dosDevices.createDirectory());
            ASSERT_TRUE (juce::File ("/").createSymbolicLink (dosDevices.getChildFile ("z:"), true));
        }

        // Ahead of the preset in the walk's order where the link leads back into the tree, after it
        // where the link leads into a huge tree, whose folders would otherwise take the folder budget.
        const auto linkName = target == "/" || target == "~" ? "A link" : "Z link";
        ASSERT_TRUE (targetFolder.createSymbolicLink (presetFolder().getChildFile (linkName), true));
    }
};

TEST_P (FolderLinkTest, ConstructionFinishesAndLoadsTheDefaultPreset)
{
    writePreset ("Mine/default.zylkrin", "volume=\"0.125\"", "<midimap/>");

    for (const auto& link : { FolderLink { "root", "/" }, FolderLink { "proc", "/proc" },
                              FolderLink { "usr", "/usr" }, FolderLink { "homeWithWine", "~" } })
    {
        SCOPED_TRACE (link.name);
        linkInThePresetFolder (link);

        EXPECT_NEAR (volumeOf (infoWithinTimeLimit (GetParam())), 0.125, 1.0e-6);

        presetFolder().getChildFile ("A link").deleteFile();
        presetFolder().getChildFile ("Z link").deleteFile();
    }
}

INSTANTIATE_TEST_SUITE_P (Deliverables, FolderLinkTest, ::testing::ValuesIn (Deliverable::all()),
                          [] (const auto& paramInfo) { return paramInfo.param.format; });

// Ten controller entries whose ids of 1 MB name no parameter, beside one for a real parameter. The
// start-up preset and a host state carry them in; only the real entry stays, so the state the host
// saves next is small again.
class ControllerMapEntryTest : public HazardTest
{
protected:
    static juce::String entriesWithHugeIds()
    {
        juce::String entries ("<midimap>");

        for (int controller = 0; controller < 10; ++controller)
            entries << "<map param=\"" << juce::String::repeatedString (juce::String (controller), 1024 * 1024)
                    << "\" controllernumber=\"" << controller << "\"/>";

        return entries + "<map param=\"drive\" controllernumber=\"20\"/></midimap>";
    }
};

TEST_P (ControllerMapEntryTest, EntriesForNoParameterAreDroppedFromThePresetAndTheState)
{
    writePreset ("Mine/default.zylkrin", "volume=\"0.125\"", entriesWithHugeIds());

    // The start-up preset's entries, as the built plug-in saves them in its state.
    const auto stateFile = saveState (GetParam().path, {});
    EXPECT_LT (stateFile.getSize(), 64 * 1024);

    // A state carrying the same entries: the info after loading it reports the size of the next save.
    presetFolder().getChildFile ("Mine/default.zylkrin").deleteFile();
    const auto stateText = "<ZYL-Krin version=\"3\" volume=\"0.125\">" + entriesWithHugeIds() + "</ZYL-Krin>";
    const auto pluginState = toBinaryXml (*juce::parseXML (stateText));

    const auto json = loadState (GetParam().path, stateFileHolding (GetParam(), pluginState));

    EXPECT_NEAR (volumeOf (json), 0.125, 1.0e-6);
    EXPECT_LT ((juce::int64) json["stateBytes"], 64 * 1024);
}

INSTANTIATE_TEST_SUITE_P (Deliverables, ControllerMapEntryTest, ::testing::ValuesIn (Deliverable::all()),
                          [] (const auto& paramInfo) { return paramInfo.param.format; });

// VST3 component states as a damaged project hands them over.
class DamagedVst3StateTest : public HazardTest
{
protected:
    static Deliverable vst3() { return Deliverable::all().front(); }

    // The component state that the built VST3 saves with the volume at 0.25: a 'VstW' block
    // (16 bytes), a VST2 bank header (160 bytes, its chunk size at 156), then the plug-in's own state.
    void saveValidState()
    {
        juce::MemoryBlock document;
        ASSERT_TRUE (saveState (vst3().path, { "Volume=0.25" }).loadFileAsData (document));
        const auto documentXml = fromBinaryXml (document);
        ASSERT_NE (documentXml, nullptr);
        ASSERT_NE (documentXml->getChildByName ("IComponent"), nullptr);
        ASSERT_TRUE (component.fromBase64Encoding (documentXml->getChildByName ("IComponent")->getAllSubText()));
        ASSERT_EQ (juce::String (static_cast<const char*> (component.getData()), 4), "VstW");
    }

    juce::MemoryBlock ownState() const
    {
        const auto size = juce::ByteOrder::bigEndianInt (static_cast<const char*> (component.getData()) + 172);
        return { static_cast<const char*> (component.getData()) + 176, size };
    }

    juce::MemoryBlock withBigEndianAt (size_t offset, juce::uint32 value) const
    {
        auto copy = component;
        setBigEndianAt (copy, offset, value);
        return copy;
    }

    // Loads the crafted component state into a fresh instance and gives the info.
    juce::var loadComponentState (const juce::MemoryBlock& crafted)
    {
        return loadState (vst3().path, stateFileHolding (vst3(), crafted));
    }

    juce::MemoryBlock component;
};

TEST_F (DamagedVst3StateTest, DamagedFramingLoadsNothingAndTheHostCarriesOn)
{
    saveValidState();

    juce::MemoryBlock vst3PresetWithGarbageOffsets;
    {
        juce::MemoryOutputStream out (vst3PresetWithGarbageOffsets, false);
        out.write ("VST3", 4);
        out.writeInt (1);
        out.writeRepeatedByte ('A', 32);
        out.writeInt (0x7fffff00); // the chunk list, far beyond the data
        out.writeRepeatedByte (0x7f, 24);
    }

    const std::vector<std::pair<const char*, juce::MemoryBlock>> damaged {
        { "truncatedToFourBytes", juce::MemoryBlock (component.getData(), 4) },
        { "truncatedInTheBankHeader", juce::MemoryBlock (component.getData(), 100) },
        { "bankHeaderLength0x7ffffff0", withBigEndianAt (4, 0x7ffffff0) },
        { "bankHeaderLengthNegative", withBigEndianAt (4, 0xfffffff0) },
        { "vst3PresetWithGarbageOffsets", vst3PresetWithGarbageOffsets },
    };

    for (const auto& [name, crafted] : damaged)
    {
        SCOPED_TRACE (name);
        const auto json = loadComponentState (crafted);
        EXPECT_NEAR (volumeOf (json), volumeDefault, 1.0e-6);
    }
}

// The framing is sound but the sizes inside are not: the plug-in's own state is still read.
TEST_F (DamagedVst3StateTest, ImpossibleSizesAroundTheOwnStateStillLoadIt)
{
    saveValidState();

    juce::MemoryBlock trailerWithHugeSize (ownState());
    {
        juce::MemoryOutputStream out (trailerWithHugeSize, true);
        out.writeRepeatedByte (0x7f, 8); // the private data's size
        out.write ("JUCEPrivateData", 15);
    }

    const std::vector<std::pair<const char*, juce::MemoryBlock>> damaged {
        { "privateDataSize0x7f7f7f7f7f7f7f7f", trailerWithHugeSize },
        { "bankChunkSizeNegative", withBigEndianAt (172, 0xfffffff0) },
    };

    for (const auto& [name, crafted] : damaged)
    {
        SCOPED_TRACE (name);
        const auto json = loadComponentState (crafted);
        EXPECT_NEAR (volumeOf (json), 0.25, 1.0e-6);
    }
}
// A host state's preset name is only a name, whatever a project holds. The state is restored before
// the editor opens, as a host opening a project does, and the host is killed after a time far above
// what a session needs and far below what laying out a name of megabytes at each repaint takes (a
// name of 1.5 MB took 83 s a repaint, and one of 2 MiB crashed the renderer).
const std::string saveIcon = "336,18";
// JUCE's own save dialog is 600 x 500, centred on the 1280 x 1024 screen, with its file name field
// along its bottom edge; the editor sits at the screen's top-left corner.
const std::string dialogFileNameField = "600,699";

class HostStateNameTest : public HazardTest
{
protected:
    HostStateNameTest() { host.launcher = { "/usr/bin/timeout", "-s", "KILL", "120" }; }

    juce::File stateNamed (const juce::String& name)
    {
        juce::XmlElement preset ("ZYL-Krin");
        preset.setAttribute ("version", 3);
        preset.setAttribute ("presetName", name);
        preset.setAttribute ("volume", 0.25);
        return stateFileHolding (GetParam(), toBinaryXml (preset));
    }

    HostProcess::Result editorSession (const juce::File& state, const std::vector<std::string>& steps)
    {
        std::vector<std::string> arguments { "editor", GetParam().path, "--load", state.getFullPathName().toStdString() };
        arguments.insert (arguments.end(), steps.begin(), steps.end());
        return host.run (arguments, { { "DISPLAY", display.name() } });
    }

    VirtualDisplay display;
};

// The bar shows the start of a long name, cut to what a preset file's name holds, running out at both
// ends of the bar.
TEST_P (HostStateNameTest, TheEditorOpensAndDrawsTheBarOverANameOfAnyLength)
{
    const auto accented = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 150);
    const std::pair<const char*, juce::String> names[] = { { "2 MiB", juce::String::repeatedString ("W", 2 * 1024 * 1024) },
                                                           { "300 bytes", accented } };

    for (const auto& [description, name] : names)
    {
        SCOPED_TRACE (description);
        const auto snapshot = files.file (juce::String ("opened ") + description + ".png");
        const auto result = editorSession (stateNamed (name), { "--snapshot", snapshot.getFullPathName().toStdString() });
        ASSERT_EQ (result.exitStatus, 0) << result.err;

        const auto picture = juce::ImageFileFormat::loadFrom (snapshot);
        int namePixels = 0;
        for (int x = 60; x < 240; ++x)
            namePixels += picture.getPixelAt (x, 19) == juce::Colour (0xffcccccc) ? 1 : 0;
        EXPECT_GT (namePixels, 20) << "the name runs across the bar";
    }
}

// A name with folders in it ("../" among them) names no file outside the preset folder: the save
// dialog proposes its last part there.
TEST_P (HostStateNameTest, TheSaveDialogProposesTheLastPartOfANameWithFoldersInThePresetFolder)
{
    const auto result = editorSession (stateNamed ("../../../../elsewhere/escaped"),
                                       { "--click", saveIcon, "--click", dialogFileNameField, "--type", "\n" });
    ASSERT_EQ (result.exitStatus, 0) << result.err;

    const auto saved = juce::parseXML (presetFolder().getChildFile ("escaped.zylkrin"));
    ASSERT_NE (saved, nullptr) << "no escaped.zylkrin in the preset folder";
    EXPECT_NEAR (saved->getDoubleAttribute ("volume"), 0.25, 1.0e-6);
}

INSTANTIATE_TEST_SUITE_P (Deliverables, HostStateNameTest, ::testing::ValuesIn (Deliverable::all()),
                          [] (const auto& paramInfo) { return paramInfo.param.format; });
} // namespace
