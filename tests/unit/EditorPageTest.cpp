// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/unit/EditorRendering.h"
#include "tests/unit/EditorTestSupport.h"
#include "tests/unit/ExpectedJuceAssertion.h"
#include "tests/unit/SubComponentProbe.h"

#include <cmath>
#include <limits>
#include <optional>

namespace
{
class EditorPageTest : public EditorTest
{
protected:
    // Members are built in declaration order, so editor exists before probe is made from it.
    EditorPageTest() : editor (openEditor()), probe (*editor) {}

    // This sets a normalised value through setValueNotifyingHost, the same path host automation
    // takes.
    void setNormalised (const juce::String& id, float value) { parameter (id).setValueNotifyingHost (value); }

    // A click as the framework delivers it: posted, then handled on the message thread.
    static void click (juce::Button& button)
    {
        button.triggerClick();
        // The expectation fails with a message when pumpPostedMessages returns false.
        EXPECT_TRUE (pumpPostedMessages()) << "the click was not handled";
    }

    static void doubleClick (juce::Component& component)
    {
        // mouseDoubleClick is called directly with an event at the component's centre, so no hit
        // test decides which component receives it.
        component.mouseDoubleClick (EditorRendering::mouseEvent (component, component.getLocalBounds().getCentre().toFloat()));
    }

    std::unique_ptr<ZylAudioProcessorEditor> editor;
    SubComponentProbe probe;
};

// NaN stands in for a broken host value fed into the normalised parameters.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// Holds two normalised inputs and which groups of controls must be visible after one timer tick.
struct QuantiserCase
{
    float mulaw, mulawdeltamode;
    bool linearControls; // DITHER, the bits knob and "BIT"
    bool deltaSwitch;    // D
    bool biasControls;   // the bias knob and "BIAS"
};

// Only the inputs are printed, enough to tell the cases apart.
void PrintTo (const QuantiserCase& c, std::ostream* os) { *os << "mulaw " << c.mulaw << ", delta " << c.mulawdeltamode; }

class QuantiserControlsTest : public EditorPageTest, public ::testing::WithParamInterface<QuantiserCase>
{};
} // namespace

TEST_P (QuantiserControlsTest, TheTimerShowsTheControlsOfTheQuantiserInUse)
{
    // The optional holds an assertion expectation only in the NaN cases, so a stray assertion in
    // the other cases still fails.
    const auto& c = GetParam();
    // A NaN from the host reaches the framework's range conversion, which asserts; the page must
    // still show one set of controls.
    std::optional<ExpectedJuceAssertion> notANumberFromTheHost;
    if (std::isnan (c.mulaw) || std::isnan (c.mulawdeltamode))
        notANumberFromTheHost.emplace ("juce_NormalisableRange.h");

    setNormalised ("mulaw", c.mulaw);
    setNormalised ("mulawdeltamode", c.mulawdeltamode);

    // The timer callback is called directly, so visibility is updated without waiting for the
    // editor's timer.
    probe.page.timerCallback();

    EXPECT_EQ (probe.ditherButton().isVisible(), c.linearControls);
    EXPECT_EQ (probe.bitsKnob().isVisible(), c.linearControls);
    EXPECT_EQ (probe.bitsCaption().isVisible(), c.linearControls);
    EXPECT_EQ (probe.deltaButton().isVisible(), c.deltaSwitch);
    EXPECT_EQ (probe.biasKnob().isVisible(), c.biasControls);
    EXPECT_EQ (probe.biasCaption().isVisible(), c.biasControls);
}

// The cases pin the split at 0.5. A mulaw of 0.49 shows the linear controls and 0.5 shows D. Bias
// appears only when mulawdeltamode is also at least 0.5, so 0.5 with 0.49 shows D alone. A NaN
// mulaw falls back to the linear set, and a NaN delta mode hides bias.
INSTANTIATE_TEST_SUITE_P (EditorPage, QuantiserControlsTest,
                          ::testing::Values (QuantiserCase { 0.0f, 0.0f, true, false, false },
                                             QuantiserCase { 0.49f, 1.0f, true, false, false },
                                             QuantiserCase { 0.5f, 0.0f, false, true, false },
                                             QuantiserCase { 0.5f, 0.49f, false, true, false },
                                             QuantiserCase { 0.5f, 0.5f, false, true, true },
                                             QuantiserCase { 1.0f, 1.0f, false, true, true },
                                             QuantiserCase { notANumber, 1.0f, true, false, false },
                                             QuantiserCase { 1.0f, notANumber, false, true, false }));

