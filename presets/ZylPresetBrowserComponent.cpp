// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/ZylPresetBrowserComponent.h"

#include "BinaryData.h"
#include "presets/BrowserFocusTraverser.h"
#include "presets/BrowserLayoutRules.h"
#include "presets/PresetFileChanges.h"
#include "presets/ZylPresetPopupMenu.h"
#include "processor/PresetName.h"
#include "processor/ZylConstants.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <set>

namespace
{
const juce::Colour panelBackground (0xff181818);
const juce::Colour sectionBackground (0xff202020);
const juce::Colour captionColour (0xffaaaaaa);
const juce::Colour searchHintColour (0x80aaaaaa);
const juce::Colour starOnColour (0xff0ba9e3);
const juce::Colour starOffColour (0xff3d3d3d);
const juce::Colour searchIconColour (0xffaaaaaa);

constexpr float defaultScale = 0.75f;
constexpr float headerFontRatio = 0.6f;
constexpr float scaleUpFactor = 1.05f;
constexpr float scaleDownFactor = 0.95f;
constexpr int takeOverPeriodMs = 200;
// A stored scale of this or more is not taken; a missing entry reads as 99.
constexpr float storedScaleLimit = 10.0f;

// The file of a path that the scan or the processor gave; File() for anything but an absolute path.
juce::File fileAt (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

// What a preset gives the chips: its soundbank, with its label, and its tags.
juce::StringArray chipsOf (const PresetData& record)
{
    auto chips = record.tagList;
    chips.insert (0, record.soundbankLabel);
    chips.insert (0, record.soundbankKey);
    return chips;
}

PresetData* findByPath (juce::Array<PresetData>& records, const juce::String& path)
{
    for (auto& record : records)
        if (record.fullPath == path)
            return &record;

    return nullptr;
}
} // namespace

ZylPresetBrowserComponent::ZylPresetBrowserComponent (juce::Component& parent, IZylLoadPresetBrowser& loader,
                                                      ZylPropertiesBase& settings, juce::String root,
                                                      juce::String extension)
    : presetLoader (loader),
      parentComponent (parent),
      properties (settings),
      presetRoot (root),
      presetExtension (extension)
{
    setLookAndFeel (&browserLookAndFeel);
    setOpaque (true);

    // A click on the panel's ground leaves the keyboard focus where it is; asking for it would put
    // the text cursor into the name field.
    setMouseClickGrabsKeyboardFocus (false);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    // The click flash turns a button on at each click, so these act once per click.
    scaleUpButton.onClick = [this] { if (scaleUpButton.getToggleState()) setScaling (scaling * scaleUpFactor); };
    scaleDownButton.onClick = [this] { if (scaleDownButton.getToggleState()) setScaling (scaling * scaleDownFactor); };

    for (auto* button : { &closeButton, &openFolderButton, &reloadButton })
        button->addListener (this);

    setUpTextButton (scaleUpButton, "+");
    setUpTextButton (scaleDownButton, "-");
    setUpTextButton (closeButton, "CLOSE");
    setUpTextButton (openFolderButton, "OPEN FOLDER...");
    setUpTextButton (reloadButton, "RELOAD");

    setUpSearchField();
    setUpFavoritesButton();

    presetListBox = std::make_unique<ZylPresetListBox> (presetRoot, scaling);
    addAndMakeVisible (*presetListBox);

    presetInfo = std::make_unique<PresetInfoComponent> (*presetListBox, browserFont, scaling, saveButton, *this);
    addAndMakeVisible (*presetInfo);
    presetListBox->addChangeListener (this);
    presetListStale = true;

    setUpSearchIcon();

    favoritesOnly = false;
    soundbankFilterView = std::make_unique<ZylFilterView> (*presetListBox, *this, scaling);
    tagFilterView = std::make_unique<ZylFilterView> (*presetListBox, *this, scaling);
    addAndMakeVisible (*soundbankFilterView);
    addAndMakeVisible (*tagFilterView);

    setUpNameField();

    // SAVE shows only after an edit.
    saveButton.setupButton ("SAVE", scaling, true);
    saveButton.addListener (this);

    saveProblemLine.setupButton ({}, scaling, false);
    saveProblemLine.onClick = [this] { hideSaveProblem(); };

    restoreScaling();

    startTimer (takeOverPeriodMs);
    presetListStale = true;
}

ZylPresetBrowserComponent::~ZylPresetBrowserComponent()
{
    if (auto* editor = watchedEditor.getComponent())
        editor->removeComponentListener (this);

    // The list must notify nobody while it is torn down.
    presetListBox->removeAllChangeListeners();
    setLookAndFeel (nullptr);
}

std::unique_ptr<juce::ComponentTraverser> ZylPresetBrowserComponent::createKeyboardFocusTraverser()
{
    return std::make_unique<BrowserFocusTraverser>();
}

void ZylPresetBrowserComponent::setUpTextButton (ZylFileBrowserTextButtonComponent& button, const juce::String& text)
{
    button.setupButton (text, scaling, true);
    button.setToggleState (false, juce::dontSendNotification);
    addAndMakeVisible (button);
}

void ZylPresetBrowserComponent::setUpSearchField()
{
    searchField = std::make_unique<juce::TextEditor>();
    searchField->addListener (this);
    searchField->setTextToShowWhenEmpty ("Search...", searchHintColour);
    searchField->setFont (ZylBrowserLookAndFeel::fontAtScale (scaling, juce::Font::bold));
    searchField->setJustification (juce::Justification::centredLeft);
    searchField->setBorder (juce::BorderSize<int> (0));
    addAndMakeVisible (*searchField);
}

void ZylPresetBrowserComponent::setUpFavoritesButton()
{
    const auto svg = juce::String::fromUTF8 (BinaryData::star_filled_24dp_svg, BinaryData::star_filled_24dp_svgSize);
    favoritesButton = std::make_unique<ZylIconButtonComponent> (svg, starOnColour, starOffColour, false);
    favoritesButton->addListener (this);
    addAndMakeVisible (*favoritesButton);
}

void ZylPresetBrowserComponent::setUpSearchIcon()
{
    searchIcon = juce::Drawable::createFromImageData (BinaryData::search24px_svg, BinaryData::search24px_svgSize);

    if (searchIcon == nullptr)
        return;

    searchIcon->replaceColour (juce::Colours::black, searchIconColour);
    addAndMakeVisible (*searchIcon);
}

void ZylPresetBrowserComponent::setUpNameField()
{
    nameField.setFont (browserFont.withHeight (headerFontRatio * headerHeight()));
    nameField.setJustification (juce::Justification::centred);
    nameField.setColour (juce::TextEditor::backgroundColourId, ZylBrowserLookAndFeel::editableFieldGround());
    nameField.setBorder (juce::BorderSize<int> (0));
    nameField.addListener (this);
    addAndMakeVisible (nameField);
}

float ZylPresetBrowserComponent::headerHeight() const
{
    return (float) presetListBox->presetTable.getHeaderHeight();
}

void ZylPresetBrowserComponent::restoreScaling()
{
    // Text that is no number reads as 0 and so gives the smallest scale.
    const auto stored = (float) properties.getProperty (browserScaleProperty, "99").getDoubleValue();
    setScaling (stored < storedScaleLimit ? stored : defaultScale);
}

void ZylPresetBrowserComponent::storeScaling()
{
    // Six significant digits: 0.75 is stored as "0.75", the float nearest 0.41 as "0.41".
    char text[32];
    std::snprintf (text, sizeof (text), "%g", (double) scaling);
    properties.setProperty (browserScaleProperty, text);
}

void ZylPresetBrowserComponent::setScaling (float newScaling)
{
    // Written so that a scale that is not a number also gives the minimum.
    scaling = newScaling > minimumScale ? (newScaling < maximumScale ? newScaling : maximumScale) : minimumScale;

    browserFont = ZylBrowserLookAndFeel::fontAtScale (scaling, juce::Font::bold);
    searchField->setFont (browserFont);

    for (auto* button : { &closeButton, &openFolderButton, &reloadButton, &saveButton, &scaleUpButton, &scaleDownButton, &saveProblemLine })
        button->setButtonScale (scaling);

    presetListBox->scaling = scaling;
    presetListBox->cellFont = ZylBrowserLookAndFeel::fontAtScale (scaling, juce::Font::plain);
    presetListBox->scaleTable();
    presetListBox->resized();

    presetInfo->setScaling (scaling);
    soundbankFilterView->setScaling (scaling);
    tagFilterView->setScaling (scaling);

    storeScaling();

    resized();
    repaint();
}

void ZylPresetBrowserComponent::resized()
{
    layOutLeftColumn();

    // A new size lays the panel out again at once, for the parent's size; that layout is the result.
    const bool sizeChanges = getWidth() != parentComponent.getWidth() || getHeight() != parentComponent.getHeight();
    setBounds (0, 0, parentComponent.getWidth(), parentComponent.getHeight());

    if (sizeChanges)
        return;

    layOutListAndButtons();
    layOutSearchIconAndNameRow();
}

void ZylPresetBrowserComponent::layOutLeftColumn()
{
    const float s = scaling;

    margin = 20.0f * s;
    leftColumnWidth = leftColumnWidthFor ((float) getWidth(), s);
    const float left = leftColumnWidth;

    // The info panel's height follows from where its own layout put the description field.
    presetInfo->setBounds ((int) margin, (int) (0.5f * margin + headerHeight()), (int) (left - 2.0f * margin), 10);
    presetInfo->setSize (presetInfo->getWidth(), (int) (20.0f * s + (float) presetInfo->descriptionEditor.getBottom()));

    const float searchX = 34.0f * s + 30.0f * s;
    searchField->setBounds ((int) searchX, (int) ((float) presetInfo->getBottom() + 0.5f * margin),
                            (int) ((left - searchX) - 74.0f * s), (int) (36.0f * s));

    soundbankTop = (float) searchField->getBottom() + margin + 40.0f * s;
    layOutChipAreas();
}

float ZylPresetBrowserComponent::leftColumnWidthFor (float panelWidth, float scale)
{
    const float wideColumn = (panelWidth / 2.2f + 20.0f * scale) + 10.0f * scale;
    return wideColumn > 360.0f * scale ? wideColumn : 360.0f * scale;
}

void ZylPresetBrowserComponent::layOutChipAreas()
{
    const float s = scaling;
    const auto height = (float) getHeight();
    const auto areaWidth = (int) (leftColumnWidth - margin);

    // The chips flow into the areas' width first: the rows they take tell what each area needs.
    for (auto* view : { soundbankFilterView.get(), tagFilterView.get() })
    {
        view->filterList->listWidth = areaWidth;
        view->filterList->showComponents();
    }

    // The two areas share what the column leaves below the soundbank caption, less the tag caption's
    // room and the bottom edge: many soundbanks take room that few tags leave free, and the other way
    // round, instead of scrolling in one half while the other half stays empty.
    const float bottomEdge = 8.0f * s;
    const float tagCaptionRoom = 2.0f * margin;
    const int soundbankHeight = BrowserLayoutRules::firstOfTwoByNeed ((int) (height - soundbankTop - tagCaptionRoom - bottomEdge),
                                                                      soundbankFilterView->filterList->getHeight(),
                                                                      tagFilterView->filterList->getHeight());

    tagTop = soundbankTop + (float) soundbankHeight + tagCaptionRoom;
    soundbankFilterView->setBounds ((int) margin, (int) soundbankTop, areaWidth, soundbankHeight);
    tagFilterView->setBounds ((int) margin, (int) tagTop, areaWidth, (int) ((height - tagTop) - bottomEdge));
}

void ZylPresetBrowserComponent::layOutListAndButtons()
{
    const float left = leftColumnWidth;
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const float buttonSize = 40.0f * scaling;
    const int buttonY = (int) ((height - buttonSize) - 1.0f);

    presetListBox->setBounds ((int) left, 0, (int) (width - left), (int) (height - buttonSize));

    scaleDownButton.setBounds ((int) left, buttonY, (int) buttonSize, (int) buttonSize);
    scaleUpButton.setBounds (scaleDownButton.getRight() + 1, buttonY, scaleDownButton.getWidth(), scaleDownButton.getHeight());

    // The text buttons share the rest of the row, one pixel apart, in proportion to their captions, so
    // that "OPEN FOLDER..." gets the room it needs where three equal buttons would shrink its caption
    // to a few pixels. The row ends where the window's resize corner begins.
    ZylFileBrowserTextButtonComponent* const textButtons[] = { &reloadButton, &openFolderButton, &closeButton };
    std::vector<BrowserLayoutRules::Share> shares;

    for (auto* button : textButtons)
        shares.push_back ({ (double) button->widthForWholeCaption() });

    int x = scaleUpButton.getRight() + 1;
    const int gaps = 2;
    const auto widths = BrowserLayoutRules::shareInProportion (getWidth() - windowCornerWidth() - x - gaps, shares);

    for (size_t i = 0; i < std::size (textButtons); ++i)
    {
        textButtons[i]->setBounds (x, buttonY, juce::jmax (0, widths[i]), (int) buttonSize);
        x = textButtons[i]->getRight() + 1;
    }

    layOutSaveProblemLine();
}

int ZylPresetBrowserComponent::windowCornerWidth() const
{
    const auto* editor = watchedEditor.getComponent();

    if (editor == nullptr || editor->resizableCorner == nullptr || ! editor->resizableCorner->isVisible())
        return 0;

    // The corner keeps its size in the window's pixels, so it covers more of the panel the smaller the
    // window is scaled; it sits at the window's bottom-right corner.
    const auto& corner = *editor->resizableCorner;
    const juce::Rectangle<int> cornerArea (editor->getWidth() - corner.getWidth(), editor->getHeight() - corner.getHeight(),
                                           corner.getWidth(), corner.getHeight());

    return juce::jlimit (0, getWidth(), getWidth() - getLocalArea (editor, cornerArea).getX());
}

void ZylPresetBrowserComponent::parentHierarchyChanged()
{
    // The window's size can change while the panel is open; its corner then covers another part of it.
    auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>();

    if (editor == watchedEditor.getComponent())
        return;

    if (auto* previous = watchedEditor.getComponent())
        previous->removeComponentListener (this);

    watchedEditor = editor;

    if (editor == nullptr)
        return;

    editor->addComponentListener (this);

    // The window may have been resized while the panel was hidden.
    if (! getBounds().isEmpty())
        layOutListAndButtons();
}

void ZylPresetBrowserComponent::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (wasResized)
        layOutListAndButtons();
}

