// Text shaping: a primary family with per-character fallbacks along the installed-family chain,
// small capitals, letter spacing, and long texts cut into pieces that JUCE lays out one by one.
#include <hb.h>

#include <algorithm>

#include "core/Bidi.h"
#include "core/Check.h"
#include "core/Unicode.h"
#include "fonts/Bidi.h"
#include "fonts/JuceMeasurer.h"
#include "fonts/MissingLetters.h"
#include "fonts/Shaping.h"
#include "fonts/ShapingTypeface.h"
#include "fonts/SpaceSeams.h"
#include "fonts/TypefaceCache.h"
#include "fonts/WhollyRightToLeft.h"
#include "layout/DisplayText.h"

namespace nolvar::fonts {

namespace {

constexpr std::size_t kPieceUnits = 1024;
constexpr double kSmallCapsScale = 0.7;

struct ShapeRun {
    ShapedText& out;
    std::int32_t counter = 0;
    // Shaping in context: the characters read around the text shaped (`length` code points),
    // given to the shaper where a piece of it starts or ends with the text; and where each glyph's
    // character stands in the text, recorded when `sources` is set.
    std::u32string_view before{};
    std::u32string_view after{};
    std::size_t length = 0;
    std::vector<std::uint32_t>* sources = nullptr;

    // The context of the `n` code points at `at`.
    fonts::ShapingTypeface::Context contextAt(std::size_t at, std::size_t n) const
    {
        return {at == 0 ? before : std::u32string_view(), at + n == length ? after : std::u32string_view()};
    }
    // Whether the text is shaped together with what it continues into: pieces of it are then
    // windows onto a longer text, which never come again, so they go into no per-thread memo of
    // words or of the last text (each such window made its memo forget the words that repeat).
    bool inContext() const { return sources != nullptr; }
};

// The fonts of one piece's glyphs, found once in the text's font list for the whole piece.
struct PieceFonts {
    std::uint16_t drawnWith = 0;
    std::uint16_t askedWith = 0;
    float emSize = 0;
};

PieceFonts pieceFonts(ShapeRun& run, const juce::Font& drawFont, const juce::Typeface::Ptr& drawn,
                      const juce::Font& askedFont)
{
    return {run.out.fontIndex(drawFont, drawn), run.out.fontIndex(askedFont), drawFont.getHeight()};
}

// Appends a glyph placed as juce::PositionedGlyph(font, c, glyphNumber, x, y, w, whitespace)
// would place it.
ShapedGlyph& appendGlyph(ShapeRun& run, const PieceFonts& fonts, juce::juce_wchar c, int glyphNumber, float x,
                         float y, float w, bool whitespace)
{
    ShapedGlyph& glyph =
        run.out.add(fonts.drawnWith, fonts.askedWith, fonts.emSize, c, glyphNumber, x, y, w, whitespace);
    glyph.index = run.counter++;
    return glyph;
}

// Records that the glyph just appended stands for the character at `source` of the text shaped,
// where the run asks for it.
void noteSource(ShapeRun& run, std::size_t source)
{
    if (run.sources) run.sources->push_back(static_cast<std::uint32_t>(source));
}

// How a run is handed to the shaper. Texts that cannot hold right-to-left text go through JUCE's
// own line layout, left to right, as they always did; the runs of a bidirectional text are
// shaped with their own direction and script and placed in visual order.
struct RunDirection {
    bool directed = false;
    bool rightToLeft = false;
    std::uint32_t script = 0; // an hb_script_t
};

using Span = std::pair<std::size_t, std::size_t>;

// Places consecutive parts of one run edge to edge from x, the last part first when the run
// goes right to left; returns the sum of their widths.
template <typename Place>
double placeInOrder(const std::vector<Span>& parts, const RunDirection& direction, double x, Place place)
{
    double total = 0.0;
    if (!direction.rightToLeft) {
        for (const Span& part : parts) total += place(part, x + total);
        return total;
    }
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) total += place(*part, x + total);
    return total;
}

fonts::ShapingTypeface* shapingTypeface(const juce::Typeface::Ptr& typeface)
{
    return dynamic_cast<fonts::ShapingTypeface*>(typeface.get());
}

bool hasGlyphOrSymbol(fonts::ShapingTypeface& typeface, std::uint32_t c)
{
    if (fonts::ShapingTypeface::isVisibleLatin1(c) && typeface.drawsLatin1()) return true;
    return typeface.hasGlyph(c) || (c < 256 && typeface.hasGlyph(0xF000 + c));
}

// Appends HarfBuzz's glyphs of a directed run at x in visual order. A character the shaper
// merged into the glyph of another (a required ligature) gets an empty glyph of no width beside
// it, so that every character is still there for the text a PDF gives back. `at` is where the
// run stands in the text shaped.
double layOutDirected(std::u32string_view points, const juce::Font& drawFont, const juce::Font& askedFont,
                      fonts::ShapingTypeface& typeface, double x, const RunDirection& direction, ShapeRun& run,
                      std::size_t at)
{
    const fonts::ShapingTypeface::Context context = run.contextAt(at, points.size());
    const std::vector<fonts::ShapingTypeface::RunGlyph> glyphs =
        run.inContext() ? typeface.shapeRunWhole(points, direction.rightToLeft, direction.script, context)
                        : typeface.shapeRun(points, direction.rightToLeft, direction.script);
    const double em = drawFont.getHeight();
    const PieceFonts fonts = pieceFonts(run, drawFont, juce::Typeface::Ptr(&typeface), askedFont);
    std::vector<bool> hasGlyph(points.size(), false);
    for (const auto& g : glyphs) hasGlyph[g.cluster] = true;

    double total = 0.0;
    const auto append = [&](std::uint32_t character, int glyphNumber, double left, double y, float advance,
                            std::size_t source) {
        const auto c = static_cast<juce::juce_wchar>(character);
        ShapedGlyph& glyph = appendGlyph(run, fonts, c, glyphNumber, static_cast<float>(left), static_cast<float>(y),
                                         advance, juce::CharacterFunctions::isWhitespace(c));
        noteSource(run, at + source);
        glyph.advance = advance;
        glyph.rightToLeft = direction.rightToLeft;
    };
    // The characters after `cluster` that no glyph stands for, in the order a reader meets them
    // when the glyphs are read right to left or left to right.
    const auto merged = [&](std::size_t cluster, double left) {
        std::size_t end = cluster + 1;
        while (end < points.size() && !hasGlyph[end]) ++end;
        if (direction.rightToLeft)
            for (std::size_t k = end; k-- > cluster + 1;) append(points[k], fonts::ShapingTypeface::kNoGlyph, left, 0, 0, k);
        else
            for (std::size_t k = cluster + 1; k < end; ++k) append(points[k], fonts::ShapingTypeface::kNoGlyph, left, 0, 0, k);
    };

    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const auto& g = glyphs[i];
        const bool first = i == 0 || glyphs[i - 1].cluster != g.cluster;
        const bool last = i + 1 == glyphs.size() || glyphs[i + 1].cluster != g.cluster;
        if (first && direction.rightToLeft) merged(g.cluster, x + total);
        const auto advance = static_cast<float>(g.advance * em);
        append(first ? points[g.cluster] : 0, g.glyph, x + total + g.xOffset * em, -g.yOffset * em, advance, g.cluster);
        total += advance;
        if (last && !direction.rightToLeft) merged(g.cluster, x + total);
    }
    return total;
}