TEST_F (EditorPageTest, AutomatingMuLawChangesTheShownControls)
{
    // Precondition: the freshly opened editor shows the linear controls.
    ASSERT_TRUE (probe.bitsKnob().isVisible());

    setNormalised ("mulaw", 1.0f);

    // Here the editor's own timer, run by the message loop, must react to the automated change;
    // nothing calls timerCallback.
    EXPECT_TRUE (pumpMessagesUntil ([this] { return ! probe.bitsKnob().isVisible(); }));
    EXPECT_TRUE (probe.deltaButton().isVisible());
}

TEST_F (EditorPageTest, MetersShowTheEnginesLevels)
{
    processQuietSignal (8);
    probe.page.timerCallback();

    const auto& engine = *processor.engine;
    // The output level must be above zero, so the equalities below are not just comparing zeros.
    EXPECT_GT (probe.outputMeter().meterLevel, 0.0f);
    EXPECT_EQ (probe.inputMeter().meterLevel, engine.inputClipLevel.load());
    EXPECT_EQ (probe.driveMeter().meterLevel, engine.driveClipLevel.load());
    EXPECT_EQ (probe.outputMeter().meterLevel, engine.outputLevelLeft.load());
    EXPECT_EQ (probe.outputMeter().meterSecondLevel, engine.outputLevelRight.load());
    // Input and drive meters are mono. The output meter is stereo, with left in meterLevel and
    // right in meterSecondLevel.
    EXPECT_FALSE (probe.inputMeter().isStereo);
    EXPECT_FALSE (probe.driveMeter().isStereo);
    EXPECT_TRUE (probe.outputMeter().isStereo);
}

TEST_F (EditorPageTest, MidiLearnShowsTheProcessorsFlagAndEachClickTogglesIt)
{
    for (const bool learning : { false, true })
    {
        processor.midiLearnEnabled = learning;
        // A new editor is opened for each starting flag, and its button is read at once, so the
        // state is the one taken when the editor was built.
        const auto reopened = openEditor();
        const SubComponentProbe reopenedProbe (*reopened);
        EXPECT_EQ (reopenedProbe.midiLearnButton().getToggleState(), learning);

        // Two clicks show the toggle in both directions, with the button following the processor's
        // flag each time.
        click (reopenedProbe.midiLearnButton());
        EXPECT_EQ (processor.midiLearnEnabled.load(), ! learning);
        EXPECT_EQ (reopenedProbe.midiLearnButton().getToggleState(), ! learning);
        click (reopenedProbe.midiLearnButton());
        EXPECT_EQ (processor.midiLearnEnabled.load(), learning);
        EXPECT_EQ (reopenedProbe.midiLearnButton().getToggleState(), learning);
    }
}

TEST_F (EditorPageTest, ClearEmptiesTheMapWhileLearningStaysOn)
{
    {
        // The map is filled under midiMapLock, the lock the processor's map is read under.
        const juce::ScopedLock lock (processor.midiMapLock);
        processor.midiMap.set (7, "drywet");
        processor.midiMap.set (9, "volume");
    }
    // Learning is switched on first so the test can show that Clear leaves it on.
    click (probe.midiLearnButton());
    ASSERT_TRUE (processor.midiLearnEnabled.load());

    click (probe.clearButton());

    EXPECT_TRUE (processor.midiLearnEnabled.load());
    {
        const juce::ScopedLock lock (processor.midiMapLock);
        EXPECT_EQ (processor.midiMap.size(), 0);
    }

    // Learning goes on: the next controller moved is mapped to the last parameter touched.
    processQuietSignal();
    setNormalised ("jitter", 0.25f);
    juce::AudioBuffer<float> buffer (2, 16);
    buffer.clear();
    juce::MidiBuffer midi;
    // Controller 20 on channel 1 with value 64 arrives at sample 0 of a silent 16-sample block,
    // after jitter was the last parameter touched.
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, 64), 0);
    processor.processBlock (buffer, midi);

    const juce::ScopedLock lock (processor.midiMapLock);
    EXPECT_EQ (processor.midiMap[20], "jitter");
}