void ZylPresetBrowserComponent::layOutSearchIconAndNameRow()
{
    const float s = scaling;
    const float headerH = headerHeight();
    const float left = leftColumnWidth;

    favoritesButton->setBounds ((int) ((float) searchField->getRight() + margin), searchField->getY(), (int) (34.0f * s),
                                (int) (34.0f * s));

    if (searchIcon != nullptr)
    {
        searchIcon->setBounds (6, 0, 12, 12);

        // The icon's left edge scales with the rest of the row, so the gap to the search field keeps
        // its proportion at every scale; at 12 pixels it would touch the field at the smallest scale.
        if (38.0f * s > 0.0f)
            searchIcon->setTransformToFit ({ 12.0f * s, (float) searchField->getY(), 38.0f * s, 38.0f * s },
                                           juce::RectanglePlacement::centred);
    }

    const int saveWidth = (int) (100.0f * s);
    saveButton.setBounds ((int) (left - (float) saveWidth), 0, saveWidth, (int) headerH);

    nameField.applyFontToAllText (browserFont.withHeight (headerFontRatio * headerH));
    nameField.setBounds (0, 0, (int) left, (int) ((float) (int) headerH - 2.0f * s));
}

void ZylPresetBrowserComponent::paint (juce::Graphics& g)
{
    const float headerH = headerHeight();
    const auto left = (int) leftColumnWidth;

    g.fillAll (panelBackground);

    g.setColour (sectionBackground);
    g.fillRect (0, (int) headerH, left, presetInfo->getHeight());
    g.fillRect (0, searchField->getY() - (int) (0.5f * margin), left, (int) margin + searchField->getHeight());

    g.setColour (captionColour);
    g.setFont (browserFont.withHeight (headerFontRatio * headerH));
    const auto captionArea = [this] (float top) { return juce::Rectangle<int> ((int) margin, (int) (top - 36.0f * scaling), getWidth(), (int) (30.0f * scaling)); };
    g.drawText ("SOUNDBANKS:", captionArea (soundbankTop), juce::Justification::centredLeft, true);
    g.drawText ("TAGS:", captionArea (tagTop), juce::Justification::centredLeft, true);
}

