// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/SubComponent.h"

#include "presets/ZylPresetPopupMenu.h"
#include "processor/PluginProcessor.h"

#include "BinaryData.h"

namespace
{
// The design's own coordinates, the same 602 x 472 as the editor's design size; the background is
// sized and stretched to these, never to the page's current bounds.
const juce::Rectangle<int> designBounds { 0, 0, 602, 472 };
} // namespace

// The parent argument is ignored. The order of the steps matters: the background is created first
// so it is the lowest child, and the captions come after the controls because they read the
// controls' bounds. The attachments follow every control they dereference, and the timer starts
// last.
SubComponent::SubComponent (ZylAudioProcessor& processor, IZylLookAndFeel& zylLookAndFeel, juce::Component*)
    : audioProcessor (processor)
{
    setOpaque (true);
    createBackground();
    createVersionCaption();
    createControls();
    // Each caption is placed from the bounds its control already has, so this must follow
    // createControls.
    createCaptions();
    // This creates the toolbar but does not add it; it is added after the meters so that it lies
    // on top.
    createPresetSection (zylLookAndFeel);
    createMidiButtons (zylLookAndFeel);
    createMeters();

    // Added last, the toolbar lies above every control; it takes no clicks outside its own children.
    addAndMakeVisible (*toolbarComponent);

    // Each attach dereferences a control pointer and the processor's parameters, so every control
    // must exist by now.
    attachControls();
    // At 25 ticks a second. Until the first tick, the bits and bias knobs both show in their
    // shared place, since placeKnob makes each one visible.
    startTimer (40);
}

SubComponent::~SubComponent()
{
    // No tick may reach a child that is already gone.
    stopTimer();
}

void SubComponent::createBackground()
{
    // If parsing fails, svg is null and the page is left with no background child.
    const auto svg = juce::parseXML (juce::String::fromUTF8 (BinaryData::background_svg, BinaryData::background_svgSize));

    if (svg != nullptr)
        background = juce::Drawable::createFromSVG (*svg);

    // Without a picture, paint's fill and bands show through instead.
    if (background == nullptr)
        return;

    // The first child lies under every other one; the picture fills the page whatever its own size.
    addAndMakeVisible (*background);
    background->setBounds (designBounds);
    // stretchToFit ignores the picture's own aspect ratio, so a picture of other proportions is
    // distorted rather than letterboxed.
    background->setTransformToFit (designBounds.toFloat(), juce::RectanglePlacement::stretchToFit);
}

void SubComponent::createVersionCaption()
{
    versionLabel = std::make_unique<juce::Label> ("delayLabel");
    addAndMakeVisible (*versionLabel);
    versionLabel->setFont (juce::Font ("Verdana", 13.4f, juce::Font::plain).withTypefaceStyle ("Bold"));
    versionLabel->setJustificationType (juce::Justification::centredRight);
    versionLabel->setEditable (false, false);
    versionLabel->setColour (juce::Label::textColourId, juce::Colour (0xff888888));
    versionLabel->setColour (juce::TextEditor::textColourId, juce::Colour (0xff000000));
    versionLabel->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    versionLabel->setText (juce::String ("VERSION ") + JucePlugin_VersionString, juce::dontSendNotification);
    // The box spans y 436 to 472, which is the dark 36-pixel band that paint draws at the bottom.
    // The text is right-aligned to x 594.
    versionLabel->setBounds (294, 436, 300, 36);
}

// The page does not own the control through its child list; the returned pointer, stored in a
// member by the caller, keeps it alive.
template <typename Control>
std::unique_ptr<Control> SubComponent::place (std::unique_ptr<Control> control, juce::Rectangle<int> bounds)
{
    addAndMakeVisible (*control);
    control->setBounds (bounds);
    return control;
}

std::unique_ptr<ZylKnobComponent> SubComponent::placeKnob (juce::Rectangle<int> bounds)
{
    return place (std::make_unique<ZylKnobComponent> (juce::String()), bounds);
}

