// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "presets/ZylPresetListBox.h"
#include "tests/unit/MessagePump.h"

#include <gtest/gtest.h>

#include <memory>

// A preset root in a fresh folder, beside an "outside" folder that nothing may write to,
// and a list on that root. Presets are written as text, so a test can give them any attributes.
class PresetListFixture : public ::testing::Test
{
protected:
    PresetListFixture()
    {
        base.createDirectory();
        root.createDirectory();
        outside.createDirectory();
    }

    ~PresetListFixture() override
    {
        list.reset();
        base.deleteRecursively();
    }

    // "A/B/Name.zylkrin" with its folders; attributes is the text inside the root element's start tag.
    juce::File writePreset (const juce::String& relativePath, const juce::String& attributes = {})
    {
        return writeFile (relativePath, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ZYL-Krin version=\"3\" "
                                            + attributes + "><midimap/></ZYL-Krin>\r\n");
    }

    juce::File writeFile (const juce::String& relativePath, const juce::String& text)
    {
        const auto file = root.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text, false, false, nullptr);
        return file;
    }

    // A click on a cell of the table, as the table reports it to its model.
    void clickCell (int row, int columnId)
    {
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                      0.0f, 0.0f, list.get(), list.get(), juce::Time::getCurrentTime(), {},
                                      juce::Time::getCurrentTime(), 1, false);
        list->cellClicked (row, columnId, event);
    }

    juce::File favoritesFile() const { return root.getChildFile ("favorite.txt"); }

    // Runs a scan of the whole root to its take-over.
    void scan()
    {
        list->loadPresetFolder ("zylkrin");
        finishScan();
    }

    void finishScan()
    {
        ASSERT_TRUE (list->waitForScanJobs (60000));
        list->handleUpdateNowIfNeeded();
        ASSERT_TRUE (list->presetsLoaded);
    }

    PresetData recordNamed (const juce::String& displayName) const
    {
        for (const auto& record : list->allPresets)
            if (record.displayName == displayName)
                return record;

        ADD_FAILURE() << "no record named " << displayName;
        return {};
    }

    juce::StringArray namesOf (const juce::Array<PresetData>& records) const
    {
        juce::StringArray names;
        for (const auto& record : records)
            names.add (record.displayName);
        return names;
    }

    // Inside the test program's own home folder, which no other test process shares.
    const juce::File base = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                .getNonexistentChildFile ("zylkrin-presets", {}, false);
    const juce::File root = base.getChildFile ("presets");
    const juce::File outside = base.getChildFile ("outside");
    std::unique_ptr<ZylPresetListBox> list = std::make_unique<ZylPresetListBox> (root.getFullPathName(), 1.0f);
};
