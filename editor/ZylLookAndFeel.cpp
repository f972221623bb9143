// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ZylLookAndFeel.h"

#include "editor/ZylFallbackTypeface.h"

#include "BinaryData.h"

ZylLookAndFeel::ZylLookAndFeel()
{
    setColour (juce::Label::textColourId, juce::Colour (0xffaaaaaa));
    setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff454545));
    setColour (juce::ComboBox::textColourId, juce::Colour (0xffaaaaaa));
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff454545));
}

ZylLookAndFeel::~ZylLookAndFeel() = default;

// Every font asked for while this look and feel is the default comes through here. The framework's
// typeface cache keeps what it gets, so the embedded data is parsed once per font it meets. Characters
// that Roboto lacks (Japanese, Chinese, emoji in preset and folder names) come from a face of the
// system that has them, so every text of the plug-in shows them without a font choice of its own.
juce::Typeface::Ptr ZylLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (font.getTypefaceName() == "Arial Black")
        return new ZylFallbackTypeface (BinaryData::RobotoBlack_ttf, (size_t) BinaryData::RobotoBlack_ttfSize);

    return new ZylFallbackTypeface (BinaryData::RobotoMedium_ttf, (size_t) BinaryData::RobotoMedium_ttfSize);
}

juce::CaretComponent* ZylLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    return createCaretInColour (keyFocusOwner, juce::Colours::white);
}

juce::Font ZylLookAndFeel::getPopupMenuFont()
{
    return juce::Font ("Verdana", 16.0f, juce::Font::plain).withTypefaceStyle ("Bold");
}

// One font for every label, captions and value boxes alike, whatever font a label was given.
juce::Font ZylLookAndFeel::getLabelFont (juce::Label&)
{
    return juce::Font ("Arial Black", 15.0f, juce::Font::plain).withTypefaceStyle ("Bold");
}

juce::Label* ZylLookAndFeel::createSliderTextBox (juce::Slider&)
{
    auto* label = new juce::Label();
    label->setColour (juce::Label::textColourId, juce::Colour (0xff636363));
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setJustificationType (juce::Justification::centred);

    // The value being typed stays where the value was shown.
    label->onEditorShow = [label] {
        if (auto* editor = label->getCurrentTextEditor())
            editor->setJustification (juce::Justification::centred);
    };

    return label;
}

void ZylLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header,
                                            const juce::String& columnName, int, int width, int height, bool, bool,
                                            int columnFlags)
{
    g.fillAll (header.findColour (juce::TableHeaderComponent::highlightColourId));

    const auto textArea = drawSortArrow (g, width, height, columnFlags, juce::Colour (0x99000000));

    g.setColour (header.findColour (juce::TableHeaderComponent::textColourId));
    g.setFont (juce::Font ("dejavubold", (float) height * 0.5f, juce::Font::bold));
    g.drawFittedText (columnName, textArea, juce::Justification::centredLeft, 1);
}

juce::Colour ZylLookAndFeel::getActualTextColour (juce::Component&)
{
    return juce::Colour (0xffcccccc);
}