// The small HIGH and LOW knobs turn both ways from the middle and have no room for a value box.
std::unique_ptr<ZylKnobComponent> SubComponent::placeShelfKnob (juce::Rectangle<int> bounds)
{
    auto knob = std::make_unique<ZylKnobComponent> (juce::String());
    knob->isBipolar = true;
    knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    return place (std::move (knob), bounds);
}

std::unique_ptr<ZylTextButton> SubComponent::placeSwitch (const juce::String& text, juce::Rectangle<int> bounds)
{
    return place (std::make_unique<ZylTextButton> (text), bounds);
}

void SubComponent::createControls()
{
    // The top row steps by 88 pixels: x = 20, 108, 196, 284, 372, all at y 96.
    driveinKnob = placeKnob ({ 20, 96, 88, 100 });
    samplerateKnob = placeKnob ({ 108, 96, 88, 100 });
    adcQualityKnob = placeKnob ({ 196, 96, 88, 100 });
    recordingvolumeKnob = placeKnob ({ 284, 96, 88, 100 });
    // The bits and bias knobs share a place; the timer shows the one the quantiser uses.
    bitsKnob = placeKnob ({ 372, 96, 88, 100 });
    biasKnob = placeKnob ({ 372, 96, 88, 100 });
    // The switches sit in a row at y 56, just above the knobs they belong with.
    mulawButton = placeSwitch ("Mu-LAW", { 289, 56, 78, 32 });
    deltaButton = placeSwitch ("D", { 377, 56, 30, 32 });
    ditherButton = placeSwitch ("DITHER", { 412, 56, 50, 32 });
    oversamplingButton = placeSwitch ("OVERSAMPLING", { 472, 56, 104, 32 });

    // The ids start at 1 because a ComboBox treats id 0 as no selection. The attachment selects by
    // position, so the list must stay in the order of the parameter's choices.
    reconstructionModeBox = place (std::make_unique<ZylComboBox>(), { 25, 256, 78, 32 });
    reconstructionModeBox->addItemList ({ "HOLD", "VARIABLE", "LINEAR", "SINC-8" }, 1);

    filter1Button = placeSwitch ("FILTER I", { 108, 256, 78, 32 });
    filter2Button = placeSwitch ("FILTER II", { 108, 293, 78, 32 });
    jitterKnob = placeKnob ({ 186, 256, 88, 100 });
    stereoButton = placeSwitch ("STEREO", { 191, 219, 78, 32 });
    eqButton = placeSwitch ("ON", { 274, 219, 44, 32 });
    // The two shelf knobs are stacked in the 44-pixel column under the EQ ON switch.
    hissKnob = placeShelfKnob ({ 274, 255, 44, 40 });
    lowKnob = placeShelfKnob ({ 274, 303, 44, 40 });
    driveKnob = placeKnob ({ 318, 256, 88, 100 });
    volumeKnob = placeKnob ({ 406, 256, 88, 100 });
    drywetKnob = placeKnob ({ 494, 256, 88, 100 });
}

// A caption box is twice as wide as its control and centred on it, a little below the control's
// lower part; verticalOffset moves it from there.
juce::Label* SubComponent::addCaption (const juce::String& name, const juce::String& text,
                                       const juce::Component& control, int verticalOffset)
{
    const int x = control.getX(), y = control.getY(), w = control.getWidth(), h = control.getHeight();

    // The captions array owns the label, so the returned pointer stays valid as long as the page
    // does.
    auto* caption = captions.add (new juce::Label (name, juce::translate (text)));
    caption->setJustificationType (juce::Justification::centred);
    addAndMakeVisible (caption);
    // For the volume knob at (20, 96, 88, 100) with offset -12: x = 20 + 44 - 88 = -24, y = 96 +
    // 100 - 16 - 12 = 168, and the box is 176 x 33. The integer division h / 6 truncates 16.67 to
    // 16.
    caption->setBounds ((int) ((float) x + (float) w / 2.0f - (float) w), y + h - h / 6 + verticalOffset, 2 * w, h / 3);
    return caption;
}

