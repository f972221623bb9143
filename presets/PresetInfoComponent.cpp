// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/PresetInfoComponent.h"

#include "presets/PresetData.h"
#include "presets/PresetFileChanges.h"
#include "presets/ZylBrowserLookAndFeel.h"
#include "presets/ZylFileBrowserTextButtonComponent.h"
#include "presets/ZylPresetListBox.h"

namespace
{
// These sizes hold at scaling 1; resized multiplies each of them by scaling.
constexpr float rowHeight = 32.0f;
constexpr float captionWidth = 130.0f;
constexpr float rowGap = 2.0f;
constexpr float columnGap = 4.0f;
// Panels this wide or narrower stack the four rows in one column.
constexpr int oneColumnMaximumWidth = 350;
} // namespace

PresetInfoComponent::PresetInfoComponent (ZylPresetListBox& list, juce::Font font, float initialScaling,
                                          ZylFileBrowserTextButtonComponent& save, juce::Component& browser)
    : presetListBox (list),
      infoFont (font),
      scaling (initialScaling),
      saveButton (save),
      browserComponent (browser)
{
    applyFont();

    // Only the single-line fields lose their border; the description field keeps its own.
    for (auto* editor : { &authorEditor, &soundbankEditor, &tagsEditor })
        editor->setBorder (juce::BorderSize<int> (0));

    // The description wraps its words across lines.
    descriptionEditor.setMultiLine (true, true);

    for (auto* editor : editors())
    {
        editor->setColour (juce::TextEditor::backgroundColourId, ZylBrowserLookAndFeel::editableFieldGround());
        editor->setJustification (juce::Justification::topLeft);
        // The listener routes each edit to textEditorTextChanged, which sets the changed flags and
        // shows SAVE.
        editor->addListener (this);
        addAndMakeVisible (editor);
    }

    authorCaption.setText ("Author:", juce::dontSendNotification);
    soundbankCaption.setText ("Soundbank:", juce::dontSendNotification);
    tagsCaption.setText ("Tags:", juce::dontSendNotification);
    descriptionCaption.setText ("Description:", juce::dontSendNotification);

    // A click on a caption or between the fields leaves the keyboard where it is; asking for it
    // would hand it to the first field.
    setMouseClickGrabsKeyboardFocus (false);

    for (auto* caption : captions())
    {
        caption->setMouseClickGrabsKeyboardFocus (false);
        caption->setJustificationType (juce::Justification::centredLeft);
        addAndMakeVisible (caption);
    }
}

PresetInfoComponent::~PresetInfoComponent() = default;

std::array<juce::TextEditor*, 4> PresetInfoComponent::editors()
{
    return { &authorEditor, &soundbankEditor, &tagsEditor, &descriptionEditor };
}

std::array<juce::Label*, 4> PresetInfoComponent::captions()
{
    return { &authorCaption, &soundbankCaption, &tagsCaption, &descriptionCaption };
}

void PresetInfoComponent::applyFont()
{
    for (auto* caption : captions())
        caption->setFont (infoFont);

    for (auto* editor : editors())
    {
        editor->setFont (infoFont);
        editor->applyFontToAllText (infoFont);
    }
}

void PresetInfoComponent::setScaling (float newScaling)
{
    scaling = newScaling;
    // The font given to the constructor is replaced here by a bold font at the new scale.
    infoFont = ZylBrowserLookAndFeel::fontAtScale (scaling, juce::Font::bold);
    applyFont();
    // Called directly, so the rows follow the new scale even when the component's size stays the
    // same.
    resized();
}

