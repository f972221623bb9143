// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "presets/MessageLineText.h"
#include "presets/PresetData.h"
#include "presets/PresetInfoComponent.h"
#include "presets/ZylBrowserLookAndFeel.h"
#include "presets/ZylFileBrowserTextButtonComponent.h"
#include "presets/ZylFilterView.h"
#include "presets/ZylIconButtonComponent.h"
#include "presets/ZylPresetListBox.h"
#include "processor/IZylLoadPresetBrowser.h"
#include "processor/ZylPropertiesBase.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The preset browser: a panel over the whole editor page with the current preset's name, its
// metadata, the search field, the favourites star and the soundbank and tag chips on the left, and
// the preset table with the panel's buttons on the right. It keeps its own scale, stored in the
// settings, and takes over each finished background scan of the preset folder in its timer.
class ZylPresetBrowserComponent : public juce::Component,
                                  public juce::Button::Listener,
                                  public juce::ChangeListener,
                                  public juce::TextEditor::Listener,
                                  public juce::Timer,
                                  private juce::ComponentListener
{
public:
    // The page is a fixed 602 x 472 and the left column grows with the scale, so the list narrows as
    // the scale grows: 0.77 is the largest scale at which the table still shows every column's title
    // whole with its sort arrow, about seven letters of a name and eight of a soundbank. A larger view of the
    // whole browser is the window's to give: its resize corner scales the page with all on it.
    static constexpr float minimumScale = 0.41f;
    static constexpr float maximumScale = 0.77f;

    ZylPresetBrowserComponent (juce::Component& parent, IZylLoadPresetBrowser& loader, ZylPropertiesBase& settings,
                               juce::String root, juce::String extension);
    ~ZylPresetBrowserComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void buttonClicked (juce::Button* button) override;
    void parentHierarchyChanged() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    // Clamps the scale to minimumScale..maximumScale, applies it everywhere, stores it and lays out.
    void setScaling (float newScaling);

    // The width of the left column in a panel of this width, at this scale; the list takes the rest.
    static float leftColumnWidthFor (float panelWidth, float scale);

    // Applies the star, the selected chips and the search text to the list, then reselects the
    // current preset.
    void filterChanged();

    // Clears the filters, the info fields and the list and starts a background scan of presetRoot.
    void readAllPresets();

    // The save dialog: saves the current settings as a preset file the user names.
    void savePreset();

    // What the save dialog does with the path the user chose: the extension added where it lacks,
    // the settings saved there, and a message to the user when that failed.
    void saveAs (juce::String path);

    // Selects the current preset's row, alone, and scrolls it into view; nothing when it is not shown.
    void selectCurrentPreset();

    // Rebuilds the soundbank and tag chips from the list's records and selects the current preset;
    // the timer runs it once for each scan the list has taken over while the panel is showing.
    void showScanResult();

    ZylBrowserLookAndFeel browserLookAndFeel;
    float margin = 20.0f;
    float soundbankTop = 200.0f;
    float tagTop = 440.0f;
    bool presetListStale = true;
    IZylLoadPresetBrowser& presetLoader;
    juce::Component& parentComponent;
    ZylPropertiesBase& properties;
    std::unique_ptr<ZylPresetListBox> presetListBox;
    std::unique_ptr<juce::TextEditor> searchField;
    std::unique_ptr<ZylIconButtonComponent> favoritesButton;
    ZylFileBrowserTextButtonComponent closeButton;
    ZylFileBrowserTextButtonComponent openFolderButton;
    ZylFileBrowserTextButtonComponent reloadButton;
    ZylFileBrowserTextButtonComponent saveButton;
    ZylFileBrowserTextButtonComponent scaleUpButton;
    ZylFileBrowserTextButtonComponent scaleDownButton;
    juce::String presetRoot;
    juce::String presetExtension;
    std::unique_ptr<ZylFilterView> soundbankFilterView;
    std::unique_ptr<ZylFilterView> tagFilterView;
    std::unique_ptr<PresetInfoComponent> presetInfo;
    std::unique_ptr<juce::Drawable> searchIcon;
    std::unique_ptr<juce::FileChooser> fileChooser;
    // The message of a save from the dialog that failed, until the user dismisses it.
    std::unique_ptr<juce::AlertWindow> saveFailure;
    juce::TextEditor nameField;
    juce::Font browserFont { 16.5f, juce::Font::bold };
    float scaling = 0.75f;
    bool favoritesOnly = false;
    float leftColumnWidth = 0.0f;

    // The last SAVE that failed: what could not be written, in one line, which saveProblemLine
    // shows over the table until it is clicked or a SAVE succeeds; saveProblemBrief says the same in
    // shorter words, for a narrow line.
    juce::String saveProblem;
    juce::String saveProblemBrief;
    ZylFileBrowserTextButtonComponent saveProblemLine;

    // Shows the tooltips of the panel's components (the message line's whole text), inside the panel:
    // without one the framework shows none.
    juce::TooltipWindow tooltipWindow { this };

private:
    // The user has typed in the name field since it was last filled or saved.
    bool nameEdited = false;

    void setUpTextButton (ZylFileBrowserTextButtonComponent& button, const juce::String& text);
    void setUpSearchField();
    void setUpFavoritesButton();
    void setUpSearchIcon();
    void setUpNameField();
    void restoreScaling();
    void storeScaling();
    float headerHeight() const;
    void layOutLeftColumn();
    void layOutListAndButtons();
    void layOutSearchIconAndNameRow();
    void layOutChipAreas();
    // How far the window's resize corner reaches into the panel from its right edge; 0 outside a
    // plug-in window.
    int windowCornerWidth() const;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    void collectTags (juce::StringArray& tags) const;
    // The soundbank and tag chips of allPresets, those selected before still selected.
    void rebuildChips();
    // Loads the selected preset and fills the fields from it; false, with the selection put back on
    // the fields' presets and the reason in the message line, when its file cannot be read.
    bool showSelectedPreset();
    void refuseSelection (const juce::String& path, const juce::String& why);
    // Loads, refuses or lets go of the selected presets, after a change of the list's selection.
    void answerSelection();
    // What the list could not do with the favourites file, once.
    juce::String takeFavoritesProblem();

    void saveChanges();
    // Each returns what could not be written, or an empty text.
    MessageLineText::Wording renameShownPreset();
    MessageLineText::Wording writeMetadataOfFieldPresets();
    void presetRenamed (const juce::String& oldPath, const juce::File& renamed);
    // Shows the problem in the message line; a brief wording, if given, says the same in fewer letters.
    void showSaveProblem (const juce::String& problem, const juce::String& brief = {});
    void showSaveFailure (const juce::File& file);
    void hideSaveProblem();
    void layOutSaveProblemLine();
    void openPresetFolder();

    juce::Component::SafePointer<juce::AudioProcessorEditor> watchedEditor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZylPresetBrowserComponent)
};
