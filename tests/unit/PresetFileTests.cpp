// SPDX-License-Identifier: GPL-3.0-or-later
// Preset files and host state: the element, both outer forms, the version conversion, the merging of
// the controller map, what each outcome changes, and malformed input from elsewhere.
#include "processor/PluginProcessor.h"
#include "processor/PresetFileFormat.h"
#include "tests/unit/ScopedTestHome.h"
#include "tests/unit/VersionOnePresets.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <variant>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The 21 parameter ids in the order the host state writes them after version and presetName,
// spelled as the processor spells them.
const char* const parameterIds[] = { "volume", "samplerate", "recordingvolume", "mulaw", "mulawdeltamode", "bits",
                                     "bias", "reconstructionmode", "recosntructionfilter1", "recosntructionfilter2",
                                     "jitter", "hiss", "low", "drive", "drivein", "drywet", "enableEq",
                                     "stereojitter", "adcQuality", "oversamplingEnabled", "ditherenabled" };

// Each test gets its own ScopedTestHome and a fresh processor; home is declared first, so it
// exists before the processor is built and outlives it.
class PresetFiles : public ::testing::Test
{
protected:
    // setValueNotifyingHost takes a normalised value from 0 to 1 and informs the listeners, as a
    // host edit would.
    void setValue (const char* id, float value) { processor->params->parameterMap[id]->setValueNotifyingHost (value); }
    float value (const char* id) { return processor->params->getValue (id); }

    std::map<juce::String, float> allValues()
    {
        std::map<juce::String, float> values;
        for (const auto* id : parameterIds)
            values[id] = value (id);
        return values;
    }

    // Reads under midiMapLock and copies the entries into a std::map, which compares and prints in
    // EXPECT_EQ.
    std::map<int, juce::String> controllerMap()
    {
        const juce::ScopedLock lock (processor->midiMapLock);
        std::map<int, juce::String> entries;
        processor->midiMap.forEach ([&entries] (int controller, const juce::String& id) { entries[controller] = id; });
        return entries;
    }

    void mapController (int controller, const char* id)
    {
        const juce::ScopedLock lock (processor->midiMapLock);
        processor->midiMap.set (controller, id);
    }

    // Parameter i gets i/23, so all 21 values differ and stay below 1 (21/23 at most); controllers
    // 7 and 200 and the name make map and name recognisable too.
    void setDistinctState()
    {
        int i = 0;
        for (const auto* id : parameterIds)
            setValue (id, (float) (++i) / 23.0f);
        mapController (7, "drive");
        mapController (200, "volume");
        processor->setProgramNameInternal ("Distinct");
    }

    juce::MemoryBlock hostState()
    {
        juce::MemoryBlock block;
        processor->getStateInformation (block);
        return block;
    }

    juce::File folder() { return home.get().getChildFile ("work"); }

    juce::File writePresetFile (const juce::String& name, const juce::String& text)
    {
        // The text becomes its UTF-8 bytes without a terminator.
        return writePresetFile (name, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }

    juce::File writePresetFile (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        // Creates the work folder on demand, so a write can be the first call of a test.
        folder().createDirectory();
        auto file = folder().getChildFile (name);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

    ScopedTestHome home;
    std::unique_ptr<ZylAudioProcessor> processor = std::make_unique<ZylAudioProcessor>();
};

// Children default to an empty midimap.
juce::String presetText (const juce::String& attributes, const juce::String& children = "<midimap/>")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZYL-Krin " + attributes + ">" + children + "</ZYL-Krin>\n";
}

// Builds a host state by hand: magic, a length field that may disagree with the text, the text as
// UTF-8 and a closing zero byte, so tests can feed malformed states.
juce::MemoryBlock frame (const juce::String& text, int lengthField)
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) PresetFileFormat::hostStateMagic);
    out.writeInt (lengthField);
    out << text;
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::MemoryBlock frame (const juce::String& text)
{
    // The honest frame: the length field is the text's UTF-8 byte count.
    return frame (text, (int) text.getNumBytesAsUTF8());
}

// Runs the call and says whether it came back by itself. A reader left waiting on the pipe for a
// writer is let go after a while, by opening and closing the pipe's writing end, so that a call that
// waits fails its test instead of hanging it.
bool returnsWithoutAWriter (const juce::File& pipe, const std::function<void()>& call)
{
    const std::string path = pipe.getFullPathName().toStdString();
    // Thirty seconds pass before the watcher starts letting a reader go.
    const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    std::atomic<bool> returned { false }, letGo { false };

    std::thread watch ([&] {
        // Polls every 10 ms until the call has returned.
        while (! returned)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (10));

            if (std::chrono::steady_clock::now() < patience)
                continue;

            // An O_NONBLOCK open for writing fails on a FIFO that has no reader, so it succeeds
            // only while a reader waits; that open frees the reader's own open, and the close
            // gives it end of file.
            if (const int writer = ::open (path.c_str(), O_WRONLY | O_NONBLOCK); writer >= 0)
            {
                // letGo records that the call returned only because it was freed.
                letGo = true;
                ::close (writer);
            }
        }
    });

    call();
    // Setting returned ends the watcher's loop; without it join would wait for ever.
    returned = true;
    watch.join();
    return ! letGo;
}

