// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ZylFallbackTypeface.h"

namespace
{
// Controls and the like draw nothing; they stay with the embedded face whatever it holds.
bool isControlCharacter (juce::juce_wchar character)
{
    // This covers the C0 controls below 0x20, and DEL together with the C1 controls from 0x7f up
    // to 0x9f.
    return character < 0x20 || (character >= 0x7f && character < 0xa0);
}
} // namespace

ZylFallbackTypeface::ZylFallbackTypeface (const void* data, size_t dataSize)
    : ZylFallbackTypeface (data, dataSize, juce::Typeface::createSystemTypefaceFor (data, dataSize))
{
}

ZylFallbackTypeface::ZylFallbackTypeface (const void* data, size_t dataSize, juce::Typeface::Ptr embeddedFace)
    : juce::Typeface (embeddedFace->getName(), embeddedFace->getStyle()),
      faceData (data),
      faceDataSize (dataSize),
      embedded (std::move (embeddedFace)),
      embeddedEmInHeights (fallback->emInHeightsOf (data, dataSize))
{
    // Slot 0 is filled before any lookup, so a 0 from slotFor always names the embedded face.
    slots.add ({ embedded, 1.0f });
}

ZylFallbackTypeface::~ZylFallbackTypeface() = default;

float ZylFallbackTypeface::getAscent() const { return embedded->getAscent(); }

float ZylFallbackTypeface::getDescent() const { return embedded->getDescent(); }

float ZylFallbackTypeface::getHeightToPointsFactor() const { return embedded->getHeightToPointsFactor(); }

bool ZylFallbackTypeface::isHinted() const { return embedded->isHinted(); }

float ZylFallbackTypeface::getStringWidth (const juce::String& text)
{
    juce::Array<int> glyphs;
    juce::Array<float> xOffsets;
    getGlyphPositions (text, glyphs, xOffsets);
    // The last offset is the right edge of the last glyph; empty text leaves only the starting 0.
    return xOffsets.getLast();
}

int ZylFallbackTypeface::slotFor (juce::juce_wchar character)
{
    // The embedded font data is checked first, so a character it covers never starts a search of
    // the system's faces.
    if (isControlCharacter (character) || fallback->hasGlyph (faceData, faceDataSize, character))
        return 0;

    const auto* face = fallback->faceFor (character);

    // With no face of the system for it, the character keeps the embedded face's placeholder box,
    // and the text around it stays as it is.
    return face != nullptr ? addSlot (*face) : 0;
}

int ZylFallbackTypeface::addSlot (const SystemFontFallback::Face& face)
{
    const juce::ScopedLock scope (lock);
    const auto known = slotOfFace.find (&face);

    if (known != slotOfFace.end())
        return known->second;

    // A stand-in's em square is drawn as large as the embedded face's, whatever their proportions.
    slots.add ({ face.typeface, embeddedEmInHeights / face.emInHeights });
    return slotOfFace[&face] = slots.size() - 1;
}

ZylFallbackTypeface::Slot ZylFallbackTypeface::slotOfGlyph (int glyphNumber, int& faceGlyph)
{
    const juce::ScopedLock scope (lock);
    // For example, glyph (2 << 21) | 0x65 is face glyph 0x65 of slot 2: the low 21 bits hold the
    // face's glyph and the bits above hold the slot.
    faceGlyph = glyphNumber & ((1 << glyphBits) - 1);
    // An index past the slots yields juce::Array's default Slot with a null typeface, which both
    // callers check.
    return slots[glyphNumber >> glyphBits];
}

// Runs of characters that one face draws are measured by that face in one go, so that its own
// kerning applies within the run.
void ZylFallbackTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs,
                                             juce::Array<float>& xOffsets)
{
    xOffsets.add (0.0f);
    auto runStart = text.getCharPointer();
    int runSlot = 0;

    for (auto position = text.getCharPointer(); ! position.isEmpty(); ++position)
    {
        const auto slot = slotFor (*position);

        // A run ends where the slot changes, except at the first character. So "ab", then a
        // character from slot 1, then "c" gives three runs.
        if (slot != runSlot && position != runStart)
        {
            addRun (runSlot, juce::String (runStart, position), glyphs, xOffsets);
            runStart = position;
        }

        runSlot = slot;
    }

    if (! runStart.isEmpty())
        addRun (runSlot, juce::String (runStart), glyphs, xOffsets);
}

void ZylFallbackTypeface::addRun (int slotNumber, const juce::String& run, juce::Array<int>& glyphs,
                                  juce::Array<float>& xOffsets)
{
    Slot slot;
    {
        const juce::ScopedLock scope (lock);
        // The slot is copied under the lock, so the face is called without holding it.
        slot = slots[slotNumber];
    }

    juce::Array<int> runGlyphs;
    juce::Array<float> runOffsets;
    slot.typeface->getGlyphPositions (run, runGlyphs, runOffsets);

    const auto start = xOffsets.getLast();

    for (int i = 0; i < runGlyphs.size(); ++i)
    {
        glyphs.add ((slotNumber << glyphBits) | (runGlyphs[i] & ((1 << glyphBits) - 1)));
        // A face's offsets start at 0 and number one more than its glyphs, so entry i + 1 is the
        // right edge of glyph i, scaled and shifted to where the run began.
        xOffsets.add (start + runOffsets[i + 1] * slot.scale);
    }
}

bool ZylFallbackTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    int faceGlyph = 0;
    const auto slot = slotOfGlyph (glyphNumber, faceGlyph);

    if (slot.typeface == nullptr || ! slot.typeface->getOutlineForGlyph (faceGlyph, path))
        return false;

    path.applyTransform (juce::AffineTransform::scale (slot.scale));
    return true;
}

juce::EdgeTable* ZylFallbackTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform,
                                                            float fontHeight)
{
    int faceGlyph = 0;
    const auto slot = slotOfGlyph (glyphNumber, faceGlyph);

    if (slot.typeface == nullptr)
        return nullptr;

    // The slot's scale applies before the caller's transform, and the height passed on is scaled
    // to match.
    return slot.typeface->getEdgeTableForGlyph (faceGlyph, juce::AffineTransform::scale (slot.scale).followedBy (transform),
                                                fontHeight * slot.scale);
}
