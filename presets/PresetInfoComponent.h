// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "presets/PresetData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class ZylPresetListBox;
class ZylFileBrowserTextButtonComponent;

// The metadata of the selected preset (author, soundbank, tags, description) in captioned fields.
// An edit of the fields of a shown preset marks its field as changed and shows the browser's SAVE,
// also when the preset's file has gone since: SAVE then says so.
//
// The fields belong to the presets that were selected when they were filled, by file, not by row:
// rows move under a sort or a filter, and SAVE must write the presets whose values the user sees.
class PresetInfoComponent : public juce::Component,
                            public juce::TextEditor::Listener
{
public:
    PresetInfoComponent (ZylPresetListBox& list, juce::Font font, float scaling,
                         ZylFileBrowserTextButtonComponent& saveButton, juce::Component& browser);
    ~PresetInfoComponent() override;

    void resized() override;
    void textEditorTextChanged (juce::TextEditor& editor) override;

    // Fills the fields from the selected preset, takes the selected presets as the fields' own,
    // clears the changed flags and hides SAVE.
    void updateData();

    // Empties the fields, lets go of their presets and clears the changed flags, leaving SAVE as it is.
    void clearFields();

    // The table's selected presets are those the fields belong to, the shown one still last selected.
    bool belongsToSelection() const;

    // After a rename: the fields' preset at oldPath is now at newPath.
    void presetMoved (const juce::String& oldPath, const juce::String& newPath);

    void setScaling (float newScaling);

    // The record of the table's last selected row while it is selected, else a default record.
    PresetData getSelectedPreset() const;

    // The files of the selected presets, in the table's row order.
    juce::StringArray getSelectedPaths() const;

    ZylPresetListBox& presetListBox;
    juce::Label authorCaption;
    juce::Label soundbankCaption;
    juce::Label tagsCaption;
    juce::Label descriptionCaption;
    juce::TextEditor authorEditor;
    juce::TextEditor soundbankEditor;
    juce::TextEditor tagsEditor;
    juce::TextEditor descriptionEditor;
    juce::Font infoFont;
    float scaling;
    ZylFileBrowserTextButtonComponent& saveButton;
    juce::Component& browserComponent;
    bool authorChanged = false;
    bool soundbankChanged = false;
    bool tagsChanged = false;
    bool descriptionChanged = false;

    // The files of the presets the fields belong to (what SAVE writes), in row order at the fill, and
    // the one whose values they show; empty when they belong to none.
    juce::StringArray fieldPresetPaths;
    juce::String shownPresetPath;

private:
    void clearChangedFlags();
    void setFieldTexts (const PresetData& record);
    void applyFont();

    // The four fields and their captions, in the order they are shown.
    std::array<juce::TextEditor*, 4> editors();
    std::array<juce::Label*, 4> captions();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetInfoComponent)
};