void ZylPresetBrowserComponent::timerCallback()
{
    // Each finished scan is taken over once, while the panel is on screen.
    if (! isShowing() || ! presetListBox->presetsLoaded)
        return;

    presetListBox->presetsLoaded = false;
    showScanResult();
}

void ZylPresetBrowserComponent::showScanResult()
{
    rebuildChips();
    selectCurrentPreset();

    // Told through the list's notification, which arrives after the selection's (see
    // changeListenerCallback).
    if (presetListBox->favoritesProblem.isNotEmpty())
        presetListBox->sendChangeMessage();
}

void ZylPresetBrowserComponent::rebuildChips()
{
    // Chips that are still there stay selected; a SAVE may have changed a soundbank or a tag.
    const auto selectedBanks = soundbankFilterView->filterList->getFilterStrings();
    const auto selectedTags = tagFilterView->filterList->getFilterStrings();

    juce::StringArray keys, labels;
    presetListBox->getBanks (keys, labels);
    soundbankFilterView->initializeAllComponents (keys, labels);

    juce::StringArray tags;
    collectTags (tags);
    tagFilterView->initializeAllComponents (tags);

    for (auto [view, selected] : { std::pair { soundbankFilterView.get(), &selectedBanks }, std::pair { tagFilterView.get(), &selectedTags } })
        for (auto* chip : view->filterList->chips)
            chip->isSelected = selected->contains (chip->filterKey);

    // The list filters by what the chips show selected: a chip that went (its last preset took
    // another soundbank or tag in a SAVE) takes its filter along.
    const auto shownBanks = soundbankFilterView->filterList->getFilterStrings();
    const auto shownTags = tagFilterView->filterList->getFilterStrings();

    if (shownBanks != presetListBox->soundbankFilter || shownTags != presetListBox->tagFilter)
    {
        presetListBox->soundbankFilter = shownBanks;
        presetListBox->tagFilter = shownTags;
        presetListBox->searchFor (presetListBox->currentSearch);
    }

    // The areas share the column's height by the rows the new chips take.
    layOutChipAreas();
    repaint();
}

