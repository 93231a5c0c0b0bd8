#include "fonts/ShapingTypeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <hb.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "core/Check.h"
#include "fonts/MissingLetters.h"
#include "fonts/SpaceSeams.h"

namespace nolvar::fonts {

namespace {

// One FreeType library for the process; FreeType requires face creation and destruction to be
// serialised on a library.
struct FreeTypeLibrary {
    std::mutex mutex;
    FT_Library library = nullptr;

    FreeTypeLibrary() { FT_Init_FreeType(&library); }
    ~FreeTypeLibrary()
    {
        if (library) FT_Done_FreeType(library);
    }
};

FreeTypeLibrary& freeType()
{
    static FreeTypeLibrary lib;
    return lib;
}

const char* styleName(bool bold, bool italic)
{
    if (bold && italic) return "Bold Italic";
    if (bold) return "Bold";
    if (italic) return "Italic";
    return "Regular";
}

struct OutlineSink {
    juce::Path* path;
    double scale;
    double shear;
    bool open = false;

    float x(const FT_Vector* v) const { return static_cast<float>((v->x + shear * v->y) * scale); }
    float y(const FT_Vector* v) const { return static_cast<float>(-v->y * scale); }
};

int moveTo(const FT_Vector* to, void* user)
{
    auto* s = static_cast<OutlineSink*>(user);
    if (s->open) s->path->closeSubPath();
    s->path->startNewSubPath(s->x(to), s->y(to));
    s->open = true;
    return 0;
}

int lineTo(const FT_Vector* to, void* user)
{
    auto* s = static_cast<OutlineSink*>(user);
    s->path->lineTo(s->x(to), s->y(to));
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* s = static_cast<OutlineSink*>(user);
    s->path->quadraticTo(s->x(control), s->y(control), s->x(to), s->y(to));
    return 0;
}

int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    auto* s = static_cast<OutlineSink*>(user);
    s->path->cubicTo(s->x(c1), s->y(c1), s->x(c2), s->y(c2), s->x(to), s->y(to));
    return 0;
}

// Standard and contextual ligatures off, so every character keeps its own glyph and advance
// where the script allows it; the ligatures a script requires stay on.
const hb_feature_t kFeatures[] = {
    {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('k', 'e', 'r', 'n'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
};

// One HarfBuzz buffer per thread, emptied after each use: a document shapes tens of thousands
// of texts, and a buffer made for each would allocate and grow its arrays every time.
// hb_buffer_clear_contents also resets direction, script and language, so each use starts as
// a new buffer would.
hb_buffer_t* threadBuffer()
{
    struct Owned {
        hb_buffer_t* buffer = hb_buffer_create();
        ~Owned() { hb_buffer_destroy(buffer); }
    };
    thread_local Owned owned;
    return owned.buffer;
}

// Puts `text` into the empty buffer, with the characters of `context` around it as the
// shaper's pre- and post-context. HarfBuzz numbers a glyph's cluster by where its character
// stands in all the buffer was given, the pre-context included: returns where `text` starts
// there, which clusterIn takes off.
std::uint32_t addText(hb_buffer_t* buffer, std::u32string_view text, const ShapingTypeface::Context& context)
{
    const auto n = static_cast<int>(text.size());
    if (context.empty()) {
        hb_buffer_add_codepoints(buffer, reinterpret_cast<const hb_codepoint_t*>(text.data()), n, 0, n);
        return 0;
    }
    thread_local std::u32string around;
    around.assign(context.before);
    around.append(text);
    around.append(context.after);
    const auto start = static_cast<std::uint32_t>(context.before.size());
    hb_buffer_add_codepoints(buffer, reinterpret_cast<const hb_codepoint_t*>(around.data()),
                             static_cast<int>(around.size()), start, n);
    return start;
}

// The index in the text shaped of the character a glyph's cluster starts at, `start` being what
// addText answered: every glyph the shaper gives stands for a character of the text.
std::size_t clusterIn(const hb_glyph_info_t& info, std::uint32_t start, std::size_t length)
{
    core::check(info.cluster >= start && info.cluster - start < length, "a glyph's cluster lies in the text shaped");
    return info.cluster - start;
}

} // namespace

struct ShapingTypeface::Impl {
    FT_Face ftFace = nullptr;
    hb_font_t* hbFont = nullptr;
    double unitsPerEm = 1000;
    bool emboldenOutlines = false;
    double shear = 0; // synthetic slant, x per unit of y
    std::mutex outlineMutex; // an FT_Face serves one call at a time
    // Whether the face has a glyph for each code point below kCoverageKnown, learnt on first
    // asking: fallback asks for every character of every text shaped. 0 not asked yet, 1 has,
    // 2 lacks; threads that race write the same answer.
    static constexpr std::uint32_t kCoverageKnown = 0x3000;
    std::unique_ptr<std::atomic<std::uint8_t>[]> coverage{new std::atomic<std::uint8_t>[kCoverageKnown]()};

    ~Impl()
    {
        if (hbFont) hb_font_destroy(hbFont);
        if (ftFace) {
            std::lock_guard lock(freeType().mutex);
            FT_Done_Face(ftFace);
        }
    }
};

ShapingTypeface::ShapingTypeface(const std::string& name, const std::string& style)
    : juce::Typeface(juce::String::fromUTF8(name.c_str()), juce::String::fromUTF8(style.c_str())),
      impl_(std::make_unique<Impl>())
{
    static std::atomic<std::uint64_t> counter{0};
    serial_ = ++counter;
}

ShapingTypeface::~ShapingTypeface() = default;

ShapingTypeface::Ptr ShapingTypeface::open(const InstalledFace& face, const std::string& name, bool bold, bool italic)
{
    Ptr typeface(new ShapingTypeface(name, styleName(bold, italic)));
    Impl& impl = *typeface->impl_;
    typeface->face_ = face;
    {
        FreeTypeLibrary& lib = freeType();
        std::lock_guard lock(lib.mutex);
        if (!lib.library || FT_New_Face(lib.library, face.file.c_str(), face.index, &impl.ftFace) != 0) {
            impl.ftFace = nullptr;
            return nullptr;
        }
    }
    FT_Face ft = impl.ftFace;
    if (ft->units_per_EM == 0 || !FT_IS_SCALABLE(ft)) return nullptr;
    impl.unitsPerEm = ft->units_per_EM;

    hb_blob_t* blob = hb_blob_create_from_file_or_fail(face.file.c_str());
    if (!blob) return nullptr;
    hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(face.index));
    hb_blob_destroy(blob);
    impl.hbFont = hb_font_create(hbFace);
    hb_face_destroy(hbFace);
    const int upem = static_cast<int>(ft->units_per_EM);
    hb_font_set_scale(impl.hbFont, upem, upem);

    // Ascent and descent: the rule nearest to the platform's legacy metrics.
    double ascent = ft->ascender;
    double descent = -ft->descender;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
        const bool useTypo = (os2->fsSelection & (1u << 7)) != 0;
        if (useTypo) {
            ascent = os2->sTypoAscender;
            descent = -os2->sTypoDescender;
        } else if (os2->usWinAscent + os2->usWinDescent > 0) {
            ascent = os2->usWinAscent;
            descent = os2->usWinDescent;
        }
    } else if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA))) {
        ascent = hhea->Ascender;
        descent = -hhea->Descender;
    }
    typeface->ascent_ = ascent / impl.unitsPerEm;
    typeface->descent_ = descent / impl.unitsPerEm;

    impl.emboldenOutlines = bold && face.weight < 150;
    impl.shear = (italic && face.slant == 0) ? 0.2 : 0.0;
    typeface->drawsLatin1_ = true;
    for (std::uint32_t c = 0x21; c <= 0xFF && typeface->drawsLatin1_; ++c)
        if (isVisibleLatin1(c)) typeface->drawsLatin1_ = typeface->hasGlyph(c);
    return typeface;
}

