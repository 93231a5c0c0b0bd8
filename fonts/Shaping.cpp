// Text shaping: a primary family with per-character fallbacks along the installed-family chain,
// small capitals, letter spacing, and long texts cut into pieces that JUCE lays out one by one.
#include <algorithm>

#include "core/Unicode.h"
#include "fonts/JuceMeasurer.h"
#include "fonts/Shaping.h"
#include "fonts/ShapingTypeface.h"
#include "fonts/TypefaceCache.h"
#include "layout/DisplayText.h"

namespace nolvar::fonts {

namespace {

constexpr std::size_t kPieceUnits = 1024;
constexpr double kSmallCapsScale = 0.7;

struct ShapeRun {
    ShapedText& out;
    std::int32_t counter = 0;
};

fonts::ShapingTypeface* shapingTypeface(const juce::Typeface::Ptr& typeface)
{
    return dynamic_cast<fonts::ShapingTypeface*>(typeface.get());
}

bool hasGlyphOrSymbol(fonts::ShapingTypeface& typeface, std::uint32_t c)
{
    return typeface.hasGlyph(c) || (c < 256 && typeface.hasGlyph(0xF000 + c));
}

// Characters that draw nothing of their own: never a reason to look for another face.
bool needsNoGlyph(std::uint32_t c)
{
    return c < 0x20 || c == 0x20 || c == 0x7F || c == 0xAD || (c >= 0x200B && c <= 0x200F)
        || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF;
}

// Lays one run out with JUCE and appends its glyphs at x; returns the sum of the advances.
double layOut(const std::u32string& points, const juce::Font& drawFont, const juce::Font& askedFont, double x,
              ShapeRun& run)
{
    if (points.empty()) return 0.0;
    const juce::String text(juce::CharPointer_UTF32(reinterpret_cast<const juce::juce_wchar*>(points.c_str())));
    juce::GlyphArrangement arrangement;
    arrangement.addLineOfText(drawFont, text, 0.0f, 0.0f);

    // JUCE pairs one glyph with each character in order, as ShapingTypeface::getGlyphPositions
    // answered; the glyph numbers are taken from the same answer.
    std::vector<int> glyphNumbers;
    const juce::Typeface::Ptr typeface = drawFont.getTypefacePtr();
    if (auto* shaping = shapingTypeface(typeface)) {
        std::vector<double> offsets;
        shaping->shape(points, glyphNumbers, offsets);
    } else {
        juce::Array<int> ids;
        juce::Array<float> offsets;
        drawFont.getGlyphPositions(text, ids, offsets);
        glyphNumbers.assign(ids.begin(), ids.end());
    }

    double total = 0.0;
    for (int i = 0; i < arrangement.getNumGlyphs(); ++i) {
        juce::PositionedGlyph glyph = arrangement.getGlyph(i);
        const float advance = glyph.getRight() - glyph.getLeft();
        glyph.moveBy(static_cast<float>(x), 0.0f);
        ShapedGlyph shaped{glyph, askedFont, advance, run.counter++, 0, typeface, drawFont.getHeight()};
        shaped.glyphNumber = static_cast<std::size_t>(i) < glyphNumbers.size() ? glyphNumbers[i] : 0;
        run.out.glyphs.push_back(std::move(shaped));
        total += advance;
    }
    return total;
}

// Draws a piece with the chain entry's font; characters that font has no glyph for go to an
// installed face that has one, as the platform's own font fallback would.
double placeGlyphs(const std::u32string& piece, const juce::Font& font, double x, ShapeRun& run)
{
    if (piece.empty()) return 0.0;
    // The code points JUCE will see: lone surrogates become U+FFFD on the way to UTF-8.
    const std::u32string points = core::utf8ToUtf32(core::utf16ToUtf8(core::utf32ToUtf16(piece)));

    const juce::Typeface::Ptr primary = font.getTypefacePtr();
    auto* shaping = shapingTypeface(primary);
    if (!shaping) return layOut(points, font, font, x, run);

    std::vector<fonts::ShapingTypeface::Ptr> drawnBy(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::uint32_t c = points[i];
        if (i > 0 && isClusterExtender(c)) {
            drawnBy[i] = drawnBy[i - 1];
            continue;
        }
        if (needsNoGlyph(c) || hasGlyphOrSymbol(*shaping, c)) continue;
        auto substitute = fonts::TypefaceCache::substituteFor(c, font.isBold(), font.isItalic());
        if (substitute.get() != shaping) drawnBy[i] = substitute;
    }

    double total = 0.0;
    std::size_t start = 0;
    while (start < points.size()) {
        std::size_t end = start + 1;
        while (end < points.size() && drawnBy[end] == drawnBy[start]) ++end;
        const std::u32string part = points.substr(start, end - start);
        const juce::Font drawFont = drawnBy[start] ? drawnBy[start]->fontForSize(font.getHeight()) : font;
        total += layOut(part, drawFont, font, x + total, run);
        start = end;
    }
    return total;
}

// Lays the text out piece by piece, each placed where the one before it ended.
double shapeInPieces(const std::u32string& points, const juce::Font& font, double x, ShapeRun& run)
{
    double total = 0.0;
    for (std::size_t a = 0; a < points.size();) {
        const std::size_t end = detail::pieceEnd(points, a);
        total += placeGlyphs(points.substr(a, end - a), font, x + total, run);
        a = end;
    }
    return total;
}

double shapeWithFallback(const std::vector<std::string>& chain, const std::u32string& points, const FontSpec& spec,
                         double startX, JuceMeasurer& measurer, ShapeRun& run)
{
    if (points.empty()) return 0.0;
    ChainFonts fonts;
    fonts.base = spec;
    fonts.chain = chain;
    fonts.measurer = &measurer;

    std::vector<std::size_t> index(points.size(), 0);
    if (chain.size() >= 2) {
        index[0] = typefaceForChar(fonts, points[0]);
        for (std::size_t i = 1; i < points.size(); ++i)
            index[i] = isClusterExtender(points[i]) ? index[i - 1] : typefaceForChar(fonts, points[i]);
    }

    double total = 0.0;
    std::size_t start = 0;
    while (start < points.size()) {
        std::size_t end = start + 1;
        while (end < points.size() && index[end] == index[start]) ++end;
        total += shapeInPieces(points.substr(start, end - start), fonts.fontAt(index[start]), startX + total, run);
        start = end;
    }
    return total;
}

} // namespace

std::size_t detail::pieceEnd(std::u32string_view points, std::size_t a)
{
    const std::size_t n = points.size();
    std::size_t units = 0;
    std::size_t i = a;
    for (; i < n; ++i) {
        const std::size_t w = points[i] >= 0x10000 ? 2 : 1;
        if (units + w > kPieceUnits) break;
        units += w;
    }
    if (i == n) return n;
    for (std::size_t k = i; k > a + 3 * (i - a) / 4; --k)
        if (points[k - 1] == 0x20) return k;
    for (std::size_t j = i; j > a + 1; --j)
        if (!isClusterExtender(points[j]) && points[j - 1] != 0x200D) return j;
    return i;
}

bool isClusterExtender(std::uint32_t c)
{
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF)
        || (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F)
        || c == 0x200C || c == 0x200D || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F)
        || (c >= 0xE0100 && c <= 0xE01EF);
}