void ZylPresetBrowserComponent::collectTags (juce::StringArray& tags) const
{
    // A set, so that thousands of presets with hundreds of tags stay well within one frame.
    std::set<juce::String> collectedLowerCase;

    for (const auto& record : presetListBox->allPresets)
        for (const auto& tag : record.tagList)
            if (tag.length() >= 2 && collectedLowerCase.insert (tag.toLowerCase()).second)
                tags.add (tag);

    tags.sort (true);
}

void ZylPresetBrowserComponent::selectCurrentPreset()
{
    const auto path = presetLoader.getProgramFullPath();

    if (path.isEmpty())
        return;

    const auto& rows = presetListBox->shownPresets;

    for (int row = 0; row < rows.size(); ++row)
    {
        if (rows.getReference (row).fullPath == path)
        {
            presetListBox->presetTable.selectRow (row);
            return;
        }
    }
}

void ZylPresetBrowserComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (! presetListBox->isVisible())
        return;

    if (source != presetListBox.get())
    {
        filterChanged();
        return;
    }

    answerSelection();

    // After the selection's answer, which clears the message line for a newly loaded preset.
    const auto favoritesProblem = takeFavoritesProblem();

    if (favoritesProblem.isNotEmpty())
        showSaveProblem (favoritesProblem);
}