juce::Font ShapingTypeface::fontForSize(float emPx)
{
    return juce::Font(juce::Typeface::Ptr(this)).withHeight(emPx);
}

double ShapingTypeface::advancePerEm(int glyph) const
{
    if (glyph < 0) return 0.0;
    return static_cast<double>(hb_font_get_glyph_h_advance(impl_->hbFont, static_cast<hb_codepoint_t>(glyph)))
         / impl_->unitsPerEm;
}

bool ShapingTypeface::hasGlyph(std::uint32_t codePoint) const
{
    const auto lookUp = [&] {
        hb_codepoint_t glyph = 0;
        return hb_font_get_nominal_glyph(impl_->hbFont, codePoint, &glyph) && glyph != 0;
    };
    if (codePoint >= Impl::kCoverageKnown) return lookUp();
    std::atomic<std::uint8_t>& known = impl_->coverage[codePoint];
    const std::uint8_t answer = known.load(std::memory_order_relaxed);
    if (answer != 0) return answer == 1;
    const bool has = lookUp();
    known.store(has ? 1 : 2, std::memory_order_relaxed);
    return has;
}

const ShapingTypeface::LastShape& ShapingTypeface::shapeRemembered(std::u32string_view text) const
{
    thread_local LastShape last;
    if (last.typeface == serial_ && last.text == text) return last;
    // Forgotten first: should shaping throw, no stale answer stays under this text.
    last.typeface = 0;
    last.plainGlyphs = shapeOnce(text, last.glyphs, last.offsets);
    last.text.assign(text);
    last.typeface = serial_;
    return last;
}

