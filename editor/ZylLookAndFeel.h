// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/ZylLookAndFeelBase.h"

// The editor's look and feel. Installed as the process-wide default while an editor is open, it maps
// every font of the process onto the two embedded Roboto faces, so the plug-in looks the same whatever
// fonts the system has (only characters Roboto lacks come from the system's faces), and styles labels,
// menus, slider value boxes and table headers.
class ZylLookAndFeel : public ZylLookAndFeelBase
{
public:
    ZylLookAndFeel();
    ~ZylLookAndFeel() override;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getLabelFont (juce::Label&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent& header, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                                int columnFlags) override;

    juce::Colour getActualTextColour (juce::Component&) override;
};