juce::String ZylPresetBrowserComponent::takeFavoritesProblem()
{
    const auto problem = presetListBox->favoritesProblem;
    presetListBox->favoritesProblem.clear();
    return problem;
}

void ZylPresetBrowserComponent::answerSelection()
{
    const auto path = presetInfo->getSelectedPreset().fullPath;

    // A double click on a row that its first click could not select (its file is gone or cannot be
    // read) has been answered already; it must not close the panel over the preset selected before.
    if (presetListBox->doubleClicked && presetListBox->doubleClickedPath != path)
    {
        presetListBox->doubleClicked = false;
        return;
    }

    if (path.isNotEmpty())
    {
        if (! showSelectedPreset())
        {
            // A double click on a file that could not be read leaves the panel open to say so.
            presetListBox->doubleClicked = false;
            return;
        }
    }
    else if (! presetInfo->belongsToSelection())
    {
        // Nothing is selected any more: the fields let go of the presets they showed, so that SAVE
        // never writes presets the table no longer marks.
        hideSaveProblem();
        presetInfo->updateData();
    }

    if (presetListBox->doubleClicked)
    {
        presetListBox->doubleClicked = false;
        parentComponent.removeChildComponent (this);
    }
}

bool ZylPresetBrowserComponent::showSelectedPreset()
{
    const auto path = presetInfo->getSelectedPreset().fullPath;
    const bool loads = presetLoader.getProgramFullPath() != path;

    // A sort or a filter that kept the same presets selected keeps what the user typed for them; a
    // double click on the shown preset still asks its file, as it is to close the panel on a load.
    const bool keepsFields = ! loads && presetInfo->belongsToSelection();

    if (keepsFields && ! presetListBox->doubleClicked)
        return true;

    // The file is asked first, also when it is the current preset already: its row may stand for a
    // file that has gone or been locked since the scan.
    const auto why = PresetFileChanges::whyNotRead (fileAt (path));

    if (why.isNotEmpty() || (loads && ! presetLoader.loadPreset (path)))
    {
        refuseSelection (path, why);
        return false;
    }

    if (keepsFields)
        return true;

    // The edits that a failed SAVE kept are gone with the new fields, and so is its message.
    hideSaveProblem();
    presetInfo->updateData();

    // Set without a notification, so that SAVE stays hidden.
    nameField.setText (presetLoader.getProgramNameInternal(), false);
    nameEdited = false;
    return true;
}