void ShapingTypeface::shape(const std::u32string& text, std::vector<int>& glyphs, std::vector<double>& offsets) const
{
    const LastShape& answer = shapeRemembered(text);
    glyphs = answer.glyphs;
    offsets = answer.offsets;
}

namespace {

// Glyph and summed advance (in font units) of each code point of a text shaped left to right.
struct Units {
    std::vector<int> glyphs;
    std::vector<std::int32_t> advances;
    bool plainGlyphs = true; // each code point one glyph at most, none moved off its pen
};

// The script hb_buffer_guess_segment_properties would take for the text: that of its first
// character of a script of its own, else none.
hb_script_t guessedScript(std::u32string_view text)
{
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    for (const char32_t c : text) {
        const hb_script_t script = hb_unicode_script(unicode, c);
        if (script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN) return script;
    }
    return HB_SCRIPT_INVALID;
}

// Shapes `text` with HarfBuzz into `out`: the first glyph of each code point's cluster and the
// cluster's advances summed. `script` is the whole line's when the text is one of its
// words, so that every word takes the lookups the line takes.
void shapeUnits(hb_font_t* font, std::u32string_view text, hb_script_t script, Units& out,
                const ShapingTypeface::Context& context = {})
{
    const std::size_t n = text.size();
    hb_buffer_t* buffer = threadBuffer();
    hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
    const std::uint32_t start = addText(buffer, text, context);
    if (script != HB_SCRIPT_INVALID) hb_buffer_set_script(buffer, script);
    hb_buffer_guess_segment_properties(buffer);
    // JUCE lays glyphs out left to right in text order; there is no bidi reordering here.
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_shape(font, buffer, kFeatures, 3);

    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t c = clusterIn(info[i], start, n);
        if (out.glyphs[c] == ShapingTypeface::kNoGlyph)
            out.glyphs[c] = static_cast<int>(info[i].codepoint);
        else
            out.plainGlyphs = false;
        if (pos[i].x_offset != 0 || pos[i].y_offset != 0) out.plainGlyphs = false;
        out.advances[c] += pos[i].x_advance;
    }
    hb_buffer_clear_contents(buffer);
}

// The words of the lines one thread shaped, by typeface, script and text: a book repeats a few
// thousand words over tens of thousands of lines. Emptied whole when full.
struct WordKey {
    std::uint64_t typeface = 0;
    std::uint32_t script = 0;
    std::u32string_view text;
    // Kept in the key so that a lookup passing other words of its bucket compares numbers
    // instead of reaching for each one's text.
    std::size_t hash = 0;
};

WordKey wordKey(std::uint64_t typeface, std::uint32_t script, std::u32string_view text)
{
    return {typeface, script, text,
            std::hash<std::u32string_view>{}(text) ^ (typeface * 0x9e3779b97f4a7c15ULL) ^ script};
}

struct WordHash {
    using is_transparent = void;
    std::size_t operator()(const WordKey& k) const noexcept { return k.hash; }
};