void SubComponent::createCaptions()
{
    // A knob is 100 high and a switch or box only 32, so the row captions need a much larger push
    // down to clear the controls below them.
    const int underKnob = -12, underShelfKnob = 2, underButtonRow = 56;

    addCaption ("inputVolume", "VOLUME", *driveinKnob, underKnob);
    addCaption ("sample rate", "SR", *samplerateKnob, underKnob);
    addCaption ("quality", "QUALITY", *adcQualityKnob, underKnob);
    bitsCaption = addCaption ("bit", "BIT", *bitsKnob, underKnob);
    addCaption ("bit", "BIT SCALE", *recordingvolumeKnob, underKnob);
    biasCaption = addCaption ("bias", "BIAS", *biasKnob, underKnob);
    addCaption ({}, "HIGH", *hissKnob, underShelfKnob);
    addCaption ({}, "LOW", *lowKnob, underShelfKnob);
    addCaption ({}, "MODE", *reconstructionModeBox, underButtonRow);
    // With offset 56, this caption lands at y 339, below FILTER II (293 to 325), so one caption
    // serves both filter switches.
    addCaption ({}, "FILTER", *filter1Button, underButtonRow);
    addCaption ({}, "JITTER", *jitterKnob, underKnob);
    addCaption ({}, "DRIVE", *driveKnob, underKnob);
    addCaption ({}, "VOLUME", *volumeKnob, underKnob);
    addCaption ({}, "DRY / WET", *drywetKnob, underKnob);
}

void SubComponent::createPresetSection (IZylLookAndFeel& zylLookAndFeel)
{
    // This is created before the toolbar, which is handed its raw pointer.
    presetPopupMenu = std::make_unique<ZylPresetPopupMenu> (&audioProcessor);
    toolbarComponent = std::make_unique<ToolbarComponent> (presetPopupMenu.get(), zylLookAndFeel, &audioProcessor,
                                                           *audioProcessor.properties);
}

void SubComponent::resized()
{
    // Only the toolbar follows the page's size; every other child keeps its fixed design bounds,
    // and the editor's transform does the scaling.
    toolbarComponent->setBounds (getLocalBounds());
}

void SubComponent::createMidiButtons (IZylLookAndFeel& zylLookAndFeel)
{
    const auto create = [&] (const juce::String& text, bool momentary) {
        auto button = std::make_unique<ZylSimpleTextButtonComponent> (zylLookAndFeel, text, momentary);
        // The state is set before the listener is added, and without notification, so nothing
        // reaches the processor during setup.
        button->setToggleState (false, juce::dontSendNotification);
        button->addListener (this);
        addAndMakeVisible (*button);
        return button;
    };

    midiLearnButton = create ("MIDI LEARN", false);
    clearButton = create ("CLEAR", true);

    // Learning outlives the page: a page opened while the processor still learns must say so, or the
    // next controller the user moves is mapped without the user knowing it.
    midiLearnButton->setToggleState (audioProcessor.midiLearnEnabled.load(), juce::dontSendNotification);
    // Both buttons sit in the dark top band, at y 6 to 32 of its 36 pixels.
    midiLearnButton->setBounds (423, 6, 88, 26);
    clearButton->setBounds (517, 6, 72, 26);
}

void SubComponent::createMeters()
{
    // The input and drive meters are 4-pixel strips right above their knobs. Only the output meter
    // is given a second level, in showMeterLevels.
    inputMeter = place (std::make_unique<ZylMeterComponent> (false), { 32, 92, 64, 4 });
    driveMeter = place (std::make_unique<ZylMeterComponent> (false), { 330, 252, 64, 4 });
    outputMeter = place (std::make_unique<ZylMeterComponent> (true), { 345, 388, 222, 24 });
}

void SubComponent::attach (const juce::String& parameterId, juce::Slider& knob)
{
    knobAttachments.add (new KnobAttachment (*audioProcessor.params->treeState, parameterId, knob));
}

void SubComponent::attach (const juce::String& parameterId, juce::Button& button)
{
    buttonAttachments.add (new ButtonAttachment (*audioProcessor.params->treeState, parameterId, button));
}

void SubComponent::attach (const juce::String& parameterId, juce::ComboBox& box)
{
    // There is a single combo box attachment; a second call would replace the first attachment.
    reconstructionModeAttachment = std::make_unique<ComboBoxAttachment> (*audioProcessor.params->treeState,
                                                                         parameterId, box);
}