void ZylPresetBrowserComponent::refuseSelection (const juce::String& path, const juce::String& why)
{
    // The table marks again the presets the fields belong to, so that what is lit, what is shown and
    // what SAVE writes stay the same presets.
    presetListBox->selectPresets (presetInfo->fieldPresetPaths, presetInfo->shownPresetPath);
    const auto name = "\"" + fileAt (path).getFileNameWithoutExtension() + "\": ";
    const auto reason = why.isNotEmpty() ? why : juce::String ("it could not be loaded");
    showSaveProblem ("Could not read " + name + reason + ".", "Not read " + name + MessageLineText::briefReason (reason) + ".");
}

void ZylPresetBrowserComponent::textEditorTextChanged (juce::TextEditor& editor)
{
    if (&editor == searchField.get())
        presetListBox->searchFor (searchField->getText());
    else if (&editor == &nameField)
    {
        nameEdited = true;
        addAndMakeVisible (saveButton);
    }
}

void ZylPresetBrowserComponent::filterChanged()
{
    presetListBox->favoritesOnly = favoritesOnly;
    presetListBox->soundbankFilter = soundbankFilterView->filterList->getFilterStrings();
    presetListBox->tagFilter = tagFilterView->filterList->getFilterStrings();
    presetListBox->searchFor (searchField->getText());
    selectCurrentPreset();
}

void ZylPresetBrowserComponent::readAllPresets()
{
    presetListBox->favoritesOnly = false;
    favoritesButton->setToggleState (false, juce::sendNotificationSync);

    presetInfo->clearFields();
    hideSaveProblem();
    soundbankFilterView->initializeAllComponents ({});
    tagFilterView->initializeAllComponents ({});
    presetListBox->clear();

    // The list searches the folders on its worker thread, so the message thread never waits for the disk.
    presetListBox->loadPresetFolder (presetExtension);
}

void ZylPresetBrowserComponent::buttonClicked (juce::Button* button)
{
    // The text buttons are on only at their click (their flash), so each click acts once.
    if (button == &closeButton)
    {
        if (closeButton.getToggleState())
            parentComponent.removeChildComponent (this);
    }
    else if (button == &reloadButton)
    {
        if (reloadButton.getToggleState())
            readAllPresets();
    }
    else if (button == &saveButton)
    {
        if (saveButton.getToggleState())
            saveChanges();
    }
    else if (button == &openFolderButton)
    {
        if (openFolderButton.getToggleState())
            openPresetFolder();
    }
    else if (button == favoritesButton.get())
    {
        favoritesOnly = favoritesButton->getToggleState();
        filterChanged();
    }
}

void ZylPresetBrowserComponent::openPresetFolder()
{
    ZylPresetPopupMenu::openFolder (fileAt (presetRoot));
}

void ZylPresetBrowserComponent::saveChanges()
{
    // SAVE writes the presets the fields belong to, found by file: the rows may have moved since. A
    // refused name keeps none of the other fields from being written into every preset that can
    // take them.
    hideSaveProblem();
    const auto renameProblem = renameShownPreset();
    const auto writeProblem = writeMetadataOfFieldPresets();

    // A favourite that could not follow its preset is told too; the presets themselves are written.
    const auto favoritesProblem = takeFavoritesProblem();

    if (renameProblem.full.isNotEmpty() || writeProblem.full.isNotEmpty())
    {
        // What the user typed stays, and so does SAVE, for another try.
        addAndMakeVisible (saveButton);
        showSaveProblem ((renameProblem.full + " " + writeProblem.full + " " + favoritesProblem).trim(),
                         (renameProblem.brief + " " + writeProblem.brief + " " + favoritesProblem).trim());
        return;
    }

    nameEdited = false;
    presetInfo->updateData();
    presetListBox->repaint();

    if (favoritesProblem.isNotEmpty())
        showSaveProblem (favoritesProblem);
}