// JUCE's own test for the spaces a line may break at besides isWhitespace.
bool isJuceNonBreakingSpace(std::uint32_t c) { return c == 0x00A0 || c == 0x2007 || c == 0x202F || c == 0x2060; }

// Appends the glyphs of a left-to-right run shaped by one ShapingTypeface at x, exactly where
// JUCE's GlyphArrangement::addLineOfText would put them (the same float steps), without the
// juce::String, the arrangement and the copies of every glyph between them: a line is shaped
// once here and drawn at once, so those copies were most of the cost of drawing its text.
double layOutShaped(const std::vector<int>& glyphNumbers, const std::vector<double>& offsets, std::u32string_view points,
                    const juce::Font& drawFont, const juce::Font& askedFont, fonts::ShapingTypeface& typeface, double x,
                    ShapeRun& run, std::size_t at)
{
    const float scale = drawFont.getHeight() * drawFont.getHorizontalScale();
    const PieceFonts fonts = pieceFonts(run, drawFont, juce::Typeface::Ptr(&typeface), askedFont);
    const float shift = static_cast<float>(x);

    double total = 0.0;
    float thisX = static_cast<float>(offsets[0]) * scale;
    std::size_t i = 0;
    for (; i < points.size(); ++i) {
        const float nextX = static_cast<float>(offsets[i + 1]) * scale;
        if (nextX > 1.0e10f + 1.0f) break; // where JUCE curtails a line
        const auto c = static_cast<juce::juce_wchar>(points[i]);
        // Visible ASCII is never a space in any locale: only the rest asks the C library.
        const bool visibleAscii = points[i] > 0x20 && points[i] < 0x7F;
        const bool whitespace = !visibleAscii
            && (isJuceNonBreakingSpace(points[i]) || juce::CharacterFunctions::isWhitespace(c));
        ShapedGlyph& shaped =
            appendGlyph(run, fonts, c, glyphNumbers[i], 0.0f + thisX, 0.0f, nextX - thisX, whitespace);
        shaped.advance = shaped.getRight() - shaped.getLeft();
        shaped.moveBy(shift, 0.0f);
        total += shaped.advance;
        thisX = nextX;
    }
    // A glyph a code point: the sources are noted apart, out of the loop every line of text goes through.
    if (run.sources)
        for (std::size_t k = 0; k < i; ++k) run.sources->push_back(static_cast<std::uint32_t>(at + k));
    return total;
}