void SubComponent::attachControls()
{
    const auto& p = *audioProcessor.params;

    attach (p.volumeId, *volumeKnob);
    attach (p.bitsId, *bitsKnob);
    attach (p.biasId, *biasKnob);
    attach (p.samplerateId, *samplerateKnob);
    attach (p.recordingvolumeId, *recordingvolumeKnob);
    attach (p.mulawId, *mulawButton);
    attach (p.mulawdeltamodeId, *deltaButton);
    attach (p.ditherenabledId, *ditherButton);
    attach (p.reconstructionmodeId, *reconstructionModeBox);
    attach (p.recosntructionfilter1Id, *filter1Button);
    attach (p.recosntructionfilter2Id, *filter2Button);
    attach (p.enableEqId, *eqButton);
    attach (p.stereojitterId, *stereoButton);
    attach (p.jitterId, *jitterKnob);
    attach (p.lowId, *lowKnob);
    attach (p.hissId, *hissKnob);
    attach (p.driveId, *driveKnob);
    attach (p.driveinId, *driveinKnob);
    attach (p.drywetId, *drywetKnob);
    attach (p.adcQualityId, *adcQualityKnob);
    attach (p.oversamplingEnabledId, *oversamplingButton);
}

void SubComponent::paint (juce::Graphics& g)
{
    // Seen only where the background picture leaves gaps.
    g.fillAll (juce::Colour (0xff2d5b76));
    // The two bands are 36 pixels deep, matching the strips that hold the MIDI buttons and the
    // version caption.
    g.setColour (juce::Colour (0xff141010));
    g.fillRect (0, 0, getWidth(), 36);
    g.fillRect (0, getHeight() - 36, getWidth(), 36);
}

void SubComponent::timerCallback()
{
    // The meters are refreshed before the visibility update.
    showMeterLevels();
    showQuantiserControls();
}

void SubComponent::showMeterLevels()
{
    // The audio thread writes the levels; a tick may pair left and right levels of different samples.
    const auto& engine = *audioProcessor.engine;
    // A relaxed load is enough, because each level is read alone and orders nothing else.
    const auto level = [] (const std::atomic<float>& value) { return value.load (std::memory_order_relaxed); };

    inputMeter->meterLevel = level (engine.inputClipLevel);
    inputMeter->repaint();
    driveMeter->meterLevel = level (engine.driveClipLevel);
    driveMeter->repaint();
    outputMeter->meterLevel = level (engine.outputLevelLeft);
    outputMeter->meterSecondLevel = level (engine.outputLevelRight);
    outputMeter->repaint();
}

bool SubComponent::isSwitchedOn (const juce::String& parameterId) const
{
    // A value that is not a number counts as off.
    return audioProcessor.params->getValue (parameterId) >= 0.5f;
}

// Linear quantising uses the bits knob and dither; mu-law neither, and its delta coder adds the bias.
void SubComponent::showQuantiserControls()
{
    // For example, with mu-law on and delta off, only the D switch shows in this group; bits,
    // dither and bias are all hidden, so the shared knob place stays empty.
    const bool muLaw = isSwitchedOn (audioProcessor.params->mulawId);
    const bool deltaCoder = isSwitchedOn (audioProcessor.params->mulawdeltamodeId);

    deltaButton->setVisible (muLaw);
    biasKnob->setVisible (muLaw && deltaCoder);
    biasCaption->setVisible (muLaw && deltaCoder);
    ditherButton->setVisible (! muLaw);
    bitsKnob->setVisible (! muLaw);
    bitsCaption->setVisible (! muLaw);
}

void SubComponent::buttonClicked (juce::Button* button)
{
    if (button == midiLearnButton.get())
    {
        // This passes the toggle state the button holds when the click arrives.
        audioProcessor.setMidiLearn (button->getToggleState());
    }
    else if (button == clearButton.get())
    {
        // Pressing and releasing CLEAR both arrive here; the second finds the map empty already.
        audioProcessor.clearControllerMap();
    }
}