struct WordEqual {
    using is_transparent = void;
    bool operator()(const WordKey& a, const WordKey& b) const noexcept
    {
        return a.hash == b.hash && a.typeface == b.typeface && a.script == b.script && a.text == b.text;
    }
};

struct ShapedWord {
    std::u32string text; // what the key's view points at
    Units units;
};

using Span = std::pair<std::size_t, std::size_t>; // a word's start and end

// A right-to-left word's glyphs as shapeRun gives them, its clusters counted from its start.
struct RunWord {
    std::u32string text; // what the key's view points at
    std::vector<ShapingTypeface::RunGlyph> glyphs;
};

struct WordShapes {
    static constexpr std::size_t kCap = 1u << 15;
    std::unordered_map<WordKey, std::unique_ptr<ShapedWord>, WordHash, WordEqual> words;
    std::unordered_map<WordKey, std::unique_ptr<RunWord>, WordHash, WordEqual> rightToLeftWords;
    // By typeface serial << 32 ^ script. Each borrows its typeface's HarfBuzz font and is only
    // asked from that typeface's own calls, while it lives.
    std::unordered_map<std::uint64_t, std::unique_ptr<SpaceSeams>> seams;
    std::unordered_map<std::uint64_t, std::unique_ptr<SpaceSeams>> rightToLeftSeams;
};

WordShapes& threadWords()
{
    thread_local WordShapes shapes;
    return shapes;
}

} // namespace

bool ShapingTypeface::shapeOnce(std::u32string_view text, std::vector<int>& glyphs, std::vector<double>& offsets) const
{
    const std::size_t n = text.size();
    thread_local Units units;
    units.glyphs.assign(n, kNoGlyph);
    units.advances.assign(n, 0);
    units.plainGlyphs = true;
    if (n > 0 && !shapeByWords(text, units.glyphs, units.advances, units.plainGlyphs))
        shapeUnits(impl_->hbFont, text, HB_SCRIPT_INVALID, units);
    glyphs.assign(units.glyphs.begin(), units.glyphs.end());
    pensFromAdvances(units.advances, offsets);
    return units.plainGlyphs;
}

void ShapingTypeface::shapeWhole(std::u32string_view text, std::vector<int>& glyphs, std::vector<double>& offsets) const
{
    Units units{std::vector<int>(text.size(), kNoGlyph), std::vector<std::int32_t>(text.size(), 0)};
    if (!text.empty()) shapeUnits(impl_->hbFont, text, HB_SCRIPT_INVALID, units);
    glyphs = std::move(units.glyphs);
    pensFromAdvances(units.advances, offsets);
}

bool ShapingTypeface::shapeInContext(std::u32string_view text, const Context& context, std::vector<int>& glyphs,
                                     std::vector<double>& offsets) const
{
    Units units{std::vector<int>(text.size(), kNoGlyph), std::vector<std::int32_t>(text.size(), 0)};
    if (!text.empty()) shapeUnits(impl_->hbFont, text, HB_SCRIPT_INVALID, units, context);
    glyphs = std::move(units.glyphs);
    pensFromAdvances(units.advances, offsets);
    return units.plainGlyphs;
}

void ShapingTypeface::pensFromAdvances(const std::vector<std::int32_t>& advances, std::vector<double>& offsets) const
{
    // Summed in the order a whole line's advances always were, so that words put together give
    // the very same pen positions.
    offsets.assign(advances.size() + 1, 0.0);
    double x = 0;
    for (std::size_t i = 0; i < advances.size(); ++i) {
        x += static_cast<double>(advances[i]) / impl_->unitsPerEm;
        offsets[i + 1] = x;
    }
}