// Lays one run out with JUCE and appends its glyphs at x; returns the sum of the advances. `at`
// is where the run stands in the text shaped.
double layOut(std::u32string_view points, const juce::Font& drawFont, const juce::Font& askedFont, double x,
              const RunDirection& direction, ShapeRun& run, std::size_t at)
{
    if (points.empty()) return 0.0;
    if (auto* shaping = shapingTypeface(drawFont.getTypefacePtr())) {
        if (direction.directed) return layOutDirected(points, drawFont, askedFont, *shaping, x, direction, run, at);
        const fonts::ShapingTypeface::Context context = run.contextAt(at, points.size());
        const fonts::ShapingTypeface::LastShape* answer = nullptr;
        if (!run.inContext()) {
            answer = &shaping->shapeRemembered(points);
        } else {
            // A run read in its context is shaped for itself, not remembered.
            thread_local fonts::ShapingTypeface::LastShape inContext;
            inContext.plainGlyphs = shaping->shapeInContext(points, context, inContext.glyphs, inContext.offsets);
            answer = &inContext;
        }
        // JUCE pairs one glyph with each character, at the pen: a text the face draws with more
        // glyphs than that (an Indic vowel sign before its consonant, a Thai vowel in two parts,
        // a letter the face builds from its accents) or with marks set on their letters keeps
        // all its glyphs where they belong only when placed as a run of its own.
        if (!answer->plainGlyphs)
            return layOutDirected(points, drawFont, askedFont, *shaping, x, RunDirection{}, run, at);
        // Extra kerning changes JUCE's steps: such a run keeps to the arrangement below.
        if (drawFont.getExtraKerningFactor() == 0.0f)
            return layOutShaped(answer->glyphs, answer->offsets, points, drawFont, askedFont, *shaping, x, run, at);
    }
    const std::u32string terminated(points);
    const juce::String text(juce::CharPointer_UTF32(reinterpret_cast<const juce::juce_wchar*>(terminated.c_str())));
    juce::GlyphArrangement arrangement;
    arrangement.addLineOfText(drawFont, text, 0.0f, 0.0f);

    // JUCE pairs one glyph with each character in order, as ShapingTypeface::getGlyphPositions
    // answered; the glyph numbers are taken from the same answer.
    std::vector<int> glyphNumbers;
    const juce::Typeface::Ptr typeface = drawFont.getTypefacePtr();
    if (auto* shaping = shapingTypeface(typeface)) {
        std::vector<double> offsets;
        shaping->shape(terminated, glyphNumbers, offsets);
    } else {
        juce::Array<int> ids;
        juce::Array<float> offsets;
        drawFont.getGlyphPositions(text, ids, offsets);
        glyphNumbers.assign(ids.begin(), ids.end());
    }

    const PieceFonts fonts = pieceFonts(run, drawFont, typeface, askedFont);
    double total = 0.0;
    for (int i = 0; i < arrangement.getNumGlyphs(); ++i) {
        const juce::PositionedGlyph& glyph = arrangement.getGlyph(i);
        // The bounds give the width as JUCE holds it; right minus left may round it.
        const int number = static_cast<std::size_t>(i) < glyphNumbers.size() ? glyphNumbers[i] : 0;
        ShapedGlyph& shaped = appendGlyph(run, fonts, glyph.getCharacter(), number, glyph.getLeft(),
                                          glyph.getBaselineY(), glyph.getBounds().getWidth(), glyph.isWhitespace());
        noteSource(run, at + static_cast<std::size_t>(i));
        shaped.advance = shaped.getRight() - shaped.getLeft();
        shaped.moveBy(static_cast<float>(x), 0.0f);
        total += shaped.advance;
    }
    return total;
}

// Appends a box a letter wide for each letter of a run no installed face has, drawn by the
// run's face, whose own missing glyph shows nothing; a mark on such a letter and a character
// that draws nothing get no box and no width, but keep their place in the text.
double layOutMissing(std::u32string_view points, const juce::Font& font, fonts::ShapingTypeface& face, double x,
                     const RunDirection& direction, ShapeRun& run, std::size_t at)
{
    const PieceFonts fonts = pieceFonts(run, font, juce::Typeface::Ptr(&face), font);
    const double em = font.getHeight();
    const auto narrow = static_cast<float>(fonts::missingLetterAdvance(face, fonts::ShapingTypeface::kMissingLetter) * em);
    const auto wide = static_cast<float>(fonts::missingLetterAdvance(face, fonts::ShapingTypeface::kMissingWideLetter) * em);
    const std::size_t n = points.size();
    double total = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = direction.rightToLeft ? n - 1 - k : k;
        const bool boxed = !extendsCluster(i > 0 ? points[i - 1] : 0, points[i]) && !fonts::drawsNothing(points[i])
                        && !fonts::isSpaceCharacter(points[i]);
        const int glyphNumber = boxed ? fonts::missingLetterGlyph(points[i]) : fonts::ShapingTypeface::kNoGlyph;
        const float width = !boxed ? 0.0f : glyphNumber == fonts::ShapingTypeface::kMissingWideLetter ? wide : narrow;
        ShapedGlyph& glyph = appendGlyph(run, fonts, static_cast<juce::juce_wchar>(points[i]), glyphNumber,
                                         static_cast<float>(x + total), 0.0f, width, false);
        noteSource(run, at + i);
        glyph.advance = width;
        glyph.rightToLeft = direction.rightToLeft;
        total += width;
    }
    return total;
}