MessageLineText::Wording ZylPresetBrowserComponent::renameShownPreset()
{
    const auto oldPath = presetInfo->shownPresetPath;
    const auto* shown = findByPath (presetListBox->allPresets, oldPath);
    const auto shownName = shown != nullptr ? shown->displayName : juce::String();
    const auto typedName = nameField.getText().trim();

    // Only a name the user typed renames: the field may show the processor's name of another file.
    if (! nameEdited || typedName == shownName.trim())
        return {};

    if (shown == nullptr)
        return { "Could not rename: no preset is selected.", "Not renamed: no preset selected." };

    const auto problemWith = [&] (const juce::String& why) {
        const auto names = "\"" + shownName + "\" to \"" + typedName + "\": ";
        return MessageLineText::Wording { "Could not rename " + names + why + ".",
                                          "Not renamed " + names + MessageLineText::briefReason (why) + "." };
    };

    const auto renamed = PresetFileChanges::renamePreset (fileAt (oldPath), typedName);

    if (renamed == juce::File())
    {
        // A refused name leaves the disk as it was, so asking why afterwards gives the same answer.
        const auto refusal = PresetFileChanges::whyNameIsRefused (fileAt (oldPath), typedName);
        return problemWith (refusal.isNotEmpty() ? refusal : "the file could not be moved");
    }

    presetRenamed (oldPath, renamed);
    return {};
}

void ZylPresetBrowserComponent::presetRenamed (const juce::String& oldPath, const juce::File& renamed)
{
    std::map<juce::String, juce::String> movedKeys;

    for (auto* records : { &presetListBox->allPresets, &presetListBox->shownPresets })
    {
        if (auto* moved = findByPath (*records, oldPath))
        {
            const auto oldKey = moved->getUniqueString();
            presetListBox->updatePresetFileInfo (*moved, renamed);
            movedKeys[oldKey] = moved->getUniqueString();
        }
    }

    presetInfo->presetMoved (oldPath, renamed.getFullPathName());
    presetListBox->repaint();

    // The favourite goes with the preset to its new name.
    presetListBox->moveFavorites (movedKeys);

    // The processor follows only when the renamed file is its current preset.
    if (presetLoader.getProgramFullPath() == oldPath)
    {
        presetLoader.setProgramFullPath (renamed.getFullPathName());
        presetLoader.setProgramNameInternal (renamed.getFileNameWithoutExtension());
    }
}

MessageLineText::Wording ZylPresetBrowserComponent::writeMetadataOfFieldPresets()
{
    const auto attributes = PresetFileChanges::editedAttributes (
        { presetInfo->authorChanged, presetInfo->authorEditor.getText() },
        { presetInfo->soundbankChanged, presetInfo->soundbankEditor.getText() },
        { presetInfo->tagsChanged, presetInfo->tagsEditor.getText() },
        { presetInfo->descriptionChanged, presetInfo->descriptionEditor.getText() });

    // Every preset that can be written is; the others keep what they held, as do the changed flags,
    // so that another SAVE can try them again. They are named by reason, each reason in the order it
    // first came up and said once, so that the names keep as much of the line as they can.
    juce::StringArray reasons;
    std::map<juce::String, juce::StringArray> filesByReason;
    std::map<juce::String, juce::String> movedKeys;
    bool chipsChanged = false;

    for (const auto& path : presetInfo->fieldPresetPaths)
    {
        const auto file = fileAt (path);

        if (! PresetFileChanges::isExistingFile (path) || ! PresetFileChanges::writeAttributes (file, attributes))
        {
            const auto reason = PresetFileChanges::whyNotWritten (file);
            reasons.addIfNotAlreadyThere (reason);
            filesByReason[reason].add ("\"" + file.getFileNameWithoutExtension() + "\"");
            continue;
        }

        for (auto* records : { &presetListBox->shownPresets, &presetListBox->allPresets })
        {
            if (auto* record = findByPath (*records, path))
            {
                const auto oldKey = record->getUniqueString();
                const auto oldChips = chipsOf (*record);
                presetListBox->rereadRecord (*record);

                if (record->getUniqueString() != oldKey)
                    movedKeys[oldKey] = record->getUniqueString();

                chipsChanged = chipsChanged || chipsOf (*record) != oldChips;
            }
        }
    }

    // A new soundbank or first tag gives the preset a new favourites key; its favourite follows.
    if (! movedKeys.empty())
        presetListBox->moveFavorites (movedKeys);

    // The chips show the soundbanks and tags as they are now.
    if (chipsChanged)
        rebuildChips();

    if (reasons.isEmpty())
        return {};

    juce::StringArray failures, briefFailures;

    for (const auto& reason : reasons)
    {
        failures.add (filesByReason[reason].joinIntoString (", ") + ": " + reason);
        briefFailures.add (filesByReason[reason].joinIntoString (", ") + ": " + MessageLineText::briefReason (reason));
    }

    return { "Could not write " + failures.joinIntoString ("; ") + ".", "Not written " + briefFailures.joinIntoString ("; ") + "." };
}