TEST_F (EditorPageTest, TheSelectorShowsAndSetsTheReconstructionMode)
{
    auto& mode = parameter ("reconstructionmode");
    // The mode value 2 maps to the third item, LINEAR, because item ids run from 1 and each id is
    // its index plus 1.
    setNormalised ("reconstructionmode", mode.convertTo0to1 (2.0f));
    EXPECT_EQ (probe.reconstructionModeBox().getText(), "LINEAR");

    // Id 4 is SINC-8, which must set the mode to 3. sendNotificationSync makes the parameter
    // change before the next line runs.
    probe.reconstructionModeBox().setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (mode.convertFrom0to1 (mode.getValue()), 3.0f);

    const juce::StringArray items { "HOLD", "VARIABLE", "LINEAR", "SINC-8" };
    ASSERT_EQ (probe.reconstructionModeBox().getNumItems(), items.size());
    for (int i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ (probe.reconstructionModeBox().getItemText (i), items[i]);
        EXPECT_EQ (probe.reconstructionModeBox().getItemId (i), i + 1);
    }
}

TEST_F (EditorPageTest, ADoubleClickSetsEveryKnobsParameterBackToItsDefault)
{
    for (const auto& k : SubComponentProbe::knobs())
    {
        auto& param = parameter (k.parameterId);
        // Each parameter is moved to the far side of its default: above 0.5 goes to 0.125,
        // otherwise to 0.875. A default of exactly 0.5 therefore goes to 0.875, so the value
        // always differs from the default.
        const float away = param.getDefaultValue() > 0.5f ? 0.125f : 0.875f;
        param.setValueNotifyingHost (away);
        // This holds only if the knob already shows the parameter's normalised value, so the
        // double-click starts from a synced knob.
        ASSERT_FLOAT_EQ ((float) probe.knob (k.member).getValue(), away) << k.parameterId;

        doubleClick (probe.knob (k.member));

        EXPECT_FLOAT_EQ (param.getValue(), param.getDefaultValue()) << k.parameterId;
    }
}

TEST_F (EditorPageTest, KnobsShowTheirParametersTextExceptTheTwoShelfKnobs)
{
    for (const auto& k : SubComponentProbe::knobs())
    {
        auto& knob = probe.knob (k.member);
        // The hiss and low knobs are bipolar with no text box. Every other knob has a text box
        // above it, showing the parameter's own text.
        const bool shelf = juce::String (k.parameterId) == "hiss" || juce::String (k.parameterId) == "low";

        EXPECT_EQ (knob.isBipolar, shelf) << k.parameterId;
        EXPECT_EQ (knob.getTextBoxPosition(), shelf ? juce::Slider::NoTextBox : juce::Slider::TextBoxAbove) << k.parameterId;
        if (! shelf)
        {
            EXPECT_EQ (knob.getTextFromValue (knob.getValue()), parameter (k.parameterId).getCurrentValueAsText())
                << k.parameterId;
        }
    }
}

TEST_F (EditorPageTest, AClickOnEverySwitchTurnsItsParameterOnAndOff)
{
    for (const auto& s : SubComponentProbe::switches())
    {
        auto& param = parameter (s.parameterId);
        auto& button = probe.switchButton (s.member);
        param.setValueNotifyingHost (0.0f);
        button.setVisible (true); // the quantiser switches may be hidden; a click is a click anyway

        click (button);
        // A click must write the full normalised value of 1, not just flip the button.
        EXPECT_EQ (param.getValue(), 1.0f) << s.parameterId;
        EXPECT_TRUE (button.getToggleState()) << s.parameterId;

        click (button);
        EXPECT_EQ (param.getValue(), 0.0f) << s.parameterId;
    }
}

TEST_F (EditorPageTest, TheVersionCaptionNamesTheProductVersion)
{
    auto& label = probe.versionLabel();
    EXPECT_EQ (label.getText(), "VERSION 2.0.3");
    // The caption's right edge is 294 + 300 = 594, which leaves 8 pixels to the 602-wide page
    // edge.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (294, 436, 300, 36));
    EXPECT_EQ (label.getJustificationType(), juce::Justification::centredRight);
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0xff888888));
}