bool ShapingTypeface::shapeByWords(std::u32string_view text, std::vector<int>& glyphs,
                                   std::vector<std::int32_t>& advances, bool& plainGlyphs) const
{
    const std::size_t n = text.size();
    const auto afterSpace = [&](std::size_t i) { return text[i - 1] == U' ' && text[i] != U' '; };
    // Most texts the layout measures are one word: no cut to judge, so no script to guess and
    // no rules to look up.
    std::size_t first = 1;
    while (first < n && !afterSpace(first)) ++first;
    if (first >= n) return false;
    const hb_script_t script = guessedScript(text);
    if (!SpaceSeams::plainScript(script)) return false;
    WordShapes& shapes = threadWords();
    const std::uint64_t seamsKey = (serial_ << 32) ^ static_cast<std::uint32_t>(script);
    std::unique_ptr<SpaceSeams>& seams = shapes.seams[seamsKey];
    if (!seams) seams = std::make_unique<SpaceSeams>(impl_->hbFont, script, kFeatures, 3);

    for (std::size_t start = 0; start < n;) {
        std::size_t end = start + 1;
        while (end < n && !(afterSpace(end) && seams->safeBefore(text[end]))) ++end;
        // A text that is one word is shaped as it is: the words of lines are what repeat.
        if (start == 0 && end == n) return false;
        const std::u32string_view word = text.substr(start, end - start);
        const WordKey key = wordKey(serial_, static_cast<std::uint32_t>(script), word);
        auto it = shapes.words.find(key);
        if (it == shapes.words.end()) {
            if (shapes.words.size() >= WordShapes::kCap) shapes.words.clear();
            auto shaped = std::make_unique<ShapedWord>();
            shaped->text.assign(word);
            shaped->units.glyphs.assign(word.size(), kNoGlyph);
            shaped->units.advances.assign(word.size(), 0);
            shapeUnits(impl_->hbFont, word, script, shaped->units);
            const WordKey stored{key.typeface, key.script, shaped->text, key.hash};
            it = shapes.words.emplace(stored, std::move(shaped)).first;
        }
        const Units& units = it->second->units;
        plainGlyphs = plainGlyphs && units.plainGlyphs;
        std::copy(units.glyphs.begin(), units.glyphs.end(), glyphs.begin() + static_cast<std::ptrdiff_t>(start));
        std::copy(units.advances.begin(), units.advances.end(), advances.begin() + static_cast<std::ptrdiff_t>(start));
        start = end;
    }
    return true;
}

std::vector<ShapingTypeface::RunGlyph> ShapingTypeface::shapeRun(std::u32string_view text, bool rightToLeft,
                                                                std::uint32_t script) const
{
    const std::size_t n = text.size();
    if (!rightToLeft || n == 0 || n > WordShapes::kCap / 2 || !SpaceSeams::rightToLeftScript(script))
        return shapeRunWhole(text, rightToLeft, script);
    WordShapes& shapes = threadWords();
    const std::uint64_t seamsKey = (serial_ << 32) ^ script;
    std::unique_ptr<SpaceSeams>& seams = shapes.rightToLeftSeams[seamsKey];
    if (!seams) seams = std::make_unique<SpaceSeams>(impl_->hbFont, script, kFeatures, 3, true);

    // The words in logical order, cut after each space: a text the face does not let be cut at
    // one of them is shaped whole, and kept nowhere, as a line of its own would never come
    // again. A word (the text that a face draws between the spaces another face draws is
    // mostly one) is shaped alone and kept.
    const auto afterSpace = [&](std::size_t i) { return text[i - 1] == U' ' && text[i] != U' '; };
    std::vector<Span> words;
    for (std::size_t start = 0; start < n;) {
        std::size_t end = start + 1;
        while (end < n && !afterSpace(end)) ++end;
        if (end < n && !seams->safeBefore(text[end])) return shapeRunWhole(text, rightToLeft, script);
        words.emplace_back(start, end);
        start = end;
    }
    // Emptied before a text, never while its words are being found: it keeps their glyphs.
    if (shapes.rightToLeftWords.size() + words.size() > WordShapes::kCap) shapes.rightToLeftWords.clear();
    std::vector<const std::vector<RunGlyph>*> shaped;
    shaped.reserve(words.size());
    std::size_t total = 0;
    for (const Span& span : words) {
        const std::u32string_view word = text.substr(span.first, span.second - span.first);
        const WordKey key = wordKey(serial_, script, word);
        auto it = shapes.rightToLeftWords.find(key);
        if (it == shapes.rightToLeftWords.end()) {
            auto made = std::make_unique<RunWord>();
            made->text.assign(word);
            made->glyphs = shapeRunWhole(word, true, script);
            const WordKey stored{key.typeface, key.script, made->text, key.hash};
            it = shapes.rightToLeftWords.emplace(stored, std::move(made)).first;
        }
        shaped.push_back(&it->second->glyphs);
        total += shaped.back()->size();
    }
    // The whole text's glyphs stand the last word's first, each word's in its own visual order.
    std::vector<RunGlyph> out;
    out.reserve(total);
    for (std::size_t w = words.size(); w-- > 0;)
        for (RunGlyph glyph : *shaped[w]) {
            glyph.cluster += static_cast<std::uint32_t>(words[w].first);
            out.push_back(glyph);
        }
    return out;
}