// Raw bytes, not necessarily UTF-8, ending the block without the zero byte.
juce::MemoryBlock rawFrame (const char* bytes)
{
    // The length is strlen, so the bytes hold no zero; the field matches the data exactly and the
    // block ends there.
    const auto length = (int) std::strlen (bytes);
    juce::MemoryOutputStream out;
    out.writeInt ((int) PresetFileFormat::hostStateMagic);
    out.writeInt (length);
    out.write (bytes, (size_t) length);
    return out.getMemoryBlock();
}
} // namespace

TEST_F (PresetFiles, FreshHostStateHasTheFrameworkBinaryForm)
{
    const auto block = hostState();
    const auto* bytes = static_cast<const char*> (block.getData());

    // At least the 8-byte header, one text byte and the zero byte.
    ASSERT_GT (block.getSize(), 9u);
    // The first four bytes are the magic of juce::AudioProcessor::copyXmlToBinary.
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    // The length is little-endian and counts the text without the zero byte: size minus 4 for the
    // magic, 4 for the length and 1 for the zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    // The text begins right after the 8-byte header and ends at the zero byte.
    const juce::String text (juce::CharPointer_UTF8 (bytes + 8));
    // Declaration, one blank and the root with version and presetName first: the one-line form,
    // unlike the file's CR LF form.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <ZYL-Krin version=\"3\" presetName=\"Default\" volume=\""));
    EXPECT_TRUE (text.endsWith ("<midimap/></ZYL-Krin>"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    // 2 + 21 attributes: version, presetName, then one per parameter in parameterIds order.
    ASSERT_EQ (xml->getNumAttributes(), 23);
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ (xml->getAttributeName (i + 2), parameterIds[i]);
    // Values are written as text with a decimal point, "0.0" and "1.0" for these defaults.
    EXPECT_EQ (xml->getStringAttribute ("ditherenabled"), "0.0");
    EXPECT_EQ (xml->getStringAttribute ("samplerate"), "1.0");
}

TEST_F (PresetFiles, HostStateRoundTripRestoresValuesNameAndMapButNotThePath)
{
    setDistinctState();
    const auto state = hostState();
    const auto expectedValues = allValues();

    // A fresh processor gets a path and a zero mute counter, so the test can see that restoring a
    // host state changes neither.
    processor = std::make_unique<ZylAudioProcessor>();
    processor->setProgramFullPath ("/kept/path.zylkrin");
    processor->engine->loadMuteCounter = 0;
    processor->setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_EQ (allValues(), expectedValues);
    EXPECT_EQ (controllerMap(), (std::map<int, juce::String> { { 7, "drive" }, { 200, "volume" } }));
    EXPECT_EQ (processor->getProgramNameInternal(), "Distinct");
    // Values, map and name come back, but the path stays "/kept/path.zylkrin": a host state
    // carries no path.
    EXPECT_EQ (processor->getProgramFullPath(), "/kept/path.zylkrin");
    EXPECT_EQ (processor->engine->loadMuteCounter.load(), 0);
}

TEST_F (PresetFiles, PresetFileRoundTripTakesNameAndPathFromTheFile)
{
    setDistinctState();
    const auto file = folder().getChildFile ("My Sound.zylkrin");
    folder().createDirectory();
    // savePreset takes the program name and path from the file it writes.
    processor->savePreset (file.getFullPathName());
    const auto expectedValues = allValues();

    EXPECT_EQ (processor->getProgramNameInternal(), "My Sound");
    EXPECT_EQ (processor->getProgramFullPath(), file.getFullPathName());
    // The file's presetName carries the file name, not the earlier "Distinct".
    EXPECT_EQ (juce::parseXML (file)->getStringAttribute ("presetName"), "My Sound");

    processor = std::make_unique<ZylAudioProcessor>();
    // A new processor loading the file recovers everything saved, name and path included.
    processor->loadPreset (file.getFullPathName());

    EXPECT_EQ (allValues(), expectedValues);
    EXPECT_EQ (controllerMap(), (std::map<int, juce::String> { { 7, "drive" }, { 200, "volume" } }));
    EXPECT_EQ (processor->getProgramNameInternal(), "My Sound");
    EXPECT_EQ (processor->getProgramFullPath(), file.getFullPathName());
}

TEST_F (PresetFiles, FileTextFormMatchesTheFixtureByteForByte)
{
    // Two values and two controllers, one of them 64, pin the exact text of a small preset.
    processor->params->parameterMap["volume"]->setValueNotifyingHost (0.5f);
    processor->params->parameterMap["reconstructionmode"]->setValueNotifyingHost (1.0f / 3.0f);
    mapController (1, "drive");
    mapController (64, "recosntructionfilter2");
    const auto file = folder().getChildFile ("Small.zylkrin");
    folder().createDirectory();

    processor->savePreset (file.getFullPathName());

    juce::MemoryBlock written, expected;
    file.loadFileAsData (written);
    // The fixture lives in a fixtures folder beside this source file, found through __FILE__.
    const auto fixture = juce::File (__FILE__).getSiblingFile ("fixtures").getChildFile ("Small.zylkrin");
    ASSERT_TRUE (fixture.loadFileAsData (expected));
    // Compared as text first for a readable failure, then byte for byte, line ends included.
    EXPECT_EQ (written.toString(), expected.toString());
    EXPECT_TRUE (written == expected);
}

TEST_F (PresetFiles, SavingDropsTheBrowsersMetadata)
{
    const auto file = writePresetFile ("Tagged.zylkrin", presetText ("version=\"3\" author=\"me\" tags=\"a b\""));

    // Saving over a file that holds author and tags writes only the processor's own state, so both
    // attributes vanish.
    processor->savePreset (file.getFullPathName());

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_FALSE (xml->hasAttribute ("author"));
    EXPECT_FALSE (xml->hasAttribute ("tags"));
}

TEST_F (PresetFiles, MetadataIsIgnoredWhenLoading)
{
    const auto file = writePresetFile ("Tagged.zylkrin", presetText ("version=\"3\" author=\"me\" volume=\"0.25\""));
    // author is passed over while volume, beside it, still loads.
    processor->loadPreset (file, false);
    EXPECT_EQ (value ("volume"), 0.25f);
}

TEST_F (PresetFiles, VersionConversion)
{
    struct Case
    {
        const char* version;
        float samplerate;
        float jitter;
    };
    const float converted = versionOneFullScaleRateLoaded;
    // Missing, unparseable, zero or negative versions count as version 1 and get the converted
    // rate; "2" and " 2xyz", read as 2, keep samplerate but still turn jitter 0.5 into 0.05; from
    // 3 up, "17" included, both load as stored.
    const Case cases[] = {
        { nullptr, converted, 0.05f },
        { "1", converted, 0.05f },
        { "0", converted, 0.05f },
        { "-4", converted, 0.05f },
        { "abc", converted, 0.05f },
        { "2", 1.0f, 0.05f },
        { " 2xyz", 1.0f, 0.05f },
        { "3", 1.0f, 0.5f },
        { "17", 1.0f, 0.5f },
    };

    for (const auto& c : cases)
    {
        // For the nullptr case the version attribute is left out entirely.
        const juce::String version = c.version == nullptr ? juce::String() : "version=\"" + juce::String (c.version) + "\" ";
        const auto file = writePresetFile ("V.zylkrin", presetText (version + "samplerate=\"1.0\" jitter=\"0.5\""));

        processor->loadPreset (file, false);

        EXPECT_EQ (value ("samplerate"), c.samplerate) << (c.version ? c.version : "absent");
        EXPECT_EQ (value ("jitter"), c.jitter) << (c.version ? c.version : "absent");
    }

    // Pins the converted rate itself, so any change to it shows here.
    EXPECT_NEAR (versionOneFullScaleRateLoaded, 0.9178947f, 1e-7f);
}

TEST_F (PresetFiles, ConversionAlsoAppliesToDefaultsOfMissingAttributes)
{
    // jitter is set to 0.8 first to show a missing attribute is not kept from the current state.
    setValue ("jitter", 0.8f);
    processor->loadPreset (writePresetFile ("Old.zylkrin", presetText ("version=\"1\"")), false);

    // The file holds only version 1, yet samplerate is converted and jitter is 0, so conversion
    // also runs on the defaults filled in for missing attributes; volume gets its plain default.
    EXPECT_EQ (value ("samplerate"), versionOneFullScaleRateLoaded);
    EXPECT_EQ (value ("jitter"), 0.0f);
    EXPECT_EQ (value ("volume"), processor->params->parameterMap["volume"]->getDefaultValue());
}

TEST_F (PresetFiles, ControllerMapIsMergedNotReplaced)
{
    mapController (5, "drive");
    mapController (3, "volume");

    processor->loadPreset (writePresetFile ("Map.zylkrin", presetText ("version=\"3\"",
                                                                       "<midimap><map param=\"bits\" controllernumber=\"3\"/></midimap>")),
                           false);

    // The file's entry for 3 replaces volume with bits; 5 stays drive because the file says
    // nothing about it.
    EXPECT_EQ (controllerMap(), (std::map<int, juce::String> { { 3, "bits" }, { 5, "drive" } }));
}

// Stands in for the host: on every parameter change it hears, another thread checks that the
// controller map's lock is free, so the audio thread would not wait behind the change.
struct ControllerMapLockProbe : juce::AudioProcessorListener
{
    explicit ControllerMapLockProbe (juce::CriticalSection& lockToProbe) : lock (lockToProbe) {}

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
    {
        bool isFree = false;
        // The check runs on another thread because a CriticalSection is re-entrant: the thread
        // holding it would succeed at tryEnter anyway. join makes isFree final before it is read.
        std::thread ([this, &isFree] { isFree = lock.tryEnter(); if (isFree) lock.exit(); }).join();
        ++changes;
        // Counts the changes heard while another thread could not take the lock.
        heldDuringChanges += isFree ? 0 : 1;
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::CriticalSection& lock;
    int changes = 0, heldDuringChanges = 0;
};

TEST_F (PresetFiles, TheControllerMapLockIsFreeWhileParametersChange)
{
    ControllerMapLockProbe probe (processor->midiMapLock);
    processor->addListener (&probe);

    // Version 1 converts two values after the map is read.
    const auto text = presetText (R"(version="1" samplerate="1.0" jitter="0.5")",
                                  R"(<midimap><map param="drive" controllernumber="3"/></midimap>)");
    // The same version-1 text goes through a host state and a preset file, so both loading paths
    // are probed.
    const auto state = frame (text);
    processor->setStateInformation (state.getData(), (int) state.getSize());
    processor->loadPreset (writePresetFile ("old.zylkrin", text), false);
    processor->removeListener (&probe);

    // More than 40 changes ensures the probe actually heard the loads before a zero held count
    // means anything.
    EXPECT_GT (probe.changes, 40);
    EXPECT_EQ (probe.heldDuringChanges, 0);
    // The entry still arrives, so the map was written while the parameters changed outside the
    // lock.
    EXPECT_EQ (controllerMap()[3], "drive");
}

TEST_F (PresetFiles, ControllerEntriesAreReadLeniently)
{
    processor->loadPreset (writePresetFile ("Map.zylkrin", presetText ("version=\"3\"",
                                                                       "<MIDIMAP>"
                                                                       "<map param=\"volume\" controllernumber=\"300\"/>"
                                                                       "<map param=\"bits\" controllernumber=\"-1\"/>"
                                                                       "<map param=\"jitter\" controllernumber=\"12abc\"/>"
                                                                       "<anything param=\"drive\" controllernumber=\" +255\"/>"
                                                                       "<map param=\"hiss\"/>"
                                                                       "</MIDIMAP>"
                                                                       "<midimap><map param=\"low\" controllernumber=\"100\"/></midimap>")),
                           false);

    // 300 and -1 are dropped; "12abc" reads as 12; " +255" reads as 255 on an element of any name;
    // a missing number reads as 0. MIDIMAP matches regardless of case and the later midimap is not
    // read, so low at 100 is absent.
    EXPECT_EQ (controllerMap(), (std::map<int, juce::String> { { 0, "hiss" }, { 12, "jitter" }, { 255, "drive" } }));
}

// An entry whose id names none of the 21 parameters could never move anything; kept, it would travel
// with every later save. Entries for real parameters still merge into the map as before.
TEST_F (PresetFiles, ControllerEntriesForNoParameterAreDroppedFromFilesAndStates)
{
    const auto hugeId = juce::String::repeatedString ("x", 1024 * 1024);
    const auto entries = "<midimap><map param=\"" + hugeId + "\" controllernumber=\"1\"/>"
                         + juce::String (R"(<map param="nonexistent" controllernumber="2"/>)"
                                         R"(<map param="Volume" controllernumber="3"/>)"
                                         R"(<map param="" controllernumber="4"/>)"
                                         R"(<map controllernumber="5"/>)"
                                         R"(<map param="bits" controllernumber="6"/>)"
                                         R"(<map param="unknown" controllernumber="7"/>)"
                                         "</midimap>");
    // A megabyte id, an unknown id, "Volume" differing only in case, an empty and a missing param
    // are all dropped; only bits at 6 merges, and unknown at 7 leaves the existing 7 on drive.
    const std::map<int, juce::String> merged { { 6, "bits" }, { 7, "drive" } };

    mapController (7, "drive");
    processor->loadPreset (writePresetFile ("Map.zylkrin", presetText ("version=\"3\"", entries)), false);
    EXPECT_EQ (controllerMap(), merged);

    // The same entries through a host state on a fresh processor give the same map.
    processor = std::make_unique<ZylAudioProcessor>();
    mapController (7, "drive");
    const auto state = frame ("<ZYL-Krin version=\"3\">" + entries + "</ZYL-Krin>");
    processor->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (controllerMap(), merged);
    // Under 4096 bytes shows the megabyte id was not kept to be saved again.
    EXPECT_LT (hostState().getSize(), 4096u) << "the next save carries no dropped entry";
}

// No way into the map (a file, a host state, learning) keeps an entry without a parameter, so the next
// save writes back the entries for real parameters alone, the empty one read from a file gone.
TEST_F (PresetFiles, EmptyEntryReadFromAFileIsNotWrittenBackByTheNextSave)
{
    processor->loadPreset (writePresetFile ("Empty.zylkrin", presetText ("version=\"3\"",
                                                                         "<midimap>"
                                                                         "<map param=\"\" controllernumber=\"9\"/>"
                                                                         "<map param=\"drive\" controllernumber=\"10\"/>"
                                                                         "</midimap>")),
                           false);

    const std::unique_ptr<juce::XmlElement> xml (processor->getPresetXml());
    juce::StringArray written;
    // Collects the written entries as "number=param"; only 10=drive appears, the empty entry for 9
    // gone.
    for (auto* map : xml->getChildByName ("midimap")->getChildIterator())
        written.add (map->getStringAttribute ("controllernumber") + "=" + map->getStringAttribute ("param"));
    EXPECT_EQ (written.joinIntoString (","), "10=drive");
}

TEST_F (PresetFiles, MapEntriesAreWrittenInAscendingControllerOrder)
{
    // Mapped out of order to see that the writer sorts them.
    for (int controller : { 200, 3, 255, 0, 64 })
        mapController (controller, "drive");

    const std::unique_ptr<juce::XmlElement> xml (processor->getPresetXml());
    juce::StringArray order;
    for (auto* map : xml->getChildByName ("midimap")->getChildIterator())
    {
        // Each entry writes param before controllernumber.
        EXPECT_EQ (map->getAttributeName (0), "param");
        EXPECT_EQ (map->getAttributeName (1), "controllernumber");
        order.add (map->getStringAttribute ("controllernumber"));
    }
    EXPECT_EQ (order.joinIntoString (","), "0,3,64,200,255");
}

TEST_F (PresetFiles, RootTagIgnoresCaseAndOtherTagsAreRejected)
{
    // The lower-case root zyl-krin loads, and the name becomes "Lower" from the file name.
    processor->loadPreset (writePresetFile ("Lower.zylkrin", "<zyl-krin version=\"3\" volume=\"0.125\"/>"), false);
    EXPECT_EQ (value ("volume"), 0.125f);

    // ZYL-Kron is refused: volume and name stay those of the earlier load.
    processor->loadPreset (writePresetFile ("Other.zylkrin", "<ZYL-Kron version=\"3\" volume=\"0.75\"/>"), false);
    EXPECT_EQ (value ("volume"), 0.125f);
    EXPECT_EQ (processor->getProgramNameInternal(), "Lower") << "another format is no preset to load";
}

TEST_F (PresetFiles, PresetNameComesFromTheStateOrDefaults)
{
    const auto named = frame ("<ZYL-Krin version=\"3\" presetName=\"Stored\"/>");
    processor->setStateInformation (named.getData(), (int) named.getSize());
    EXPECT_EQ (processor->getProgramNameInternal(), "Stored");

    // Without presetName the name falls back to "Default", not to the previous "Stored".
    const auto unnamed = frame ("<ZYL-Krin version=\"3\"/>");
    processor->setStateInformation (unnamed.getData(), (int) unnamed.getSize());
    EXPECT_EQ (processor->getProgramNameInternal(), "Default");
}

// A preset's name is a file's name: a state's name is cut, between characters, to what a preset
// file's name can hold with its extension (255 bytes), however long it is.
TEST_F (PresetFiles, AStatesNameIsCutToWhatAPresetFileNameHolds)
{
    struct Case
    {
        juce::String stored;
        juce::String expected;
    };
    const auto wide = juce::String::repeatedString ("W", 2 * 1024 * 1024);
    const auto accented = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 150);
    const auto longest = juce::String::repeatedString ("n", 247);
    // The limit is 255 - 8 = 247 bytes: 2097152 Ws are cut to 247; é takes two bytes, so 123 fit
    // in 246 and a 124th would make 248; 247 n's stay whole; the slashes stay, since only length
    // is cut.
    const Case cases[] = { { wide, wide.substring (0, 247) },
                           { accented, accented.substring (0, 123) },
                           { longest, longest },
                           { "../../elsewhere/escaped", "../../elsewhere/escaped" } };

    for (const auto& c : cases)
    {
        juce::XmlElement state ("ZYL-Krin");
        state.setAttribute ("version", 3);
        state.setAttribute ("presetName", c.stored);
        juce::MemoryBlock block;
        // copyXmlToBinary frames the element, so no hand framing is needed.
        juce::AudioProcessor::copyXmlToBinary (state, block);

        processor->setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (processor->getProgramNameInternal(), c.expected) << c.stored.substring (0, 30);
    }
}

TEST_F (PresetFiles, OddNumbersAreKeptWithinRange)
{
    struct Case
    {
        const char* text;
        float expected;
    };
    // Values are clamped to 0 to 1: NaN and -inf give 0, inf and huge exponents 1, text that is no
    // number 0; a leading number is read up to the first other character, so " 0.25x" gives 0.25
    // and "0x10" gives 0; long exponent digits still read right, "25e-0000000000000000002" being
    // 0.25.
    const Case cases[] = { { "nan", 0.0f }, { "NaN", 0.0f }, { "inf", 1.0f }, { "-inf", 0.0f }, { "1e400", 1.0f }, { "-5", 0.0f }, { "7", 1.0f }, { "abc", 0.0f }, { "", 0.0f }, { " 0.25x", 0.25f }, { "2.5e-1", 0.25f }, { "0x10", 0.0f }, { "0.5e99999999999999999", 1.0f }, { "0.5E-00000099999999999999", 0.0f }, { "25e-0000000000000000002", 0.25f } };

    for (const auto& c : cases)
    {
        // volume starts at 0.5 each round, so a case that kept the old value would show as 0.5.
        setValue ("volume", 0.5f);
        processor->loadPreset (writePresetFile ("Odd.zylkrin", presetText ("version=\"3\" volume=\"" + juce::String (c.text) + "\"")), false);
        EXPECT_EQ (value ("volume"), c.expected) << c.text;
    }
}

TEST_F (PresetFiles, LoadingMutesTheEngineFromItsRates)
{
    processor->engine->targetSampleRate = 500;
    processor->engine->hostSampleRate = 48000.0f;
    processor->loadPreset (writePresetFile ("Any.zylkrin", presetText ("version=\"3\"")), false);
    // A target rate of 500 against a host rate of 48000 gives 104; equal rates give 10000; with no
    // host rate the counter is still set above 0.
    EXPECT_EQ (processor->engine->loadMuteCounter.load(), 104);

    processor->engine->targetSampleRate = 48000;
    processor->engine->hostSampleRate = 48000.0f;
    processor->loadPreset (writePresetFile ("Any.zylkrin", presetText ("version=\"3\"")), false);
    EXPECT_EQ (processor->engine->loadMuteCounter.load(), 10000);

    processor->engine->hostSampleRate = 0.0f;
    processor->loadPreset (writePresetFile ("Any.zylkrin", presetText ("version=\"3\"")), false);
    EXPECT_GT (processor->engine->loadMuteCounter.load(), 0);
}

TEST_F (PresetFiles, InterfaceLoadWithEmptyOrMissingPathDoesNothing)
{
    processor->engine->loadMuteCounter = 0;
    for (const auto& path : { juce::String(), folder().getChildFile ("missing.zylkrin").getFullPathName() })
    {
        // An empty path and a missing file both leave name, path and mute counter as they were.
        processor->loadPreset (path);
        EXPECT_EQ (processor->getProgramNameInternal(), "Default");
        EXPECT_EQ (processor->getProgramFullPath(), "");
        EXPECT_EQ (processor->engine->loadMuteCounter.load(), 0);
    }
}

TEST_F (PresetFiles, InterfaceLoadWithAFolderChangesNothing)
{
    const auto sub = folder().getChildFile ("A Folder");
    sub.createDirectory();
    setValue ("volume", 0.3f);
    processor->engine->loadMuteCounter = 0;

    // A folder's path is refused with false, changing no value, name, path or mute.
    EXPECT_FALSE (processor->loadPreset (sub.getFullPathName()));

    EXPECT_EQ (processor->getProgramNameInternal(), "Default");
    EXPECT_EQ (processor->getProgramFullPath(), "");
    EXPECT_EQ (processor->engine->loadMuteCounter.load(), 0);
    EXPECT_EQ (value ("volume"), 0.3f);
}

// A save that cannot write its file says so and leaves the current preset's name and path as they
// were: the bar would otherwise show a preset as saved that is not on the disk.
TEST_F (PresetFiles, FailedSaveKeepsTheCurrentNameAndPath)
{
    // missing-folder does not exist, so the write has to fail.
    const auto file = folder().getChildFile ("missing-folder/New.zylkrin");

    EXPECT_FALSE (processor->savePreset (file.getFullPathName()));

    EXPECT_FALSE (file.exists());
    EXPECT_EQ (processor->getProgramNameInternal(), "Default");
    EXPECT_EQ (processor->getProgramFullPath(), "");
}

// Files that come from elsewhere and hold no preset: none changes parameters, map, current preset or
// name, and none mutes the engine: nothing was loaded.
TEST_F (PresetFiles, MalformedFilesChangeNothing)
{
    juce::MemoryBlock binary (4096);
    // The fixed seed 1234 gives the same random bytes on every run.
    juce::Random random (1234);
    for (size_t i = 0; i < binary.getSize(); ++i)
        binary[i] = (char) random.nextInt (256);

    const juce::String good = presetText ("version=\"3\" volume=\"0.9\"", "<midimap><map param=\"bits\" controllernumber=\"1\"/></midimap>");
    // Nesting 200000 levels deep, left open here and closed in the next line.
    const juce::String deep = "<ZYL-Krin volume=\"0.9\">" + juce::String::repeatedString ("<a>", 200000);
    const juce::String deepClosed = deep + juce::String::repeatedString ("</a>", 200000) + "</ZYL-Krin>";
    // An entity defined by itself, and one that expands to ten copies of a ten-letter entity.
    const juce::String entityLoop = "<!DOCTYPE z [<!ENTITY a \"&a;\">]><ZYL-Krin volume=\"0.9\">&a;</ZYL-Krin>";
    const juce::String laughs = "<!DOCTYPE z [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                                "<ZYL-Krin volume=\"0.9\">&b;</ZYL-Krin>";

    // Each case is a name with either text or raw bytes; std::visit hands either to the matching
    // writePresetFile overload.
    const std::pair<const char*, std::variant<juce::String, juce::MemoryBlock>> cases[] = {
        { "empty", "" },
        { "not xml", "hello" },
        { "truncated", good.substring (0, good.length() / 2) },
        { "unterminated root", good.upToLastOccurrenceOf ("</ZYL-Krin>", false, false) },
        { "other root", "<programs><ZYL-Krin volume=\"0.9\"/></programs>" },
        { "deeply nested", deep },
        { "deeply nested and closed", deepClosed },
        { "entity loop", entityLoop },
        { "entity expansion", laughs },
        { "hex reference at end", "<ZYL-Krin volume=\"0.9\" presetName=\"&#x" },
        { "decimal reference at end", "<ZYL-Krin volume=\"0.9\" presetName=\"&#12" },
        { "unquoted attribute", "<ZYL-Krin volume=0.9/>" },
        { "processing instruction inside", "<ZYL-Krin volume=\"0.9\"><?pi?>text</ZYL-Krin>" },
        { "binary", binary },
    };

    // A known state before the loop, volume 0.3, controller 2 on drive, a name and a path, against
    // which every case is compared.
    setValue ("volume", 0.3f);
    mapController (2, "drive");
    const auto values = allValues();
    processor->setProgramNameInternal ("Before");
    processor->setProgramFullPath ("/somewhere/Before.zylkrin");

    for (const auto& [name, content] : cases)
    {
        // Zeroed each round so a mute from any case shows.
        processor->engine->loadMuteCounter = 0;
        const auto fileName = juce::String (name) + ".zylkrin";
        const auto file = std::visit ([&] (const auto& c) { return writePresetFile (fileName, c); }, content);

        // Both entry points, by File and by path string, must refuse every case.
        EXPECT_FALSE (processor->loadPreset (file, false)) << name;
        EXPECT_FALSE (processor->loadPreset (file.getFullPathName())) << name;

        EXPECT_EQ (allValues(), values) << name;
        EXPECT_EQ (controllerMap(), (std::map<int, juce::String> { { 2, "drive" } })) << name;
        EXPECT_EQ (processor->getProgramNameInternal(), "Before") << name;
        EXPECT_EQ (processor->getProgramFullPath(), "/somewhere/Before.zylkrin") << name;
        EXPECT_EQ (processor->engine->loadMuteCounter.load(), 0) << name;
    }
}

TEST_F (PresetFiles, HugeFileIsTreatedAsUnreadable)
{
    const auto file = folder().getChildFile ("Huge.zylkrin");
    folder().createDirectory();
    {
        juce::FileOutputStream out (file);
        out << "<ZYL-Krin version=\"3\" volume=\"0.9\" description=\"";
        // Seventeen chunks of 1 MiB make a description of 17 MiB.
        const juce::String chunk = juce::String::repeatedString ("x", 1 << 20);
        for (int i = 0; i < 17; ++i)
            out << chunk;
        out << "\"/>";
    }
    setValue ("volume", 0.3f);

    processor->setProgramNameInternal ("Before");

    // The load is refused and volume and name are left as they were.
    EXPECT_FALSE (processor->loadPreset (file, false));

    EXPECT_EQ (value ("volume"), 0.3f);
    EXPECT_EQ (processor->getProgramNameInternal(), "Before");
}

// A named pipe in the preset folder, there or behind a link, would keep its reader waiting for a
// writer for good: it is unreadable at once. A link to a preset file still loads the preset.
TEST_F (PresetFiles, OnlyRegularFilesAreReadLinksResolved)
{
    const auto pipe = folder().getChildFile ("Pipe.zylkrin");
    const auto linkToPipe = folder().getChildFile ("Link To Pipe.zylkrin");
    folder().createDirectory();
    // mkfifo makes a named pipe, and an open for reading blocks until a writer appears.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    // A link to the pipe, which must be refused just the same once followed.
    ASSERT_TRUE (pipe.createSymbolicLink (linkToPipe, true));
    setValue ("volume", 0.3f);

    for (const auto& file : { pipe, linkToPipe })
    {
        // Fails if the load returned only because the watcher opened the pipe.
        EXPECT_TRUE (returnsWithoutAWriter (pipe, [&] { processor->loadPreset (file, false); })) << file.getFileName();
        EXPECT_EQ (value ("volume"), 0.3f) << file.getFileName();
        // The name must not become the pipe's, as though it had loaded.
        EXPECT_NE (processor->getProgramNameInternal(), file.getFileNameWithoutExtension()) << "shown as loaded";
    }

    const auto linkToPreset = folder().getChildFile ("Link To Preset.zylkrin");
    // A link to a real preset is followed and loads.
    ASSERT_TRUE (writePresetFile ("Preset.zylkrin", presetText ("version=\"3\" volume=\"0.125\"")).createSymbolicLink (linkToPreset, true));

    processor->loadPreset (linkToPreset, false);

    EXPECT_EQ (value ("volume"), 0.125f);
}

TEST_F (PresetFiles, ByteOrderMarkedFilesStillLoad)
{
    const auto file = folder().getChildFile ("Bom.zylkrin");
    folder().createDirectory();
    // The three UTF-8 byte order mark bytes come before the text.
    juce::MemoryBlock withMark ("\xef\xbb\xbf", 3);
    const juce::String text ("<ZYL-Krin version=\"3\" volume=\"0.125\"/>");
    withMark.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    file.replaceWithData (withMark.getData(), withMark.getSize());

    processor->loadPreset (file, false);

    EXPECT_EQ (value ("volume"), 0.125f);
}

TEST_F (PresetFiles, MalformedHostStatesChangeNothing)
{
    const juce::String good ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <ZYL-Krin version=\"3\" presetName=\"Bad\" volume=\"0.9\">"
                             "<midimap><map param=\"bits\" controllernumber=\"1\"/></midimap></ZYL-Krin>");
    // The frame with its first magic byte changed.
    auto wrongMagic = frame (good);
    wrongMagic[0] = 'X';
    const auto validFrame = frame (good);

    // In order: header only, wrong magic, length 0, a negative length, a length cutting the text
    // at 40 bytes inside the root tag, non-XML, another root, deep nesting, a self-referencing
    // entity, a reference cut off at the end, a UTF-8 sequence cut short and bytes that are no
    // UTF-8.
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "eight bytes", juce::MemoryBlock (validFrame.getData(), 8) },
        { "wrong magic", wrongMagic },
        { "zero length", frame (good, 0) },
        { "negative length", frame (good, -5) },
        { "text cut short", frame (good, 40) },
        { "not xml", frame ("hello") },
        { "other root", frame ("<Other volume=\"0.9\"/>") },
        { "deeply nested", frame ("<ZYL-Krin volume=\"0.9\">" + juce::String::repeatedString ("<a>", 200000)) },
        { "entity loop", frame ("<!DOCTYPE z [<!ENTITY a \"&a;\">]><ZYL-Krin volume=\"0.9\">&a;</ZYL-Krin>") },
        { "hex reference at end", frame ("<ZYL-Krin volume=\"0.9\" presetName=\"&#x") },
        { "truncated multibyte at end", rawFrame ("<ZYL-Krin volume=\"0.9\" a=\"\xf0") },
        { "invalid utf-8", rawFrame ("<ZYL-Krin volume=\"0.9\" a=\"\xff\xfe\x80\xc0") },
    };

    setValue ("volume", 0.3f);
    mapController (2, "drive");
    processor->setProgramNameInternal ("Before");
    const auto values = allValues();

    for (const auto& [name, block] : cases)
    {
        processor->setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_EQ (allValues(), values) << name;
        EXPECT_EQ (controllerMap(), (std::map<int, juce::String> { { 2, "drive" } })) << name;
        EXPECT_EQ (processor->getProgramNameInternal(), "Before") << name;
    }

    // A null pointer with size 0 changes nothing either.
    processor->setStateInformation (nullptr, 0);
    EXPECT_EQ (allValues(), values);
}