// Draws a piece with the chain entry's font; characters that font has no glyph for go to an
// installed face that has one, as the platform's own font fallback would, and those no
// installed face has are boxed where the font would draw them as nothing.
double placeGlyphs(std::u32string_view piece, const juce::Font& font, double x, const RunDirection& direction,
                   ShapeRun& run, std::size_t at)
{
    if (piece.empty()) return 0.0;
    // The code points JUCE will see: lone surrogates become U+FFFD on the way to UTF-8, and so
    // does U+0000, which would end JUCE's strings and lose the rest of the piece from the page.
    // Other code points come back as they are, so a piece with neither skips the round trip.
    const bool replaced = std::any_of(piece.begin(), piece.end(),
                                      [](char32_t c) { return (c >= 0xD800 && c <= 0xDFFF) || c == 0; });
    std::u32string converted;
    if (replaced) {
        converted = core::utf8ToUtf32(core::utf16ToUtf8(core::utf32ToUtf16(std::u32string(piece))));
        std::replace(converted.begin(), converted.end(), U'\0', U'\xFFFD');
    }
    const std::u32string_view points = replaced ? std::u32string_view(converted) : piece;

    const juce::Typeface::Ptr primary = font.getTypefacePtr();
    auto* shaping = shapingTypeface(primary);
    if (!shaping) return layOut(points, font, font, x, direction, run, at);

    // Which face draws each code point; null for the piece's own. Almost every piece is drawn
    // by its own face alone, so the table is only made at the first code point that is not.
    std::vector<fonts::ShapingTypeface::Ptr> drawnBy;
    const bool latin1 = shaping->drawsLatin1();
    // The faces found for the code points the piece's own face lacks, each asked for once: a
    // piece of Arabic or Hebrew in a Latin face holds a few dozen letters again and again, and
    // the style is read from the font's name.
    std::vector<std::pair<std::uint32_t, fonts::ShapingTypeface::Ptr>> found;
    // The code points no face has and the piece's face would draw as nothing; left empty while
    // there are none, which is nearly always.
    std::vector<bool> boxed;
    int blank = -1; // whether the face's missing glyph is blank: 1 yes, 0 no, -1 not asked yet
    int bold = -1, italic = -1;
    const auto substituteFor = [&](std::uint32_t c) -> const fonts::ShapingTypeface::Ptr& {
        for (const auto& [point, face] : found)
            if (point == c) return face;
        if (bold < 0) {
            bold = font.isBold() ? 1 : 0;
            italic = font.isItalic() ? 1 : 0;
        }
        return found.emplace_back(c, fonts::TypefaceCache::substituteFor(c, bold == 1, italic == 1)).second;
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::uint32_t c = points[i];
        // Visible Latin-1, nearly all of most texts: the face has it, and it extends no cluster.
        if (latin1 && fonts::ShapingTypeface::isVisibleLatin1(c)) continue;
        if (i > 0 && extendsCluster(points[i - 1], c)) {
            if (!drawnBy.empty()) drawnBy[i] = drawnBy[i - 1];
            if (!boxed.empty()) boxed[i] = boxed[i - 1];
            continue;
        }
        if (fonts::drawsNothing(c) || hasGlyphOrSymbol(*shaping, c)) continue;
        const fonts::ShapingTypeface::Ptr& substitute = substituteFor(c);
        // A space no face has is drawn blank by the shaper, as wide as that space is.
        if (!substitute && !fonts::isSpaceCharacter(c)) {
            if (blank < 0) blank = fonts::missingGlyphIsBlank(*shaping) ? 1 : 0;
            if (blank == 1) {
                if (boxed.empty()) boxed.resize(points.size());
                boxed[i] = true;
            }
        }
        if (substitute.get() == shaping) continue;
        if (drawnBy.empty()) drawnBy.resize(points.size());
        drawnBy[i] = substitute;
    }
    if (drawnBy.empty()) return layOut(points, font, font, x, direction, run, at);
    // Parts drawn alike: by one face, boxed or not.
    const auto alike = [&](std::size_t a, std::size_t b) {
        return drawnBy[a] == drawnBy[b] && (boxed.empty() || boxed[a] == boxed[b]);
    };
    const auto place = [&](std::size_t start, std::size_t end, const juce::Font& drawFont, double left) {
        const std::u32string_view part = points.substr(start, end - start);
        if (!boxed.empty() && boxed[start]) return layOutMissing(part, font, *shaping, left, direction, run, at + start);
        return layOut(part, drawFont, font, left, direction, run, at + start);
    };

    if (!direction.directed) {
        double total = 0.0;
        std::size_t start = 0;
        while (start < points.size()) {
            std::size_t end = start + 1;
            while (end < points.size() && alike(end, start)) ++end;
            const juce::Font drawFont = drawnBy[start] ? drawnBy[start]->fontForSize(font.getHeight()) : font;
            total += place(start, end, drawFont, x + total);
            start = end;
        }
        return total;
    }
    std::vector<Span> parts;
    for (std::size_t start = 0; start < points.size();) {
        std::size_t end = start + 1;
        while (end < points.size() && alike(end, start)) ++end;
        parts.emplace_back(start, end);
        start = end;
    }
    // A right-to-left piece in a Latin face alternates between the face drawing its letters and
    // its own spaces: each face's font is made once.
    std::vector<std::pair<const fonts::ShapingTypeface*, juce::Font>> made;
    const auto fontOf = [&](const fonts::ShapingTypeface::Ptr& face) -> const juce::Font& {
        if (!face) return font;
        for (const auto& [typeface, madeFont] : made)
            if (typeface == face.get()) return madeFont;
        return made.emplace_back(face.get(), face->fontForSize(font.getHeight())).second;
    };
    return placeInOrder(parts, direction, x, [&](const Span& part, double left) {
        return place(part.first, part.second, fontOf(drawnBy[part.first]), left);
    });
}

