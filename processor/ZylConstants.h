// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// Names shared by the processor, the editor and the preset browser.
namespace
{
const juce::String presetFileNameExtension ("zylkrin");
const juce::String ZylDefaultFont ("default");
const juce::String AuthorXmlName ("author");
const juce::String SoundbankXmlName ("soundbank");
const juce::String TagsXmlName ("tags");
const juce::String DescriptionXmlName ("description");
const juce::String browserScaleProperty ("BrowserScale");
} // namespace
