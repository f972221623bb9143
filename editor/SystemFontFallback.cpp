// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/SystemFontFallback.h"

#include <ft2build.h>
#include FT_FREETYPE_H

// fcfreetype.h builds on the declarations of fontconfig.h and FreeType's.
#include <fontconfig/fontconfig.h>

#include <fontconfig/fcfreetype.h>

namespace
{
// One face opened through FreeType for reading its character map and proportions.
class FreeTypeFace
{
public:
    FreeTypeFace (const void* data, size_t size)
    {
        if (FT_Init_FreeType (&library) == 0
            && FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data), (FT_Long) size, 0, &face) != 0)
            face = nullptr;
    }

    ~FreeTypeFace()
    {
        if (face != nullptr)
            FT_Done_Face (face);

        if (library != nullptr)
            FT_Done_FreeType (library);
    }

    bool isOpen() const { return face != nullptr && face->units_per_EM > 0 && face->ascender > face->descender; }

    // The framework's font height is the distance from the ascender to the descender.
    float emInHeights() const { return (float) face->units_per_EM / (float) (face->ascender - face->descender); }

    FcCharSet* characters() const { return FcFreeTypeCharSet (face, nullptr); }

private:
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    JUCE_DECLARE_NON_COPYABLE (FreeTypeFace)
};

struct PatternDeleter
{
    void operator() (FcPattern* pattern) const { FcPatternDestroy (pattern); }
};

struct FontSetDeleter
{
    void operator() (FcFontSet* set) const { FcFontSetDestroy (set); }
};

struct CharSetDeleter
{
    void operator() (FcCharSet* set) const { FcCharSetDestroy (set); }
};

using CharSetPtr = std::unique_ptr<FcCharSet, CharSetDeleter>;