// Lays the text out piece by piece, each placed where the one before it ended.
double shapeInPieces(std::u32string_view points, const juce::Font& font, double x, const RunDirection& direction,
                     ShapeRun& run, std::size_t at)
{
    if (!direction.directed) {
        double total = 0.0;
        for (std::size_t a = 0; a < points.size();) {
            const std::size_t end = detail::pieceEnd(points, a);
            total += placeGlyphs(points.substr(a, end - a), font, x + total, direction, run, at + a);
            a = end;
        }
        return total;
    }
    std::vector<Span> pieces;
    for (std::size_t a = 0; a < points.size();) {
        const std::size_t end = detail::pieceEnd(points, a);
        pieces.emplace_back(a, end);
        a = end;
    }
    return placeInOrder(pieces, direction, x, [&](const Span& piece, double left) {
        return placeGlyphs(points.substr(piece.first, piece.second - piece.first), font, left, direction, run,
                           at + piece.first);
    });
}

double shapeWithFallback(const std::vector<std::string>& chain, const std::u32string& points, const FontSpec& spec,
                         double startX, JuceMeasurer& measurer, const RunDirection& direction, ShapeRun& run,
                         std::size_t at)
{
    if (points.empty()) return 0.0;
    ChainFonts& fonts = measurer.chainFonts(chain, spec);

    // The chain entry of each code point; left empty while every one is the first entry,
    // which is nearly always, and the text is then one segment.
    std::vector<std::size_t> index;
    if (chain.size() >= 2) {
        // The first family draws nearly every character: asked first, without the walk.
        fonts.fontAt(0);
        fonts::ShapingTypeface* first = fonts.shaping[0];
        const auto choose = [&](std::uint32_t c) -> std::size_t {
            return first && hasGlyphOrSymbol(*first, c) ? 0 : typefaceForChar(fonts, c);
        };
        std::size_t previous = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const std::size_t entry = i > 0 && extendsCluster(points[i - 1], points[i]) ? previous : choose(points[i]);
            if (entry != 0 && index.empty()) index.assign(points.size(), 0);
            if (!index.empty()) index[i] = entry;
            previous = entry;
        }
    }
    const std::u32string_view all(points);
    // One segment: placed at startX + 0.0 and summed from 0.0, as the loops below would.
    if (index.empty()) return 0.0 + shapeInPieces(all, fonts.fontAt(0), startX + 0.0, direction, run, at);

    if (!direction.directed) {
        double total = 0.0;
        std::size_t start = 0;
        while (start < points.size()) {
            std::size_t end = start + 1;
            while (end < points.size() && index[end] == index[start]) ++end;
            total += shapeInPieces(all.substr(start, end - start), fonts.fontAt(index[start]), startX + total,
                                   direction, run, at + start);
            start = end;
        }
        return total;
    }
    std::vector<Span> segments;
    for (std::size_t start = 0; start < points.size();) {
        std::size_t end = start + 1;
        while (end < points.size() && index[end] == index[start]) ++end;
        segments.emplace_back(start, end);
        start = end;
    }
    return placeInOrder(segments, direction, startX, [&](const Span& segment, double left) {
        return shapeInPieces(all.substr(segment.first, segment.second - segment.first),
                             fonts.fontAt(index[segment.first]), left, direction, run, at + segment.first);
    });
}

// Shapes a run with small capitals when its FontSpec asks for them: runs of characters that
// upper-casing changes go at 0.7 of the size, upper-cased.
double shapeCased(const std::vector<std::string>& chain, const std::u32string& points, const FontSpec& spec,
                  double startX, JuceMeasurer& measurer, const RunDirection& direction, ShapeRun& run,
                  std::size_t at)
{
    if (!spec.smallCaps) return shapeWithFallback(chain, points, spec, startX, measurer, direction, run, at);
    FontSpec reduced = spec;
    reduced.sizePx = spec.sizePx * kSmallCapsScale;
    std::vector<Span> parts;
    for (std::size_t start = 0; start < points.size();) {
        const bool lower = core::toUpperUnit(points[start]) != points[start];
        std::size_t end = start + 1;
        while (end < points.size() && (core::toUpperUnit(points[end]) != points[end]) == lower) ++end;
        parts.emplace_back(start, end);
        start = end;
    }
    return placeInOrder(parts, direction, startX, [&](const Span& part, double left) {
        std::u32string text = points.substr(part.first, part.second - part.first);
        const bool lower = core::toUpperUnit(text[0]) != text[0];
        if (lower)
            for (char32_t& c : text) c = core::toUpperUnit(c);
        return shapeWithFallback(chain, text, lower ? reduced : spec, left, measurer, direction, run, at + part.first);
    });
}

// Shapes the text along the chain in its directional runs, or its script runs when it cannot
// hold right-to-left text (`directed` false); returns the sum of the advances.
double shapePoints(const std::vector<std::string>& chain, const std::u32string& points, const FontSpec& spec,
                   bool directed, bool rightToLeft, JuceMeasurer& measurer, ShapeRun& run)
{
    double total = 0.0;
    if (directed) {
        // One directional run after the other in visual order, each in its own direction.
        std::optional<std::vector<DirectionalRun>> plain = whollyRightToLeftRuns(points, rightToLeft);
        const std::vector<DirectionalRun> runs = plain ? std::move(*plain) : directionalRuns(points, rightToLeft);
        std::vector<std::uint8_t> levels;
        levels.reserve(runs.size());
        for (const DirectionalRun& r : runs) levels.push_back(r.level);
        for (const std::size_t i : core::visualOrder(levels)) {
            const DirectionalRun& r = runs[i];
            const RunDirection direction{true, r.level % 2 == 1, r.script};
            total += shapeCased(chain, points.substr(r.start, r.end - r.start), spec, total, measurer, direction, run,
                                r.start);
        }
        return total;
    }
    // The shaper takes one script for all it is given: each script's run is shaped apart.
    const std::vector<DirectionalRun> runs = scriptRuns(points);
    if (runs.size() == 1) return shapeCased(chain, points, spec, 0.0, measurer, RunDirection{}, run, 0);
    for (const DirectionalRun& r : runs)
        total += shapeCased(chain, points.substr(r.start, r.end - r.start), spec, total, measurer, RunDirection{}, run,
                            r.start);
    return total;
}

