// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/SystemFontFallback.h"

#include <juce_graphics/juce_graphics.h>

#include <map>

// An embedded face that draws the characters it has no glyph for with a face of the system that has
// one (SystemFontFallback), so that names in any script show as text rather than empty boxes. Text
// the embedded face covers is measured and drawn by that face alone, exactly as without the fallback.
// The stand-in glyphs are scaled to the embedded face's em size and share its baseline.
class ZylFallbackTypeface : public juce::Typeface
{
public:
    // The data is an embedded font file that lives as long as the process.
    ZylFallbackTypeface (const void* faceData, size_t faceDataSize);
    ~ZylFallbackTypeface() override;

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform,
                                           float fontHeight) override;
    bool isHinted() const override;

private:
    // A glyph number carries the slot of its face above the bits of the face's own glyph number
    // (the framework's faces number their glyphs by character, which needs 21 bits).
    static constexpr int glyphBits = 21;

    struct Slot
    {
        juce::Typeface::Ptr typeface;
        float scale = 1.0f; // from the stand-in's heights to the embedded face's
    };

    ZylFallbackTypeface (const void* faceData, size_t faceDataSize, juce::Typeface::Ptr embeddedFace);

    int slotFor (juce::juce_wchar character);
    int addSlot (const SystemFontFallback::Face& face);
    Slot slotOfGlyph (int glyphNumber, int& faceGlyph);
    void addRun (int slot, const juce::String& run, juce::Array<int>& glyphs, juce::Array<float>& xOffsets);

    const void* const faceData;
    const size_t faceDataSize;
    juce::SharedResourcePointer<SystemFontFallback> fallback;
    juce::Typeface::Ptr embedded;
    float embeddedEmInHeights;

    juce::CriticalSection lock;
    juce::Array<Slot> slots; // slot 0 is the embedded face
    std::map<const SystemFontFallback::Face*, int> slotOfFace;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZylFallbackTypeface)
};