void PresetInfoComponent::resized()
{
    const int width = getWidth();
    const int rowH = (int) (rowHeight * scaling);
    const int labelW = (int) (captionWidth * scaling);
    // At scaling 1 and width 400: two columns, editorSpan 200, editorW 70, step 34, and the right
    // column at 130 + 70 + 4 = 204. At width 300 there is one column: editorW is 170 and the rows
    // sit at 0, 34, 68 and 102.
    const bool twoColumns = width > oneColumnMaximumWidth;
    const float editorSpan = twoColumns ? (float) width / 2.0f : (float) width;
    // jmax keeps the field width at 0 or more when the span is narrower than a caption.
    const int editorW = juce::jmax (0, (int) (editorSpan - captionWidth * scaling));
    const int step = (int) ((float) rowH + rowGap * scaling);

    const auto placeRow = [&] (juce::Label& caption, juce::TextEditor& editor, int x, int y) {
        caption.setBounds (x, y, labelW, rowH);
        editor.setBounds (x + labelW, y, editorW, rowH);
    };

    // Soundbank and tags always fill the first two left rows; author and description go either to
    // the right column or to rows three and four.
    placeRow (soundbankCaption, soundbankEditor, 0, 0);
    placeRow (tagsCaption, tagsEditor, 0, step);

    if (twoColumns)
    {
        const int rightColumn = (int) ((float) (labelW + editorW) + columnGap * scaling);
        placeRow (authorCaption, authorEditor, rightColumn, 0);
        placeRow (descriptionCaption, descriptionEditor, rightColumn, step);
    }
    else
    {
        placeRow (authorCaption, authorEditor, 0, 2 * step);
        placeRow (descriptionCaption, descriptionEditor, 0, 3 * step);
    }
}

PresetData PresetInfoComponent::getSelectedPreset() const
{
    // With no selection the row is -1, which is not selected, so the result is a default record.
    const int row = presetListBox.presetTable.getLastRowSelected();

    if (presetListBox.presetTable.isRowSelected (row))
        return presetListBox.shownPresets[row];

    return {};
}

juce::StringArray PresetInfoComponent::getSelectedPaths() const
{
    juce::StringArray paths;
    const auto rows = presetListBox.presetTable.getSelectedRows();

    for (int index = 0; index < rows.size(); ++index)
        if (juce::isPositiveAndBelow (rows[index], presetListBox.shownPresets.size()))
            paths.add (presetListBox.shownPresets.getReference (rows[index]).fullPath);

    return paths;
}

bool PresetInfoComponent::belongsToSelection() const
{
    auto selected = getSelectedPaths();
    auto own = fieldPresetPaths;
    // Both lists are sorted, so only membership counts and the row order does not; the shown
    // preset must still match as well.
    selected.sort (false);
    own.sort (false);
    return selected == own && getSelectedPreset().fullPath == shownPresetPath;
}

void PresetInfoComponent::presetMoved (const juce::String& oldPath, const juce::String& newPath)
{
    // Every entry equal to oldPath is replaced, duplicates included.
    for (auto& path : fieldPresetPaths)
        if (path == oldPath)
            path = newPath;

    if (shownPresetPath == oldPath)
        shownPresetPath = newPath;
}

void PresetInfoComponent::clearChangedFlags()
{
    authorChanged = soundbankChanged = tagsChanged = descriptionChanged = false;
}

void PresetInfoComponent::setFieldTexts (const PresetData& record)
{
    authorEditor.setText (record.authorText, false);
    soundbankEditor.setText (record.soundbankKey, false);
    tagsEditor.setText (record.tagList.joinIntoString (" "), false);
    descriptionEditor.setText (record.descriptionText, false);
}

void PresetInfoComponent::updateData()
{
    // SAVE is hidden before the fields are filled, since new contents hold no edits yet.
    browserComponent.removeChildComponent (&saveButton);
    clearChangedFlags();

    const auto shown = getSelectedPreset();
    // setText is called with false, so it sends no change message; filling the fields therefore
    // neither marks them changed nor shows SAVE.
    setFieldTexts (shown);
    fieldPresetPaths = getSelectedPaths();
    shownPresetPath = shown.fullPath;
}

void PresetInfoComponent::clearFields()
{
    setFieldTexts ({});
    fieldPresetPaths.clear();
    // With shownPresetPath empty, later typing in the fields is ignored by textEditorTextChanged.
    shownPresetPath.clear();
    clearChangedFlags();
}

void PresetInfoComponent::textEditorTextChanged (juce::TextEditor& editor)
{
    // Fields that show a preset take edits, also when its file has gone meanwhile: SAVE then says so.
    if (shownPresetPath.isEmpty())
        return;

    if (&editor == &authorEditor)
        authorChanged = true;
    else if (&editor == &soundbankEditor)
        soundbankChanged = true;
    else if (&editor == &tagsEditor)
        tagsChanged = true;
    else if (&editor == &descriptionEditor)
        descriptionChanged = true;

    // Each edit shows SAVE again; the flags record which fields it should write.
    browserComponent.addAndMakeVisible (saveButton);
}