// What fontconfig offers for the character, best first, as a desktop program would ask for it.
std::unique_ptr<FcFontSet, FontSetDeleter> candidatesFor (FcConfig* configuration, juce::juce_wchar character)
{
    std::unique_ptr<FcPattern, PatternDeleter> pattern (FcPatternCreate());
    const CharSetPtr wanted (FcCharSetCreate());

    if (pattern == nullptr || wanted == nullptr)
        return {};

    FcCharSetAddChar (wanted.get(), (FcChar32) character);
    FcPatternAddCharSet (pattern.get(), FC_CHARSET, wanted.get());
    FcPatternAddString (pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*> ("sans-serif"));
    FcPatternAddBool (pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute (configuration, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute (pattern.get());

    FcResult result = FcResultNoMatch;
    return std::unique_ptr<FcFontSet, FontSetDeleter> (
        FcFontSort (configuration, pattern.get(), FcTrue, nullptr, &result));
}

// The framework draws outlines only, and reads the first face of a font file: colour (bitmap) faces
// and later faces of a collection cannot stand in.
juce::String drawableFileOf (FcPattern* font, juce::juce_wchar character)
{
    FcCharSet* characters = nullptr;
    FcBool colour = FcFalse, scalable = FcFalse;
    int index = 0;
    FcChar8* file = nullptr;

    if (FcPatternGetCharSet (font, FC_CHARSET, 0, &characters) != FcResultMatch
        || ! FcCharSetHasChar (characters, (FcChar32) character)
        || (FcPatternGetBool (font, FC_COLOR, 0, &colour) == FcResultMatch && colour)
        || (FcPatternGetBool (font, FC_SCALABLE, 0, &scalable) == FcResultMatch && ! scalable)
        || (FcPatternGetInteger (font, FC_INDEX, 0, &index) == FcResultMatch && index != 0)
        || FcPatternGetString (font, FC_FILE, 0, &file) != FcResultMatch)
        return {};

    return juce::String::fromUTF8 (reinterpret_cast<const char*> (file));
}
} // namespace

// The user's fontconfig set-up, read into a configuration of our own rather than the process-wide
// one: a plug-in shares its process with the host, and this way it neither changes the host's
// configuration nor leaves one behind when it goes.
struct SystemFontFallback::Configuration
{
    Configuration() : fontconfig (FcInitLoadConfigAndFonts()) {}

    ~Configuration()
    {
        if (fontconfig != nullptr)
            FcConfigDestroy (fontconfig);
    }

    FcConfig* const fontconfig;

    JUCE_DECLARE_NON_COPYABLE (Configuration)
};

struct SystemFontFallback::Coverage
{
    CharSetPtr characters;
    float emInHeights = 1.0f;
};

struct SystemFontFallback::LoadedFace
{
    Face face;
    CharSetPtr characters;
    juce::String path;
};

SystemFontFallback::SystemFontFallback() = default;

SystemFontFallback::~SystemFontFallback() = default;

SystemFontFallback::Coverage& SystemFontFallback::coverageOf (const void* faceData, size_t faceDataSize)
{
    auto& coverage = embeddedCoverage[faceData];

    if (coverage == nullptr)
    {
        coverage = std::make_unique<Coverage>();
        const FreeTypeFace face (faceData, faceDataSize);

        if (face.isOpen())
        {
            coverage->characters.reset (face.characters());
            coverage->emInHeights = face.emInHeights();
        }
    }

    return *coverage;
}

float SystemFontFallback::emInHeightsOf (const void* faceData, size_t faceDataSize)
{
    const juce::ScopedLock scope (lock);
    return coverageOf (faceData, faceDataSize).emInHeights;
}

bool SystemFontFallback::hasGlyph (const void* faceData, size_t faceDataSize, juce::juce_wchar character)
{
    const juce::ScopedLock scope (lock);
    const auto& coverage = coverageOf (faceData, faceDataSize);

    // Without a character map to ask, the face keeps every character, as it did before any fallback.
    return coverage.characters == nullptr || FcCharSetHasChar (coverage.characters.get(), (FcChar32) character);
}

const SystemFontFallback::Face* SystemFontFallback::faceFor (juce::juce_wchar character)
{
    const juce::ScopedLock scope (lock);
    const auto known = faceByCharacter.find (character);

    if (known != faceByCharacter.end())
        return known->second;

    return faceByCharacter[character] = findFace (character);
}

const SystemFontFallback::Face* SystemFontFallback::findFace (juce::juce_wchar character)
{
    // A face already loaded keeps a name in one face where it can, and spares asking fontconfig for
    // every character of a script.
    if (const auto* loaded = loadedFaceWith (character))
        return loaded;

    if (configuration == nullptr)
        configuration = std::make_unique<Configuration>();

    if (configuration->fontconfig == nullptr)
        return nullptr;

    const auto candidates = candidatesFor (configuration->fontconfig, character);

    if (candidates == nullptr)
        return nullptr;

    for (int i = 0; i < candidates->nfont; ++i)
    {
        const auto path = drawableFileOf (candidates->fonts[i], character);

        if (path.isNotEmpty())
            if (const auto* face = loadFace (path, character))
                return face;
    }

    return nullptr;
}

const SystemFontFallback::Face* SystemFontFallback::loadedFaceWith (juce::juce_wchar character) const
{
    for (const auto& loaded : loadedFaces)
        if (loaded->face.typeface != nullptr && FcCharSetHasChar (loaded->characters.get(), (FcChar32) character))
            return &loaded->face;

    return nullptr;
}

const SystemFontFallback::Face* SystemFontFallback::loadFace (const juce::String& path, juce::juce_wchar character)
{
    for (const auto& loaded : loadedFaces)
        if (loaded->path == path)
            return nullptr; // loaded already, and without this character

    juce::MemoryBlock data;
    auto loaded = std::make_unique<LoadedFace>();
    loaded->path = path;

    if (juce::File (path).loadFileAsData (data))
    {
        const FreeTypeFace face (data.getData(), data.getSize());

        if (face.isOpen())
        {
            loaded->characters.reset (face.characters());
            loaded->face.emInHeights = face.emInHeights();
            loaded->face.typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
        }
    }

    // Kept even when unusable, so that the file is not read again for the next character.
    if (loaded->characters == nullptr || ! FcCharSetHasChar (loaded->characters.get(), (FcChar32) character))
        loaded->face.typeface = nullptr;

    loadedFaces.push_back (std::move (loaded));
    const auto& face = loadedFaces.back()->face;
    return face.typeface != nullptr ? &face : nullptr;
}