// The shaped-text cache's key: the whole `FontSpec` and the text as shaped.
TextKeyView shapeKey(const FontSpec& spec, std::u16string_view text)
{
    const unsigned flags = (spec.bold ? 1u : 0u) | (spec.italic ? 2u : 0u) | (spec.smallCaps ? 4u : 0u);
    return {spec.family, spec.requestedFamily, spec.sizePx, spec.letterSpacing, flags, text};
}

// Moves glyph k right by k letter spacings; returns the spacing added to the width, the space
// after the last glyph included.
double spaceLetters(ShapedText& shaped, double spacing)
{
    if (spacing == 0 || shaped.glyphs.empty()) return 0.0;
    float shift = 0.0f;
    for (auto& glyph : shaped.glyphs) {
        glyph.moveBy(shift, 0.0f);
        shift += static_cast<float>(spacing);
    }
    return shift;
}

// Keeps the glyphs whose characters stand in [from, to) of the text shaped (`sources`, one a
// glyph), each moved left by the advances of the glyphs dropped before it, so they stand from 0
// as they stood among the others; returns the sum of their advances.
double keepGlyphs(ShapedText& shaped, const std::vector<std::uint32_t>& sources, std::size_t from, std::size_t to)
{
    core::check(sources.size() == shaped.glyphs.size(), "every glyph shaped in context names its character");
    double total = 0.0;
    float dropped = 0.0f;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < shaped.glyphs.size(); ++i) {
        ShapedGlyph glyph = shaped.glyphs[i];
        if (sources[i] < from || sources[i] >= to) {
            dropped += glyph.advance;
            continue;
        }
        glyph.moveBy(-dropped, 0.0f);
        glyph.index = static_cast<std::int32_t>(kept);
        total += glyph.advance;
        shaped.glyphs[kept++] = glyph;
    }
    shaped.glyphs.resize(kept);
    return total;
}

// The code points of a UTF-16 text as utf16ToUtf32 counts them (a lone surrogate is one).
std::size_t codePointCount(std::u16string_view text)
{
    std::size_t count = text.size();
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (core::isHighSurrogate(text[i]) && core::isLowSurrogate(text[i + 1])) {
            --count;
            ++i;
        }
    return count;
}

// The first and last code points of a UTF-16 text (a lone surrogate as its unit).
std::uint32_t firstPoint(std::u16string_view text) { return core::codePointAt(text, 0); }

std::uint32_t lastPoint(std::u16string_view text)
{
    const std::size_t n = text.size();
    if (n >= 2 && core::isLowSurrogate(text[n - 1]) && core::isHighSurrogate(text[n - 2]))
        return core::joinSurrogates(text[n - 2], text[n - 1]);
    return text[n - 1];
}

// The context with the sides shaped with the text in the format's display text, as the text
// itself is shown; `owned` keeps what that made.
layout::TextContext displayedContext(const layout::TextContext& context, const model::CharFormat& format,
                                     std::u16string (&owned)[2])
{
    if (!format.allCaps) return context;
    layout::TextContext shown = context;
    owned[0] = layout::displayText(context.before, format);
    owned[1] = layout::displayText(context.after, format);
    shown.before = owned[0];
    shown.after = owned[1];
    return shown;
}

} // namespace

double JoinedAdvances::width(std::size_t from, std::size_t to, double letterSpacing) const
{
    double total = 0.0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < advances.size(); ++i) {
        if (sources[i] < from || sources[i] >= to) continue;
        total += advances[i];
        ++kept;
    }
    float spaced = 0.0f;
    if (letterSpacing != 0)
        for (std::size_t k = 0; k < kept; ++k) spaced += static_cast<float>(letterSpacing);
    return total + spaced;
}

bool reachesAcross(std::uint32_t previous, std::uint32_t next)
{
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    const auto markOrJoiner = [&](std::uint32_t c) {
        if (c == 0x200C || c == 0x200D || c == 0x0640) return true; // the joiners and the Arabic tatweel
        const hb_unicode_general_category_t category = hb_unicode_general_category(unicode, c);
        return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK
            || category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK
            || category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
    };
    // Scripts whose letters the shaper ties to the letters beside them: not those that are only
    // kerned, nor characters of no script of their own.
    const auto ownScript = [&](std::uint32_t c) {
        const hb_script_t script = hb_unicode_script(unicode, c);
        return !SpaceSeams::plainScript(static_cast<std::uint32_t>(script)) && script != HB_SCRIPT_INHERITED
            && script != HB_SCRIPT_UNKNOWN;
    };
    return markOrJoiner(next) || markOrJoiner(previous) || ownScript(previous) || ownScript(next);
}