std::vector<ShapingTypeface::RunGlyph> ShapingTypeface::shapeRunWhole(std::u32string_view text, bool rightToLeft,
                                                                     std::uint32_t script, const Context& context) const
{
    std::vector<RunGlyph> out;
    if (text.empty()) return out;
    hb_buffer_t* buffer = threadBuffer();
    hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
    const std::uint32_t start = addText(buffer, text, context);
    hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, static_cast<hb_script_t>(script));
    hb_buffer_guess_segment_properties(buffer); // the language only: direction and script are set
    hb_shape(impl_->hbFont, buffer, kFeatures, 3);

    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    out.reserve(count);
    const double em = impl_->unitsPerEm;
    for (unsigned i = 0; i < count; ++i)
        out.push_back({static_cast<int>(info[i].codepoint), static_cast<std::uint32_t>(clusterIn(info[i], start, text.size())),
                       pos[i].x_advance / em, pos[i].x_offset / em, pos[i].y_offset / em});
    hb_buffer_clear_contents(buffer);
    return out;
}

float ShapingTypeface::getStringWidth(const juce::String& text)
{
    std::vector<int> glyphs;
    std::vector<double> offsets;
    shape(codePointsOf(text), glyphs, offsets);
    return static_cast<float>(offsets.back());
}

void ShapingTypeface::getGlyphPositions(const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    std::vector<int> ids;
    std::vector<double> offsets;
    shape(codePointsOf(text), ids, offsets);
    glyphs.clearQuick();
    xOffsets.clearQuick();
    for (int id : ids) glyphs.add(id);
    for (double x : offsets) xOffsets.add(static_cast<float>(x));
}

bool ShapingTypeface::getOutlineForGlyph(int glyphNumber, juce::Path& path)
{
    path.clear();
    if (glyphNumber == kMissingLetter || glyphNumber == kMissingWideLetter) path = missingLetterOutline(*this, glyphNumber);
    if (glyphNumber < 0) return !path.isEmpty();
    std::lock_guard lock(impl_->outlineMutex);
    FT_Face ft = impl_->ftFace;
    if (FT_Load_Glyph(ft, static_cast<FT_UInt>(glyphNumber), FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0)
        return false;
    if (ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    FT_Outline* outline = &ft->glyph->outline;
    if (impl_->emboldenOutlines) {
        const auto strength = static_cast<FT_Pos>(impl_->unitsPerEm / 32);
        FT_Outline_EmboldenXY(outline, strength, 0);
    }
    FT_Outline_Funcs funcs{};
    funcs.move_to = moveTo;
    funcs.line_to = lineTo;
    funcs.conic_to = conicTo;
    funcs.cubic_to = cubicTo;
    OutlineSink sink{&path, 1.0 / impl_->unitsPerEm, impl_->shear};
    if (FT_Outline_Decompose(outline, &funcs, &sink) != 0) {
        path.clear();
        return false;
    }
    if (sink.open) path.closeSubPath();
    return !path.isEmpty();
}

juce::EdgeTable* ShapingTypeface::getEdgeTableForGlyph(int glyphNumber, const juce::AffineTransform& transform, float)
{
    // No vertical hinting: glyphs are drawn at the positions and shapes they were measured with.
    juce::Path path;
    if (!getOutlineForGlyph(glyphNumber, path) || path.isEmpty()) return nullptr;
    return new juce::EdgeTable(path.getBoundsTransformed(transform).getSmallestIntegerContainer().expanded(1, 0),
                               path, transform);
}

std::u32string codePointsOf(const juce::String& text)
{
    std::u32string out;
    for (auto t = text.getCharPointer(); !t.isEmpty();) out.push_back(static_cast<char32_t>(t.getAndAdvance()));
    return out;
}

} // namespace nolvar::fonts
