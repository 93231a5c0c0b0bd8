// The measurer's insides: its caches, the per-character choice of a typeface along a chain,
// and the steps of text shaping that are worth checking on their own.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <bit>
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
class ShapingTypeface;

// The fonts of one installed-family chain, loaded lazily and in chain order, for one shaping
// call.
struct ChainFonts {
    FontSpec base;
    const std::vector<std::string>* chain = nullptr; // borrowed for the call
    JuceMeasurer* measurer = nullptr;
    std::vector<juce::Font> fonts;
    std::vector<juce::Typeface::Ptr> typefaces;
    std::vector<ShapingTypeface*> shaping; // each typeface as a ShapingTypeface, or null

    const juce::Font& fontAt(std::size_t i);
};

// The index of the chain entry that draws the code point: the first whose typeface has a glyph
// for it (or, below 256, for U+F000 + it, as symbol fonts keep them); 0 when none has.
std::size_t typefaceForChar(ChainFonts& fonts, std::uint32_t codePoint);

// Code points that take the typeface of the character before them and never start a piece.
bool isClusterExtender(std::uint32_t codePoint);

// Whether `c` belongs to the cluster of `previous` (0: nothing before it): a mark, a joiner or a
// variation selector always; an emoji modifier (U+1F3FB to U+1F3FF) only after a pictograph it
// can modify, else it is a character of its own, drawn (or boxed) and kept in the text.
bool extendsCluster(std::uint32_t previous, std::uint32_t c);

// Whether shaping may tie `next` to `previous` standing right before it in another run, so the
// two are shaped together: where either is a mark, a joiner or the Arabic tatweel, or a
// character of a script that the shaper joins or builds into clusters (Arabic, Hebrew, the
// Indic scripts, Thai...). Not between characters of Latin, Greek or Cyrillic and those of no
// script of their own (digits, punctuation, spaces), which it only kerns: text of those alone
// is shaped run by run, as it always was.
bool reachesAcross(std::uint32_t previous, std::uint32_t next);

// The sides of `context` that some letter reaches across to from `text`: a side whose nearest
// character and the text's character beside it do not reach across is left out whole.
layout::TextContext reachingContext(std::u16string_view text, const layout::TextContext& context);

// A font as the measurer draws it, to the last bit of its em size: what the fonts and metrics
// maps are found by on the warm path, which then formats no fontKey string.
struct FaceKeyView {
    std::string_view family;
    double sizePx = 0;
    bool bold = false;
    bool italic = false;
};

struct FaceKey {
    std::string family;
    double sizePx = 0;
    bool bold = false;
    bool italic = false;

    explicit FaceKey(const FaceKeyView& v) : family(v.family), sizePx(v.sizePx), bold(v.bold), italic(v.italic) {}
    FaceKeyView view() const { return {family, sizePx, bold, italic}; }
};

struct FaceKeyHash {
    using is_transparent = void;
    std::size_t operator()(const FaceKeyView& k) const noexcept
    {
        std::size_t h = std::hash<std::string_view>{}(k.family);
        h ^= std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(k.sizePx)) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        return h ^ (k.bold ? 1u : 0u) ^ (k.italic ? 2u : 0u);
    }
    std::size_t operator()(const FaceKey& k) const noexcept { return (*this)(k.view()); }
};

struct FaceKeyEqual {
    using is_transparent = void;
    static bool same(const FaceKeyView& a, const FaceKeyView& b) noexcept
    {
        return std::bit_cast<std::uint64_t>(a.sizePx) == std::bit_cast<std::uint64_t>(b.sizePx) && a.bold == b.bold
            && a.italic == b.italic && a.family == b.family;
    }
    bool operator()(const FaceKey& a, const FaceKey& b) const noexcept { return same(a.view(), b.view()); }
    bool operator()(const FaceKeyView& a, const FaceKey& b) const noexcept { return same(a, b.view()); }
    bool operator()(const FaceKey& a, const FaceKeyView& b) const noexcept { return same(a.view(), b); }
};

// The chain a text of one `FontSpec` is shaped along (its installed family first, then the others
// of the requested family's chain), remembered for the last `FontSpec`: a document's lines come
// in long stretches of one font.
struct DrawingChain {
    bool valid = false;
    std::string family;
    std::string requested;
    std::vector<std::string> chain;
};

// A text shaped as one with the sides of its context that reach it (JuceMeasurer::shapeJoined),
// kept for the widths of its parts: each glyph's advance and the code point it stands for, in
// the order shaping gave them.
struct JoinedAdvances {
    std::vector<float> advances;
    std::vector<std::uint32_t> sources;

    // The width of the code points [from, to) among the others: their glyphs' advances summed in
    // that order and the letter spacing after each, as the text drawn alone in this context
    // (JuceMeasurer::shapeUncached) is as wide.
    double width(std::size_t from, std::size_t to, double letterSpacing) const;
};

// The measurer's five caches. The per-font maps are emptied whole when they hold their cap at the
// moment a new entry is to go in (a document uses few fonts); the per-text ones forget gradually
// and hold two generations, enough for the distinct words of a long document.
struct MeasureCaches {
    static constexpr std::size_t kCap = 20000;
    static constexpr std::size_t kWidthsGeneration = 1u << 16;
    static constexpr std::size_t kShapesGeneration = 1u << 13;
    static constexpr std::size_t kJoinedGeneration = 1u << 12;

    std::unordered_map<std::string, std::vector<std::string>> chains; // requested family as given
    std::unordered_map<std::string, juce::Font> fonts;                // fontKey of the normalised FontSpec
    std::unordered_map<std::string, layout::FontMetrics> metrics;     // fontKey of the normalised FontSpec
    // What the two maps above answered for an exact `FontSpec`; emptied with them. Sizes that print
    // alike in a fontKey share one font, so these only remember the answer, never make one.
    std::unordered_map<FaceKey, juce::Font, FaceKeyHash, FaceKeyEqual> fontsByFace;
    std::unordered_map<FaceKey, layout::FontMetrics, FaceKeyHash, FaceKeyEqual> metricsByFace;
    TextCache<double> widths{kWidthsGeneration}; // requested family and the format's numbers, text as given
    TextCache<std::shared_ptr<const ShapedText>> shapes{kShapesGeneration}; // the whole FontSpec, text as shaped
    // Texts shaped with the sides of their contexts, under the format's numbers and the joined
    // text with the context read around it (textWidthInContext), and the key being looked up.
    TextCache<JoinedAdvances> joined{kJoinedGeneration};
    std::u16string joinedKey;
    DrawingChain drawingChain; // follows `chains`: forgotten with it
    // The fonts loaded along drawingChain for the last size and style; forgotten with it.
    ChainFonts lastChainFonts;

    // Empties `chains` and what follows it.
    void forgetChains() {
        chains.clear();
        drawingChain = {};
        lastChainFonts = {};
    }
};

} // namespace nolvar::fonts

namespace nolvar::fonts::detail {

// Where the piece that starts at `start` ends (exclusive): the whole rest when it takes at most
// 1024 UTF-16 units; otherwise right after a space in the last quarter of the 1024 units, else
// at the last cluster boundary (never before an extender, never after U+200D), else at the
// 1024-unit mark.
std::size_t pieceEnd(std::u32string_view points, std::size_t start);

} // namespace nolvar::fonts::detail
