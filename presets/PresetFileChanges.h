// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

// The file side of the browser's SAVE: renaming a preset file and writing its metadata attributes.
// Neither ever deletes or overwrites another file.
class PresetFileChanges
{
public:
    using Attribute = std::pair<juce::String, juce::String>;

    struct FieldEdit
    {
        bool changed = false;
        juce::String text;
    };

    // Why the preset file cannot take the typed name (trimmed), in a few words for the user, or an
    // empty text when it can: the file is missing, the name is empty, is "." or "..", holds "/" or
    // "\\", is longer (with the extension) than the folder's file system allows a name to be, or names
    // a file that exists (on a file system that ignores letter case also the preset itself in other
    // letters). Odd but harmless names, such as "Soft Pad 10 v2...", are fine.
    static juce::String whyNameIsRefused (const juce::File& presetFile, const juce::String& typedName);

    // Renames the preset file to the typed name (trimmed) in its own folder, keeping its extension.
    // Returns the renamed file, or File() when nothing was renamed: the name is refused (see
    // whyNameIsRefused) or the move fails.
    static juce::File renamePreset (const juce::File& presetFile, const juce::String& typedName);

    // The attributes that SAVE writes for the edited fields, in the order author, soundbank, tags,
    // description: author and soundbank trimmed, tags normalised, the description as typed.
    static std::vector<Attribute> editedAttributes (const FieldEdit& author, const FieldEdit& soundbank,
                                                    const FieldEdit& tags, const FieldEdit& description);

    // Sets the attributes on the file's document element and writes the file back in the preset text
    // form, also when there are none. A file that yields no element, or that is marked read-only, is
    // left alone (returns false), as is one that cannot be written or that links to a file whose
    // name is not UTF-8.
    static bool writeAttributes (const juce::File& presetFile, const std::vector<Attribute>& attributes);

    // Why the preset file cannot be loaded, in a few words for the user, or an empty text when it
    // can: it is gone, may not be read, or holds no preset.
    static juce::String whyNotRead (const juce::File& presetFile);

    // Why writeAttributes left this file alone, in a few words for the user.
    static juce::String whyNotWritten (const juce::File& presetFile);

    // Commas and semicolons separate like blanks; repeats (ignoring case) and empty pieces go, and the
    // tags are joined by single blanks.
    static juce::String normaliseTags (const juce::String& typedTags);

    // The file name is longer, in bytes of UTF-8, than the folder's file system allows a name to be.
    static bool exceedsNameLimit (const juce::File& folder, const juce::String& fileName);

    // The path names an existing file that is not a folder.
    static bool isExistingFile (const juce::String& path);
};
