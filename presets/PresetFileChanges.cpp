// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/PresetFileChanges.h"

#include "processor/PresetFileFormat.h"
#include "processor/ZylConstants.h"

bool PresetFileChanges::isExistingFile (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}

bool PresetFileChanges::isAcceptableName (const juce::String& name)
{
    return name.isNotEmpty() && ! name.containsAnyOf ("/\\") && ! name.contains ("..");
}

juce::File PresetFileChanges::renamePreset (const juce::File& presetFile, const juce::String& typedName)
{
    const auto name = typedName.trim();

    if (! isAcceptableName (name) || ! isExistingFile (presetFile.getFullPathName()))
        return {};

    const auto target = presetFile.getSiblingFile (name + presetFile.getFileExtension());

    // The framework's move deletes an existing target first. On a file system that ignores letter
    // case the "existing" target may be the preset itself, so any existing target refuses the rename.
    if (target.exists() || target.isSymbolicLink())
        return {};

    return presetFile.moveFileTo (target) ? target : juce::File();
}

std::vector<PresetFileChanges::Attribute> PresetFileChanges::editedAttributes (const FieldEdit& author,
                                                                               const FieldEdit& soundbank,
                                                                               const FieldEdit& tags,
                                                                               const FieldEdit& description)
{
    std::vector<Attribute> attributes;

    if (author.changed)
        attributes.emplace_back (AuthorXmlName, author.text.trim());
    if (soundbank.changed)
        attributes.emplace_back (SoundbankXmlName, soundbank.text.trim());
    if (tags.changed)
        attributes.emplace_back (TagsXmlName, normaliseTags (tags.text));
    if (description.changed)
        attributes.emplace_back (DescriptionXmlName, description.text);

    return attributes;
}

bool PresetFileChanges::writeAttributes (const juce::File& presetFile, const std::vector<Attribute>& attributes)
{
    const auto element = PresetFileFormat::readFile (presetFile);

    if (element == nullptr)
        return false;

    for (const auto& [name, value] : attributes)
        element->setAttribute (name, value);

    return PresetFileFormat::writeFile (*element, presetFile);
}

juce::String PresetFileChanges::normaliseTags (const juce::String& typedTags)
{
    const auto separated = typedTags.replace (",", " ").replace (";", " ").trim();

    if (separated.isEmpty())
        return {};

    juce::StringArray pieces;
    pieces.addTokens (separated, " ", {});
    pieces.trim();
    pieces.removeDuplicates (true);
    pieces.removeEmptyStrings();
    return pieces.joinIntoString (" ");
}