TEST_F (PresetFiles, LengthFieldBeyondTheDataUsesTheDataPresent)
{
    const juce::String text ("<ZYL-Krin version=\"3\" volume=\"0.125\"/>");
    // The length field claims 1 GiB while the block holds only the text and zero byte; the text
    // present is still read.
    const auto block = frame (text, 1 << 30);

    processor->setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (value ("volume"), 0.125f);
}

TEST_F (PresetFiles, TextAfterTheZeroByteIsIgnored)
{
    auto block = frame ("<ZYL-Krin version=\"3\" volume=\"0.125\"/>");
    block.append ("<garbage", 8);
    *reinterpret_cast<juce::uint32*> (static_cast<char*> (block.getData()) + 4) = (juce::uint32) block.getSize() - 8;

    // The length field was rewritten to cover the eight appended bytes too, yet the text stops at
    // the zero byte and volume loads.
    processor->setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (value ("volume"), 0.125f);
}

TEST (StartUpPreset, DefaultFileInAnySubFolderIsLoadedWithCase)
{
    ScopedTestHome home;
    const auto presets = home.settingsPresetFolder();
    // Two candidates: default.zylkrin two folders deep and Default.zylkrin in Upper.
    presets.getChildFile ("Deep/Er").createDirectory();
    presets.getChildFile ("Deep/Er/default.zylkrin").replaceWithText ("<ZYL-Krin version=\"3\" volume=\"0.125\" presetName=\"x\"/>");
    presets.getChildFile ("Upper").createDirectory();
    presets.getChildFile ("Upper/Default.zylkrin").replaceWithText ("<ZYL-Krin version=\"3\" volume=\"0.75\"/>");

    ZylAudioProcessor processor;

    // The lower-case file in Deep/Er is the one loaded, its volume and its path.
    EXPECT_EQ (processor.params->getValue ("volume"), 0.125f);
    // The name comes from the file name "default", not from its presetName "x".
    EXPECT_EQ (processor.getProgramNameInternal(), "default");
    EXPECT_EQ (processor.getProgramFullPath(), presets.getChildFile ("Deep/Er/default.zylkrin").getFullPathName());
}

