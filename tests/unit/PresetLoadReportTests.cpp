// SPDX-License-Identifier: GPL-3.0-or-later
// A preset load tells the host each parameter's final value and nothing on the way. A VST3 host hands
// every reported value back to the processor in a later audio block, in an order of its own; whatever
// it hands back, the parameters stay on the preset's values and one undo takes the whole load back.
#include "tests/unit/MessagePump.h"
#include "tests/unit/PresetFolderFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// Every parameter change the processor reports to its host, in order: what JUCE's VST3 client turns
// into performEdit calls on the message thread.
class HostReports : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        reports.emplace_back (index, value);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<std::pair<int, float>> reports;
};

enum class Source
{
    file,
    hostState
};

struct LoadCase
{
    const char* description;
    Source source;
    const char* attributes;
};

std::ostream& operator<< (std::ostream& stream, const LoadCase& loadCase)
{
    return stream << loadCase.description;
}

// Values that differ from every default, so that a default handed back late would show.
const LoadCase loadCases[] = {
    { "VersionOneFile", Source::file, R"(version="1" samplerate="0.4" jitter="0.5" volume="0.25" mulaw="1.0")" },
    { "FileWithoutVersion", Source::file, R"(samplerate="1.0" hiss="0.75")" },
    { "VersionTwoFile", Source::file, R"(version="2" jitter="0.8" drive="0.3")" },
    { "VersionThreeFile", Source::file, R"(version="3" volume="0.1" bits="0.2" reconstructionmode="0.6666667")" },
    { "VersionOneHostState", Source::hostState, R"(version="1" samplerate="0.7" jitter="0.3" drywet="0.5")" },
};

class PresetLoadReports : public PresetFolderFixture, public ::testing::WithParamInterface<LoadCase>
{
protected:
    PresetLoadReports()
    {
        // Values from before the load that differ from the defaults too.
        parameter ("samplerate").setValueNotifyingHost (0.2f);
        parameter ("drive").setValueNotifyingHost (0.9f);
        settle();
        processor->params->undoManager.clearUndoHistory();
        before = values();
        processor->addListener (&host);
    }

    ~PresetLoadReports() override { processor->removeListener (&host); }

    juce::AudioProcessorParameter& parameter (const char* id) { return *processor->params->parameterMap[id]; }

    std::vector<float> values()
    {
        std::vector<float> result;

        for (auto* p : processor->getParameters())
            result.push_back (p->getValue());

        return result;
    }

    void load (const LoadCase& loadCase)
    {
        const juce::String element = juce::String ("<ZYL-Krin presetName=\"Loaded\" ") + loadCase.attributes + "><midimap/></ZYL-Krin>";

        if (loadCase.source == Source::file)
        {
            const auto file = presetRoot().getChildFile ("Loaded.zylkrin");
            ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + element + "\n"));
            processor->loadPreset (file.getFullPathName());
        }
        else
        {
            juce::MemoryBlock state;
            juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (element), state);
            processor->setStateInformation (state.getData(), (int) state.getSize());
        }
    }

    // As JUCE's VST3 client takes a value from the host's parameter changes: on the audio thread, and
    // only where it differs from the parameter's own.
    void handBack (const std::vector<std::pair<int, float>>& reports)
    {
        std::thread audioThread ([this, reports] {
            for (const auto& [index, value] : reports)
            {
                auto* p = processor->getParameters()[index];

                if (p->getValue() != value)
                    p->setValueNotifyingHost (value);
            }
        });
        audioThread.join();
    }

    // Until the parameter tree's own timer has taken in every pending value.
    void settle()
    {
        auto& treeState = *processor->params->treeState;

        EXPECT_TRUE (pumpMessagesUntil ([&treeState, this] {
            for (auto* p : processor->getParameters())
            {
                const auto& id = dynamic_cast<juce::RangedAudioParameter&> (*p).paramID;

                if ((float) treeState.getParameterAsValue (id).getValue() != treeState.getRawParameterValue (id)->load())
                    return false;
            }

            return true;
        })) << "the tree missed a value";
    }

    HostReports host;
    std::vector<float> before;
};

TEST_P (PresetLoadReports, EveryParameterIsReportedOnceWithTheValueTheLoadEndsOn)
{
    load (GetParam());
    const auto loaded = values();

    std::map<int, int> reportsPerParameter;

    for (const auto& [index, value] : host.reports)
    {
        ++reportsPerParameter[index];
        EXPECT_EQ (value, loaded[(size_t) index]) << "parameter " << index;
    }

    // Counted over every parameter, so that one the load never reports fails as one reported twice.
    for (int index = 0; index < (int) loaded.size(); ++index)
        EXPECT_EQ (reportsPerParameter[index], 1) << "parameter " << index;

    EXPECT_EQ (reportsPerParameter.size(), loaded.size()) << "a report names no parameter";
}

TEST_P (PresetLoadReports, ValuesHandedBackInAnyOrderLeaveTheLoadedValues)
{
    load (GetParam());
    const auto loaded = values();
    auto reports = host.reports;

    for (int order = 0; order < 3; ++order)
    {
        SCOPED_TRACE ("order " + std::to_string (order));
        handBack (reports);
        EXPECT_EQ (values(), loaded);

        // Reversed, then turned by half: the last value handed back for a parameter changes each time.
        if (order == 0)
            std::reverse (reports.begin(), reports.end());
        else
            std::rotate (reports.begin(), reports.begin() + (long) reports.size() / 2, reports.end());
    }
}

TEST_P (PresetLoadReports, OneUndoTakesTheLoadBackWhateverTheHostHandsBack)
{
    load (GetParam());
    const auto loaded = values();
    auto reports = host.reports;
    std::reverse (reports.begin(), reports.end());
    handBack (reports);
    settle();

    processor->undo();
    EXPECT_EQ (values(), before);
    processor->redo();
    EXPECT_EQ (values(), loaded);
}

INSTANTIATE_TEST_SUITE_P (Loads, PresetLoadReports, ::testing::ValuesIn (loadCases),
                          [] (const auto& paramInfo) { return std::string (paramInfo.param.description); });
} // namespace