TEST_F (EditorPageTest, CaptionsAreCentredUnderTheirControlsAtTwiceTheirWidth)
{
    struct Caption
    {
        const char* text;
        juce::Rectangle<int> bounds;
    };
    // Captions are 176 or 88 wide and centred on their control, so a control centred at x 64 gives
    // a VOLUME caption at 64 − 88 = −24, running past the page's left edge. BIT and BIAS share
    // bounds because only one of the two is shown at a time.
    const Caption expected[] = {
        { "VOLUME", { -24, 168, 176, 33 } },
        { "SR", { 64, 168, 176, 33 } },
        { "QUALITY", { 152, 168, 176, 33 } },
        { "BIT", { 328, 168, 176, 33 } },
        { "BIT SCALE", { 240, 168, 176, 33 } },
        { "BIAS", { 328, 168, 176, 33 } },
        { "HIGH", { 252, 291, 88, 13 } },
        { "LOW", { 252, 339, 88, 13 } },
        { "MODE", { -14, 339, 156, 10 } },
        { "FILTER", { 69, 339, 156, 10 } },
        { "JITTER", { 142, 328, 176, 33 } },
        { "DRIVE", { 274, 328, 176, 33 } },
        { "VOLUME", { 362, 328, 176, 33 } },
        { "DRY / WET", { 450, 328, 176, 33 } },
    };

    // Order matters: the probe's captions are compared with the expected entries by index.
    const auto captions = probe.captions();
    ASSERT_EQ (captions.size(), (int) std::size (expected));

    for (int i = 0; i < captions.size(); ++i)
    {
        EXPECT_EQ (captions[i]->getText(), expected[i].text);
        EXPECT_EQ (captions[i]->getBounds(), expected[i].bounds) << expected[i].text;
        EXPECT_EQ (captions[i]->getJustificationType(), juce::Justification::centred) << expected[i].text;
    }

    // Indices 3 and 5 must be the very labels that the quantiser switching hides and shows.
    EXPECT_EQ (&probe.bitsCaption(), captions[3]);
    EXPECT_EQ (&probe.biasCaption(), captions[5]);
}

// The page as drawn, written to a PNG for a look by eye, with a few probes of the design's colours.
TEST_F (EditorPageTest, DrawsTheDesign)
{
    // The message loop runs first so timer-driven state is on the page before it is drawn.
    pumpMessagesFor (60);
    const auto image = EditorRendering::render (*editor);
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zylkrin-editor-page.png");
    // FileOutputStream writes onto the end of an existing file, so the old PNG is deleted first.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
    ASSERT_EQ (image.getWidth(), 602);
    ASSERT_EQ (image.getHeight(), 472);

    // Each colour channel may be off by up to 3 and alpha is ignored, which allows for blending in
    // the rendered pixels.
    const auto near = [&] (int x, int y, juce::uint32 argb) {
        const auto pixel = image.getPixelAt (x, y);
        const auto wanted = juce::Colour (argb);
        return std::abs (pixel.getRed() - wanted.getRed()) <= 3 && std::abs (pixel.getGreen() - wanted.getGreen()) <= 3
               && std::abs (pixel.getBlue() - wanted.getBlue()) <= 3;
    };

    EXPECT_TRUE (near (6, 200, 0xff0078ad)) << "the blue ground";
    EXPECT_TRUE (near (2, 18, 0xff182023)) << "the top band";
    EXPECT_TRUE (near (380, 48, 0xff182023)) << "the recording panel";
    EXPECT_TRUE (near (294, 58, 0xff7a8c96)) << "Mu-LAW, off";
    EXPECT_TRUE (near (560, 399, 0xff232323)) << "the gap between the output meter's two bars";
}

// Whatever faces were found before the editor opened, its text comes from the embedded Roboto faces.
TEST_F (EditorPageTest, ResolvesItsFontsThroughItsOwnLookAndFeelWhateverWasCachedBefore)
{
    // The editor is closed and the cache cleared, so systemFace is resolved with no editor and no
    // cached faces.
    editor.reset();
    juce::Typeface::clearTypefaceCache();
    const auto systemFace = juce::Font ("Arial Black", 17.0f, juce::Font::plain).getTypefacePtr();

    const auto reopened = openEditor();
    const auto face = juce::Font ("Arial Black", 17.0f, juce::Font::plain).getTypefacePtr();

    // The same request now returns a different face: opening the editor alone changed how fonts
    // resolve.
    EXPECT_NE (face, systemFace);
    EXPECT_EQ (face->getName(), "Roboto");
    EXPECT_EQ (face->getStyle(), "Black");
}