TEST (StartUpPreset, WithoutOneTheProcessorKeepsItsDefaults)
{
    ScopedTestHome home;
    ZylAudioProcessor processor;

    EXPECT_EQ (processor.getProgramNameInternal(), "Default");
    EXPECT_EQ (processor.getProgramFullPath(), "");
    // With no default file in an empty home, samplerate keeps its default of 1.
    EXPECT_EQ (processor.params->getValue ("samplerate"), 1.0f);
    // The default preset folder is the settings preset folder with a trailing slash.
    EXPECT_EQ (processor.getDefaultPresetDirectory(), home.settingsPresetFolder().getFullPathName() + "/");
}

TEST (StartUpPreset, SymbolicLinkLoopDoesNotHangTheSearch)
{
    ScopedTestHome home;
    const auto presets = home.settingsPresetFolder();
    presets.getChildFile ("a").createDirectory();
    // loop1 and loop2 point back at the preset folder and loop3 at a itself, so a search following
    // links would circle for ever.
    ASSERT_TRUE (presets.createSymbolicLink (presets.getChildFile ("a/loop1"), true));
    ASSERT_TRUE (presets.createSymbolicLink (presets.getChildFile ("a/loop2"), true));
    ASSERT_TRUE (presets.getChildFile ("a").createSymbolicLink (presets.getChildFile ("a/loop3"), true));

    ZylAudioProcessor processor;

    // Construction finishes and, with no default file found, the name stays "Default".
    EXPECT_EQ (processor.getProgramNameInternal(), "Default");
}
