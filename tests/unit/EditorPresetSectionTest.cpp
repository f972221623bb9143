// SPDX-License-Identifier: GPL-3.0-or-later
// The preset section on the editor page: the toolbar over the whole page, where the bar and icons sit
// beside MIDI LEARN, clicks that still reach the controls, and undo of a gesture on a knob of the page.
#include "tests/unit/EditorRendering.h"
#include "tests/unit/EditorTestSupport.h"
#include "tests/unit/SubComponentProbe.h"

namespace
{
class EditorPresetSection : public EditorTest
{
protected:
    EditorPresetSection() : editor (openEditor()), probe (*editor) {}

    ToolbarComponent& toolbar()
    {
        return dynamic_cast<ToolbarComponent&> (*probe.page.getChildComponent (probe.page.getNumChildComponents() - 1));
    }

    std::unique_ptr<ZylAudioProcessorEditor> editor;
    SubComponentProbe probe;
};
} // namespace

TEST_F (EditorPresetSection, ToolbarIsTheTopmostChildOverTheWholePage)
{
    auto& bar = *toolbar().presetBar;
    EXPECT_EQ (toolbar().getBounds(), juce::Rectangle<int> (0, 0, 602, 472));
    EXPECT_EQ (probe.page.getLocalArea (&bar, bar.getLocalBounds()), juce::Rectangle<int> (14, 6, 272, 26));
    EXPECT_EQ (toolbar().redoIcon->getRight() + 12, probe.midiLearnButton().getX());
}

TEST_F (EditorPresetSection, ClicksBesideTheToolbarsChildrenReachThePageControls)
{
    // The first tick hides the bias knob that lies over the bits knob.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! probe.biasKnob().isVisible(); }));
    for (const auto& k : SubComponentProbe::knobs())
    {
        auto& knob = probe.knob (k.member);
        if (! knob.isVisible())
            continue;
        const auto centre = knob.getBounds().getCentre();
        auto* hit = probe.page.getComponentAt (centre);
        EXPECT_TRUE (hit == &knob || knob.isParentOf (hit)) << k.parameterId;
    }

    EXPECT_EQ (probe.page.getComponentAt (toolbar().undoIcon->getBounds().getCentre()), toolbar().undoIcon.get());
    EXPECT_TRUE (toolbar().presetBar->isParentOf (probe.page.getComponentAt (200, 19))
                 || probe.page.getComponentAt (200, 19) == toolbar().presetBar.get());
}

TEST_F (EditorPresetSection, BarShowsTheCurrentPresetsName)
{
    processor.setProgramNameInternal ("Shown On The Page");
    EXPECT_TRUE (pumpMessagesUntil ([&] { return toolbar().presetBar->getShownPresetName() == "Shown On The Page"; }));
}

TEST_F (EditorPresetSection, UndoIconUndoesAKnobGestureOnThePage)
{
    const auto drive = SubComponentProbe::knobs()[8];
    ASSERT_STREQ (drive.parameterId, "drive");
    auto& knob = probe.knob (drive.member);
    auto& undo = *toolbar().undoIcon;
    const float before = parameter ("drive").getValue();

    // A drag upwards from the knob's centre.
    const auto start = knob.getLocalBounds().getCentre().toFloat();
    const auto dragTo = [&] (float dy) {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), start.translated (0.0f, dy),
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &knob, &knob, now, start, now, 1, true);
    };
    knob.mouseDown (EditorRendering::mouseEvent (knob, start));
    knob.mouseDrag (dragTo (-20.0f));
    knob.mouseDrag (dragTo (-40.0f));
    knob.mouseUp (dragTo (-40.0f));
    ASSERT_GT (parameter ("drive").getValue(), before);

    undo.mouseDown (EditorRendering::mouseEvent (undo, { 5.0f, 5.0f }));
    undo.mouseUp (EditorRendering::mouseEvent (undo, { 5.0f, 5.0f }));
    EXPECT_FLOAT_EQ (parameter ("drive").getValue(), before);
    pumpMessagesFor (50); // the knob follows its parameter through the attachment, at once on this thread
    EXPECT_NEAR (knob.getValue(), knob.getMinimum() + before * (knob.getMaximum() - knob.getMinimum()), 1.0e-6);
}