layout::TextContext reachingContext(std::u16string_view text, const layout::TextContext& context)
{
    layout::TextContext out;
    if (text.empty()) return out;
    // A side that would make one character of a surrogate pair cut between it and the text is
    // read as text of its own: joined, the pair would belong to neither.
    const auto pairs = [](std::u16string_view first, std::u16string_view second) {
        return core::isHighSurrogate(first.back()) && core::isLowSurrogate(second.front());
    };
    const std::u16string_view before = context.before.empty() ? context.contextBefore : context.before;
    if (!before.empty() && !pairs(before, text) && reachesAcross(lastPoint(before), firstPoint(text))) {
        out.contextBefore = context.contextBefore;
        out.before = context.before;
    }
    const std::u16string_view after = context.after.empty() ? context.contextAfter : context.after;
    if (!after.empty() && !pairs(text, after) && reachesAcross(lastPoint(text), firstPoint(after))) {
        out.after = context.after;
        out.contextAfter = context.contextAfter;
    }
    return out;
}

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
    if (c < 0x0300) return false; // the common case: no range below starts lower
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF)
        || (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F)
        || c == 0x200C || c == 0x200D || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F)
        || (c >= 0xE0100 && c <= 0xE01EF);
}

bool extendsCluster(std::uint32_t previous, std::uint32_t c)
{
    if (!isClusterExtender(c)) return false;
    if (c < 0x1F3FB || c > 0x1F3FF) return true;
    const bool modifier = previous >= 0x1F3FB && previous <= 0x1F3FF;
    return (previous >= 0x261D && previous <= 0x270D) || (previous >= 0x1F000 && previous <= 0x1FAFF && !modifier);
}

const juce::Font& ChainFonts::fontAt(std::size_t i)
{
    while (fonts.size() < i + 1 && fonts.size() < chain->size()) {
        FontSpec spec = base;
        spec.family = (*chain)[fonts.size()];
        juce::Font font = measurer->fontFor(spec);
        typefaces.push_back(font.getTypefacePtr());
        shaping.push_back(shapingTypeface(typefaces.back()));
        fonts.push_back(std::move(font));
    }
    core::check(i < fonts.size(), "a chain entry asked for is on the chain");
    return fonts[i];
}

std::size_t typefaceForChar(ChainFonts& chainFonts, std::uint32_t c)
{
    for (std::size_t i = 0; i < chainFonts.chain->size(); ++i) {
        chainFonts.fontAt(i);
        fonts::ShapingTypeface* typeface = chainFonts.shaping[i];
        if (typeface && hasGlyphOrSymbol(*typeface, c)) return i;
    }
    return 0;
}

const std::vector<std::string>& JuceMeasurer::drawingChain(const FontSpec& spec)
{
    DrawingChain& memo = caches->drawingChain;
    if (memo.valid && memo.family == spec.family && memo.requested == spec.requestedFamily) return memo.chain;
    const std::string& name = spec.requestedFamily.empty() ? spec.family : spec.requestedFamily;
    std::vector<std::string> chain = installedFamilies(name);
    chain.erase(std::remove(chain.begin(), chain.end(), spec.family), chain.end());
    chain.insert(chain.begin(), spec.family);
    memo = {true, spec.family, spec.requestedFamily, std::move(chain)};
    caches->lastChainFonts = {};
    return memo.chain;
}

ChainFonts& JuceMeasurer::chainFonts(const std::vector<std::string>& chain, const FontSpec& spec)
{
    // A chain entry's font depends on its family, the em size and the style only.
    ChainFonts& last = caches->lastChainFonts;
    const bool same = last.chain == &chain && last.measurer == this
        && std::bit_cast<std::uint64_t>(last.base.sizePx) == std::bit_cast<std::uint64_t>(spec.sizePx)
        && last.base.bold == spec.bold && last.base.italic == spec.italic;
    if (same && &chain == &caches->drawingChain.chain) return last;
    last = {};
    last.base = spec;
    last.chain = &chain;
    last.measurer = this;
    return last;
}

std::shared_ptr<const ShapedText> JuceMeasurer::shapeText(std::u16string_view text, const model::CharFormat& format)
{
    const FontSpec spec = fontSpecFor(format);
    return shapeWithSpec(layout::displayText(text, format), spec);
}

std::shared_ptr<const ShapedText> JuceMeasurer::shapeForDrawing(std::u16string_view text,
                                                                const model::CharFormat& format)
{
    return shapeForDrawing(text, format, fontSpecFor(format));
}

bool JuceMeasurer::shapesAcross(std::u16string_view before, std::u16string_view after)
{
    return !before.empty() && !after.empty() && reachesAcross(lastPoint(before), firstPoint(after));
}

