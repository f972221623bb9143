// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <memory>
#include <vector>

// The faces of the system that stand in for characters an embedded face has no glyph for: Japanese,
// Chinese, emoji and whatever else users name their presets in. fontconfig picks the face, as it does
// for the desktop's own programs. Faces are loaded once and shared by every typeface of the process
// (through juce::SharedResourcePointer); all operations may be called from any thread.
class SystemFontFallback
{
public:
    SystemFontFallback();
    ~SystemFontFallback();

    // A face as the framework draws it, with the size of its em square in the framework's font heights
    // (the framework scales every face to the height from its ascender to its descender, so the same
    // height gives faces of different proportions different em sizes).
    struct Face
    {
        juce::Typeface::Ptr typeface;
        float emInHeights = 1.0f;
    };

    // The em size of the face in the given font file data (an embedded face), and whether that face has
    // a glyph for the character.
    float emInHeightsOf (const void* faceData, size_t faceDataSize);
    bool hasGlyph (const void* faceData, size_t faceDataSize, juce::juce_wchar character);

    // A face of the system with a drawable glyph for the character; nothing when there is none.
    const Face* faceFor (juce::juce_wchar character);

private:
    struct Coverage;
    struct LoadedFace;
    struct Configuration;

    Coverage& coverageOf (const void* faceData, size_t faceDataSize);
    const Face* findFace (juce::juce_wchar character);
    const Face* loadedFaceWith (juce::juce_wchar character) const;
    const Face* loadFace (const juce::String& path, juce::juce_wchar character);

    juce::CriticalSection lock;
    std::unique_ptr<Configuration> configuration; // read when a character first needs a system face
    std::map<const void*, std::unique_ptr<Coverage>> embeddedCoverage;
    std::vector<std::unique_ptr<LoadedFace>> loadedFaces;
    std::map<juce::juce_wchar, const Face*> faceByCharacter;

    JUCE_DECLARE_NON_COPYABLE (SystemFontFallback)
};
