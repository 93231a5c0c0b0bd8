// The measurer's insides: its caches, the per-character choice of a typeface along a chain,
// and the steps of text shaping that are worth checking on their own.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fonts/ShapedText.h"
#include "fonts/TextCache.h"
#include "layout/Measurer.h"

namespace nolvar::fonts {

class JuceMeasurer;

// The fonts of one installed-family chain, loaded lazily and in chain order, for one shaping
// call.
struct ChainFonts {
    FontSpec base;
    std::vector<std::string> chain;
    JuceMeasurer* measurer = nullptr;
    std::vector<juce::Font> fonts;
    std::vector<juce::Typeface::Ptr> typefaces;

    const juce::Font& fontAt(std::size_t i);
};

// The index of the chain entry that draws the code point: the first whose typeface has a glyph
// for it (or, below 256, for U+F000 + it, as symbol fonts keep them); 0 when none has.
std::size_t typefaceForChar(ChainFonts& fonts, std::uint32_t codePoint);

// Code points that take the typeface of the character before them and never start a piece.
bool isClusterExtender(std::uint32_t codePoint);

// The measurer's five caches. The per-font maps are emptied whole when they hold their cap at the
// moment a new entry is to go in (a document uses few fonts); the per-text ones forget gradually
// and hold two generations, enough for the distinct words of a long document.
struct MeasureCaches {
    static constexpr std::size_t kCap = 20000;
    static constexpr std::size_t kWidthsGeneration = 1u << 16;
    static constexpr std::size_t kShapesGeneration = 1u << 13;

    std::unordered_map<std::string, std::vector<std::string>> chains; // requested family as given
    std::unordered_map<std::string, juce::Font> fonts;                // fontKey of normalised spec
    std::unordered_map<std::string, layout::FontMetrics> metrics;     // fontKey of normalised spec
    TextCache<double> widths{kWidthsGeneration}; // requested family and the format's numbers, text as given
    TextCache<std::shared_ptr<const ShapedText>> shapes{kShapesGeneration}; // the whole spec, text as shaped
};

} // namespace nolvar::fonts

namespace nolvar::fonts::detail {

// Where the piece that starts at `start` ends (exclusive): the whole rest when it takes at most
// 1024 UTF-16 units; otherwise right after a space in the last quarter of the 1024 units, else
// at the last cluster boundary (never before an extender, never after U+200D), else at the
// 1024-unit mark.
std::size_t pieceEnd(std::u32string_view points, std::size_t start);

} // namespace nolvar::fonts::detail