double JuceMeasurer::textWidthInContext(std::u16string_view text, const model::CharFormat& format,
                                        const layout::TextContext& context)
{
    if (text.empty()) return 0.0;
    const std::u16string display = layout::displayText(text, format);
    std::u16string owned[2];
    const layout::TextContext shown = displayedContext(context, format, owned);
    const layout::TextContext around = reachingContext(display, shown);
    if (around.empty()) return textWidth(text, format);
    // Kept under the text as it is shaped: the lengths of the context read around it, then
    // that context and the text joined with its sides. The runs of one word share what they
    // are shaped in, so each one's width is read off one entry.
    std::u16string& keyed = caches->joinedKey;
    keyed.clear();
    keyed += static_cast<char16_t>(std::min<std::size_t>(around.contextBefore.size(), 0xFFFF));
    keyed += static_cast<char16_t>(std::min<std::size_t>(around.contextAfter.size(), 0xFFFF));
    keyed.append(around.contextBefore).append(around.contextAfter);
    keyed.append(around.before).append(display).append(around.after);
    const unsigned flags = (format.bold ? 1u : 0u) | (format.italic ? 2u : 0u) | (format.smallCaps ? 4u : 0u)
        | (format.allCaps ? 8u : 0u) | 16u;
    const double spacing = layout::letterSpacing(format);
    const TextKeyView key{{}, format.font, layout::fontPixelSize(format), spacing, flags, keyed};
    const std::size_t from = codePointCount(around.before);
    const std::size_t to = from + codePointCount(display);
    if (const JoinedAdvances* hit = caches->joined.find(key)) return hit->width(from, to, spacing);
    std::vector<std::uint32_t> sources;
    const std::shared_ptr<ShapedText> shaped = shapeJoined(display, fontSpecFor(format), false, around, sources);
    JoinedAdvances advances;
    advances.advances.reserve(shaped->glyphs.size());
    for (const ShapedGlyph& glyph : shaped->glyphs) advances.advances.push_back(glyph.advance);
    advances.sources = std::move(sources);
    return caches->joined.insert(key, std::move(advances)).width(from, to, spacing);
}

std::shared_ptr<const ShapedText> JuceMeasurer::shapeForDrawing(std::u16string_view text,
                                                                const model::CharFormat& format, const FontSpec& spec,
                                                                bool rightToLeft, const layout::TextContext* context)
{
    const std::u16string display = layout::displayText(text, format);
    if (context) {
        // Measured in its context, drawn in it: the direction is the one textWidthInContext
        // takes, unless the text has no right-to-left letter to find it by.
        std::u16string owned[2];
        const layout::TextContext shown = displayedContext(*context, format, owned);
        if (!reachingContext(display, shown).empty())
            return shapeUncached(display, spec, rightToLeft && !core::mayTakeRightToLeft(display), shown);
    }
    // A text with right-to-left letters finds its direction itself; one without takes the
    // direction it is drawn in, and is not kept beside its left-to-right shape.
    if (rightToLeft && !core::mayTakeRightToLeft(display)) return shapeUncached(display, spec, true);
    if (display.find(u' ') == std::u16string::npos) return shapeWithSpec(display, spec);
    if (const auto* hit = caches->shapes.find(shapeKey(spec, display))) return *hit;
    return shapeUncached(display, spec);
}

std::shared_ptr<const ShapedText> JuceMeasurer::shapeWithSpec(std::u16string_view text, const FontSpec& spec)
{
    const TextKeyView key = shapeKey(spec, text);
    if (const auto* hit = caches->shapes.find(key)) return *hit;
    return caches->shapes.insert(key, shapeUncached(text, spec));
}

std::shared_ptr<ShapedText> JuceMeasurer::shapeUncached(std::u16string_view text, const FontSpec& spec,
                                                        bool rightToLeft)
{
    auto result = std::make_shared<ShapedText>();
    const std::u32string points = core::utf16ToUtf32(text);
    // Mostly a glyph a code point, so the vector seldom grows: growing copies every glyph's fonts.
    result->glyphs.reserve(points.size());
    ShapeRun run{*result};
    run.length = points.size();
    const double total = shapePoints(drawingChain(spec), points, spec, rightToLeft || core::mayTakeRightToLeft(text), rightToLeft, *this, run);
    result->width = total + spaceLetters(*result, spec.letterSpacing);
    return result;
}

std::shared_ptr<ShapedText> JuceMeasurer::shapeUncached(std::u16string_view text, const FontSpec& spec,
                                                        bool rightToLeft, const layout::TextContext& context)
{
    const layout::TextContext around = reachingContext(text, context);
    if (around.empty()) return shapeUncached(text, spec, rightToLeft);
    std::vector<std::uint32_t> sources;
    std::shared_ptr<ShapedText> result = shapeJoined(text, spec, rightToLeft, around, sources);
    const std::size_t from = codePointCount(around.before);
    const double total = keepGlyphs(*result, sources, from, from + codePointCount(text));
    result->width = total + spaceLetters(*result, spec.letterSpacing);
    return result;
}

std::shared_ptr<ShapedText> JuceMeasurer::shapeJoined(std::u16string_view text, const FontSpec& spec, bool rightToLeft,
                                                      const layout::TextContext& around,
                                                      std::vector<std::uint32_t>& sources)
{
    // The text with what it continues into in its own face, shaped as one.
    std::u16string joined;
    joined.reserve(around.before.size() + text.size() + around.after.size());
    joined.append(around.before).append(text).append(around.after);
    const std::u32string points = core::utf16ToUtf32(joined);
    const std::u32string contextBefore = core::utf16ToUtf32(around.contextBefore);
    const std::u32string contextAfter = core::utf16ToUtf32(around.contextAfter);

    auto result = std::make_shared<ShapedText>();
    result->glyphs.reserve(points.size());
    sources.clear();
    sources.reserve(points.size());
    ShapeRun run{*result};
    run.before = contextBefore;
    run.after = contextAfter;
    run.length = points.size();
    run.sources = &sources;
    shapePoints(drawingChain(spec), points, spec, rightToLeft || core::mayTakeRightToLeft(joined), rightToLeft, *this,
                run);
    return result;
}

} // namespace nolvar::fonts
