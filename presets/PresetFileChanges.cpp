// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/PresetFileChanges.h"

#include "filesystem/AtomicFileWriter.h"
#include "filesystem/LinkedFile.h"
#include "processor/PresetFileFormat.h"
#include "processor/ZylConstants.h"

#include <climits>

#include <unistd.h>

bool PresetFileChanges::isExistingFile (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}

juce::String PresetFileChanges::whyNameIsRefused (const juce::File& presetFile, const juce::String& typedName)
{
    const auto name = typedName.trim();

    if (! isExistingFile (presetFile.getFullPathName()))
        return "the preset file no longer exists";

    if (name.isEmpty())
        return "a preset needs a name";

    // Only what would leave the folder is refused; dots elsewhere in a name are harmless.
    if (name == "." || name == ".." || name.containsAnyOf ("/\\"))
        return "a name cannot be \".\" or \"..\" or hold \"/\" or \"\\\"";

    // Said before the file system is asked, which would only answer that the move failed.
    if (exceedsNameLimit (presetFile.getParentDirectory(), name + presetFile.getFileExtension()))
        return "the name is longer than the file system allows";

    // The framework's move deletes an existing target first. On a file system that ignores letter
    // case the "existing" target may be the preset itself, so any existing target refuses the rename.
    const auto target = presetFile.getSiblingFile (name + presetFile.getFileExtension());

    if (target.exists() || LinkedFile::isLink (target))
        return "a file of that name exists";

    return {};
}

bool PresetFileChanges::exceedsNameLimit (const juce::File& folder, const juce::String& fileName)
{
    // The limit counts the bytes of the name's UTF-8 form: 255 on the usual file systems, so 86 letters
    // of a CJK script already pass it.
    const auto folderLimit = pathconf (folder.getFullPathName().toRawUTF8(), _PC_NAME_MAX);
    const auto limit = folderLimit > 0 ? (size_t) folderLimit : (size_t) NAME_MAX;
    return fileName.getNumBytesAsUTF8() > limit;
}

juce::File PresetFileChanges::renamePreset (const juce::File& presetFile, const juce::String& typedName)
{
    if (whyNameIsRefused (presetFile, typedName).isNotEmpty())
        return {};

    const auto target = presetFile.getSiblingFile (typedName.trim() + presetFile.getFileExtension());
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

juce::String PresetFileChanges::whyNotRead (const juce::File& presetFile)
{
    if (! isExistingFile (presetFile.getFullPathName()))
        return "it no longer exists";

    if (! presetFile.hasReadAccess())
        return "it may not be read";

    if (! PresetFileFormat::isPreset (PresetFileFormat::readFile (presetFile).get()))
        return "it is not a preset file";

    return {};
}

juce::String PresetFileChanges::whyNotWritten (const juce::File& presetFile)
{
    if (! isExistingFile (presetFile.getFullPathName()))
        return "it no longer exists";

    if (! AtomicFileWriter::mayReplace (presetFile))
        return "it is read-only";

    if (! LinkedFile::endOfLinks (presetFile))
        return "it links to a file whose name is not UTF-8";

    if (PresetFileFormat::readFile (presetFile) == nullptr)
        return "it is not a preset file";

    return "it could not be written";
}

bool PresetFileChanges::writeAttributes (const juce::File& presetFile, const std::vector<Attribute>& attributes)
{
    // The file is replaced through a temporary one, which a folder the user may write to allows
    // even for a file marked read-only: the mark is the user's word that it stays as it is.
    if (! AtomicFileWriter::mayReplace (presetFile))
        return false;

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