void ZylPresetBrowserComponent::showSaveProblem (const juce::String& problem, const juce::String& brief)
{
    // A line over the bottom of the table rather than a window of its own: a plug-in's extra
    // desktop windows outlive its editor badly in some hosts. A click on the line dismisses it.
    saveProblem = problem;
    saveProblemBrief = brief;
    saveProblemLine.setTooltip (problem);
    addAndMakeVisible (saveProblemLine);
    layOutSaveProblemLine();
}

void ZylPresetBrowserComponent::hideSaveProblem()
{
    saveProblem.clear();
    saveProblemBrief.clear();
    saveProblemLine.setTooltip ({});
    removeChildComponent (&saveProblemLine);
}

void ZylPresetBrowserComponent::layOutSaveProblemLine()
{
    // The text keeps the panel's size and gives the names it holds the room they need (see
    // MessageLineText); the line grows upwards by the rows it takes. The whole text is its tooltip.
    const auto font = ZylBrowserLookAndFeel::fontAtScale (scaling, juce::Font::bold);
    const auto room = (float) (presetListBox->getWidth() - 2 * ZylFileBrowserTextButtonComponent::captionInset);
    const auto rows = MessageLineText::rowsFor ({ saveProblem, saveProblemBrief }, font, room);
    saveProblemLine.buttonText = rows.joinIntoString ("\n");

    const float lineHeight = 40.0f * scaling + (float) (rows.size() - 1) * ZylFileBrowserTextButtonComponent::rowStep (font);
    saveProblemLine.setBounds (presetListBox->getX(), (int) ((float) presetListBox->getBottom() - lineHeight - 1.0f),
                               presetListBox->getWidth(), (int) lineHeight);
    saveProblemLine.repaint();
}

void ZylPresetBrowserComponent::savePreset()
{
    auto folder = presetRoot;
    const auto currentPath = presetLoader.getProgramFullPath();

    if (PresetFileChanges::isExistingFile (currentPath))
        folder = juce::File (currentPath).getParentDirectory().getFullPathName() + juce::File::getSeparatorString();

    // The name may come from a host state, which can hold any text: only its last part names a file,
    // so that the file proposed lies in the folder.
    const auto proposed = fileAt (folder + PresetName::lastPart (presetLoader.getProgramNameInternal()) + "."
                                  + presetFileNameExtension);

    fileChooser = std::make_unique<juce::FileChooser> ("Save preset.", proposed, "*." + presetExtension, true, false, nullptr);

    const int dialogFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                            | juce::FileBrowserComponent::warnAboutOverwriting;

    fileChooser->launchAsync (dialogFlags, [this] (const juce::FileChooser& chooser) {
        // An empty path: the dialog was cancelled.
        if (const auto path = chooser.getResult().getFullPathName(); path.isNotEmpty())
            saveAs (path);
    });
}

void ZylPresetBrowserComponent::saveAs (juce::String path)
{
    if (! juce::File (path).getFileExtension().equalsIgnoreCase ("." + presetExtension))
        path << "." << presetExtension;

    if (! presetLoader.savePreset (path))
        showSaveFailure (fileAt (path));
}

void ZylPresetBrowserComponent::showSaveFailure (const juce::File& file)
{
    const auto folder = file.getParentDirectory();
    const auto why = ! folder.isDirectory()      ? "its folder does not exist"
                     : ! folder.hasWriteAccess() ? "its folder may not be written to"
                                                 : "the file could not be written";

    // The dialog has gone, and the browser may be hidden: the message comes in a window of its own
    // over the editor, as the dialog did, and goes with the editor, which owns it.
    saveFailure = std::make_unique<juce::AlertWindow> ("Preset not saved",
                                                       "Could not save \"" + file.getFileName() + "\": " + why + ".",
                                                       juce::MessageBoxIconType::WarningIcon, &parentComponent);
    saveFailure->addButton ("OK", 0, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
    saveFailure->enterModalState (true, juce::ModalCallbackFunction::create ([browser = SafePointer (this)] (int) {
                                      if (browser != nullptr)
                                          browser->saveFailure.reset();
                                  }),
                                  false);
}