const juce::Font& ChainFonts::fontAt(std::size_t i)
{
    while (fonts.size() < i + 1 && fonts.size() < chain.size()) {
        FontSpec spec = base;
        spec.family = chain[fonts.size()];
        juce::Font font = measurer->fontFor(spec);
        typefaces.push_back(font.getTypefacePtr());
        fonts.push_back(std::move(font));
    }
    return fonts[std::min(i, fonts.size() - 1)];
}

std::size_t typefaceForChar(ChainFonts& chainFonts, std::uint32_t c)
{
    for (std::size_t i = 0; i < chainFonts.chain.size(); ++i) {
        chainFonts.fontAt(i);
        auto* typeface = shapingTypeface(chainFonts.typefaces[i]);
        if (typeface && hasGlyphOrSymbol(*typeface, c)) return i;
    }
    return 0;
}

std::shared_ptr<const ShapedText> JuceMeasurer::shapeText(std::u16string_view text, const model::CharFormat& format)
{
    const FontSpec spec = fontSpecFor(format);
    return shapeWithSpec(layout::displayText(text, format), spec);
}

std::shared_ptr<const ShapedText> JuceMeasurer::shapeWithSpec(std::u16string_view text, const FontSpec& spec)
{
    const unsigned flags = (spec.bold ? 1u : 0u) | (spec.italic ? 2u : 0u) | (spec.smallCaps ? 4u : 0u);
    const TextKeyView key{spec.family, spec.requestedFamily, spec.sizePx, spec.letterSpacing, flags, text};
    if (const auto* hit = caches->shapes.find(key)) return *hit;
    return caches->shapes.insert(key, shapeUncached(text, spec));
}

std::shared_ptr<ShapedText> JuceMeasurer::shapeUncached(std::u16string_view text, const FontSpec& spec)
{
    auto result = std::make_shared<ShapedText>();
    const std::string& name = spec.requestedFamily.empty() ? spec.family : spec.requestedFamily;
    std::vector<std::string> chain = installedFamilies(name);
    chain.erase(std::remove(chain.begin(), chain.end(), spec.family), chain.end());
    chain.insert(chain.begin(), spec.family);

    const std::u32string points = core::utf16ToUtf32(text);
    ShapeRun run{*result};
    double total = 0.0;
    if (!spec.smallCaps) {
        total = shapeWithFallback(chain, points, spec, 0.0, *this, run);
    } else {
        FontSpec reduced = spec;
        reduced.sizePx = spec.sizePx * kSmallCapsScale;
        std::size_t start = 0;
        while (start < points.size()) {
            const bool lower = core::toUpperUnit(points[start]) != points[start];
            std::size_t end = start + 1;
            while (end < points.size() && (core::toUpperUnit(points[end]) != points[end]) == lower) ++end;
            std::u32string part = points.substr(start, end - start);
            if (lower)
                for (char32_t& c : part) c = core::toUpperUnit(c);
            total += shapeWithFallback(chain, part, lower ? reduced : spec, total, *this, run);
            start = end;
        }
    }

    const double s = spec.letterSpacing;
    if (s != 0 && !result->glyphs.empty()) {
        float shift = 0.0f;
        for (auto& glyph : result->glyphs) {
            glyph.glyph.moveBy(shift, 0.0f);
            shift += static_cast<float>(s);
        }
        total += shift;
    }
    result->width = total;
    return result;
}

} // namespace nolvar::fonts
