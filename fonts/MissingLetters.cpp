/*
 * Deals with letters that no font can draw: it tells which characters count, gives the box that
 * stands in for them, and reports them to the user in Spanish. countMissingLetters walks the
 * document's text, asks the caller's test about each visible character and groups the misses by
 * script; missingLetterWarnings turns those groups into one sentence. The box comes in a narrow
 * and a wide form, told apart by glyph number, and its outline is built from the same advance that
 * is reported for its width.
 */
#include "fonts/MissingLetters.h"

#include <hb.h>

#include <algorithm>
#include <unordered_map>

#include "core/Unicode.h"
#include "fonts/Shaping.h"
#include "fonts/ShapingTypeface.h"
#include "fonts/TypefaceCache.h"

namespace nolvar::fonts {

namespace {

// The box's proportions: its sides stand a tenth of the advance in from the pen and the next
// pen, its top at this much of the face's ascent, its frame this thick (ems).
constexpr double kBoxInset = 0.1;
constexpr double kBoxTop = 0.7;
constexpr double kBoxFrame = 0.05;

// CJK punctuation and the full-width forms: written with ideographs, of no script of their own
// or of Latin, and missing where they are.
bool isCjkCompanion(std::uint32_t c)
{
    // So an ideographic comma, U+3001, is counted with the Chinese or Japanese letters around it
    // and not as a symbol.
    return (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Spanish names of scripts (the feminine adjective after "escritura").
struct ScriptName {
    hb_script_t script;
    const char* name;
};

// Scripts may share a name, and groups with the same name are later added up. Han is not listed
// because its name depends on whether kana are missing too.
constexpr ScriptName kScriptNames[] = {
    {HB_SCRIPT_HIRAGANA, "japonesa"},
    {HB_SCRIPT_KATAKANA, "japonesa"},
    {HB_SCRIPT_HANGUL, "coreana"},
    {HB_SCRIPT_BOPOMOFO, "china"},
    {HB_SCRIPT_YI, "yi"},
    {HB_SCRIPT_ARABIC, "árabe"},
    {HB_SCRIPT_HEBREW, "hebrea"},
    {HB_SCRIPT_SYRIAC, "siríaca"},
    {HB_SCRIPT_THAANA, "thaana"},
    {HB_SCRIPT_NKO, "n'ko"},
    {HB_SCRIPT_DEVANAGARI, "devanagari"},
    {HB_SCRIPT_BENGALI, "bengalí"},
    {HB_SCRIPT_GURMUKHI, "gurmukhi"},
    {HB_SCRIPT_GUJARATI, "guyaratí"},
    {HB_SCRIPT_ORIYA, "oriya"},
    {HB_SCRIPT_TAMIL, "tamil"},
    {HB_SCRIPT_TELUGU, "telugu"},
    {HB_SCRIPT_KANNADA, "canaresa"},
    {HB_SCRIPT_MALAYALAM, "malayalam"},
    {HB_SCRIPT_SINHALA, "cingalesa"},
    {HB_SCRIPT_THAI, "tailandesa"},
    {HB_SCRIPT_LAO, "lao"},
    {HB_SCRIPT_KHMER, "jemer"},
    {HB_SCRIPT_MYANMAR, "birmana"},
    {HB_SCRIPT_TIBETAN, "tibetana"},
    {HB_SCRIPT_MONGOLIAN, "mongola"},
    {HB_SCRIPT_ETHIOPIC, "etíope"},
    {HB_SCRIPT_CHEROKEE, "cheroqui"},
    {HB_SCRIPT_CANADIAN_SYLLABICS, "silábica canadiense"},
    {HB_SCRIPT_TIFINAGH, "tifinagh"},
    {HB_SCRIPT_GEORGIAN, "georgiana"},
    {HB_SCRIPT_ARMENIAN, "armenia"},
    {HB_SCRIPT_GREEK, "griega"},
    {HB_SCRIPT_CYRILLIC, "cirílica"},
    {HB_SCRIPT_LATIN, "latina"},
    {HB_SCRIPT_JAVANESE, "javanesa"},
    {HB_SCRIPT_BALINESE, "balinesa"},
    {HB_SCRIPT_VAI, "vai"},
};

// What a counted letter is grouped under: its script, the ideographs' companions as ideographs,
// characters of no script of their own as none.
hb_script_t groupOf(std::uint32_t c)
{
    // Must come before the script lookup, which would call a full-width A (U+FF21) Latin and an
    // ideographic comma common.
    if (isCjkCompanion(c)) return HB_SCRIPT_HAN;
    const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), c);
    if (script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN)
        return HB_SCRIPT_COMMON;
    return script;
}

std::string nameOf(hb_script_t script, bool kana)
{
    if (script == HB_SCRIPT_COMMON) return {};
    if (script == HB_SCRIPT_HAN) return kana ? "japonesa" : "china";
    for (const ScriptName& known : kScriptNames)
        if (known.script == script) return known.name;
    // missingLetterWarnings compares with this exact word, and with the empty name for symbols, to
    // choose its wording; change them in both places.
    return "otra";
}

// `missing` asked once per code point.
class MissingMemo {
public:
    // Keeps a reference to the test, not a copy, so the function must outlive the memo.
    explicit MissingMemo(const std::function<bool(std::uint32_t)>& missing) : missing_(missing) {}

    bool operator()(std::uint32_t c)
    {
        if (c < kBmp) {
            // The table of 65536 bytes is made only when the first character below U+10000 is
            // asked about, so a document of plain ASCII never pays for it.
            if (bmp_.empty()) bmp_.assign(kBmp, kUnknown);
            std::uint8_t& known = bmp_[c];
            if (known == kUnknown) known = missing_(c) ? 1 : 0;
            return known == 1;
        }
        // A character seen before is found with its answer; a new one is entered as false and
        // corrected at once.
        auto [it, added] = astral_.try_emplace(c, false);
        if (added) it->second = missing_(c);
        return it->second;
    }

private:
    static constexpr std::uint32_t kBmp = 0x10000;
    static constexpr std::uint8_t kUnknown = 2;
    const std::function<bool(std::uint32_t)>& missing_;
    std::vector<std::uint8_t> bmp_;
    std::unordered_map<std::uint32_t, bool> astral_;
};

} // namespace

// Controls, the plain space, the soft hyphen, zero-width and direction marks, and the byte order
// mark: no box is due where nothing would have been drawn.
bool drawsNothing(std::uint32_t c)
{
    return c < 0x20 || c == 0x20 || c == 0x7F || c == 0xAD || (c >= 0x200B && c <= 0x200F)
        || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF;
}

bool isSpaceCharacter(std::uint32_t c)
{
    return c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F
        || c == 0x3000;
}

// Letters set in a full em square, mostly East Asian. Half-width forms are left out: U+FF21 is
// wide, U+FF71 is not.
bool isWideLetter(std::uint32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF)
        || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF)
        || (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF)
        || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF01 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6)
        || (c >= 0x1B000 && c <= 0x1B2FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

int missingLetterGlyph(std::uint32_t c)
{
    return isWideLetter(c) ? ShapingTypeface::kMissingWideLetter : ShapingTypeface::kMissingLetter;
}

bool noInstalledFaceHas(std::uint32_t c) { return TypefaceCache::substituteFor(c, false, false) == nullptr; }

bool missingGlyphIsBlank(ShapingTypeface& face)
{
    // Glyph 0 is the one a font sets aside for characters it lacks; some fonts leave it empty, and
    // a missing letter would then vanish from the page.
    juce::Path outline;
    face.getOutlineForGlyph(0, outline);
    return outline.isEmpty();
}

double missingLetterAdvance(const ShapingTypeface& face, int glyph)
{
    if (glyph == ShapingTypeface::kMissingWideLetter) return 1.0;
    constexpr double kWithoutDigits = 0.5;
    if (!face.hasGlyph(U'0')) return kWithoutDigits;
    std::vector<int> glyphs;
    std::vector<double> offsets;
    // Takes the width of the face's own zero, so the box sits well among its text. A face without
    // a zero, or one whose zero has no width, gives half an em.
    face.shapeWhole(U"0", glyphs, offsets);
    const double advance = glyphs.empty() ? 0.0 : face.advancePerEm(glyphs.front());
    return advance > 0 ? advance : kWithoutDigits;
}

juce::Path missingLetterOutline(const ShapingTypeface& face, int glyph)
{
    const double advance = missingLetterAdvance(face, glyph);
    // Measured in ems with y growing downwards, so the top is negative and the baseline is 0. A
    // wide box in a face with ascent 0.9 runs from 0.1 to 0.9 across and from -0.63 to 0, with its
    // hole from 0.15 to 0.85 and -0.58 to -0.05.
    const auto left = static_cast<float>(advance * kBoxInset);
    const auto right = static_cast<float>(advance * (1.0 - kBoxInset));
    const auto top = static_cast<float>(-kBoxTop * face.ascentPerEm());
    const auto frame = static_cast<float>(kBoxFrame);
    // The inner rectangle runs the other way round, so it cuts the hole under either filling
    // rule: the painters add glyph outlines into paths of their own, which keep only the shape.
    juce::Path box;
    box.startNewSubPath(left, top);
    box.lineTo(right, top);
    box.lineTo(right, 0.0f);
    box.lineTo(left, 0.0f);
    box.closeSubPath();
    // The hole needs room between both frames. A box no wider or no taller than 0.1 em stays
    // solid, since the inner corners would meet or cross.
    if (right - left > 2 * frame && -top > 2 * frame) {
        box.startNewSubPath(left + frame, top + frame);
        box.lineTo(left + frame, -frame);
        box.lineTo(right - frame, -frame);
        box.lineTo(right - frame, top + frame);
        box.closeSubPath();
    }
    return box;
}

std::vector<MissingScript> countMissingLetters(const model::Document& document,
                                               const std::function<bool(std::uint32_t)>& missing)
{
    MissingMemo isMissing(missing);
    std::vector<std::pair<hb_script_t, std::uint64_t>> groups; // first-met order
    // Holds for the whole document, so a kana found on the last page also decides the name of
    // ideographs counted on the first; groups are therefore named only after the walk.
    bool kana = false;
    for (const auto& block : document.blocks) {
        if (block.kind != model::BlockKind::Paragraph) continue;
        for (const auto& run : block.runs) {
            if (run.kind != model::InlineKind::Text && run.kind != model::InlineKind::Field) continue;
            const std::u16string_view text = run.text;
            std::uint32_t previous = 0;
            for (std::size_t i = 0; i < text.size();) {
                std::size_t units = 1;
                std::uint32_t c = core::codePointAt(text, i, &units);
                // Drawn as the replacement character, as the shaper hands them on.
                if (c == 0 || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
                // A mark that joins the character before it is not counted apart, so a letter with
                // its accent is one letter at most. Clusters do not reach across runs, and
                // previous is updated even for characters that are skipped.
                const bool extends = i > 0 && extendsCluster(previous, c);
                i += units;
                previous = c;
                // Visible ASCII is in every text face: not worth a lookup.
                if ((c > 0x20 && c < 0x7F) || extends || drawsNothing(c) || isSpaceCharacter(c) || !isMissing(c))
                    continue;
                const hb_script_t group = groupOf(c);
                kana = kana || group == HB_SCRIPT_HIRAGANA || group == HB_SCRIPT_KATAKANA;
                auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == group; });
                if (it == groups.end()) it = groups.insert(groups.end(), {group, 0});
                ++it->second;
            }
        }
    }
    // Kana and the ideographs written with them are one script by name: counted together.
    std::vector<MissingScript> out;
    // With 5 ideographs, 3 hiragana and 2 katakana missing, all three groups are named "japonesa"
    // and give one entry of 10. Without kana the ideographs are "china", as is Bopomofo.
    for (const auto& [group, letters] : groups) {
        std::string name = nameOf(group, kana);
        auto it = std::find_if(out.begin(), out.end(), [&](const MissingScript& s) { return s.name == name; });
        if (it == out.end())
            out.push_back({std::move(name), letters});
        else
            it->letters += letters;
    }
    return out;
}

std::vector<std::string> missingLetterWarnings(const std::vector<MissingScript>& scripts)
{
    std::uint64_t total = 0;
    std::vector<std::string> parts;
    for (const MissingScript& script : scripts) {
        total += script.letters;
        const bool one = script.letters == 1;
        const std::string count = std::to_string(script.letters);
        if (script.name.empty())
            parts.push_back(count + (one ? " símbolo" : " símbolos"));
        else if (script.name == "otra")
            parts.push_back(count + (one ? " carácter de otra escritura" : " caracteres de otras escrituras"));
        else
            parts.push_back(count + (one ? " carácter" : " caracteres") + " de escritura " + script.name);
    }
    // With nothing counted there is no warning at all, rather than a sentence with an empty list.
    if (total == 0) return {};
    std::string listed;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Joins the parts as Spanish does, "A, B y C". Ten Japanese letters and one symbol read
        // "10 caracteres de escritura japonesa y 1 símbolo".
        if (i > 0) listed += i + 1 == parts.size() ? " y " : ", ";
        listed += parts[i];
    }
    // The closing words agree with the total, not with a single part: two groups of one letter
    // each still take the plural.
    const bool one = total == 1;
    return {"El documento tiene " + listed + " que ninguna fuente instalada tiene: "
            + (one ? "se muestra como un recuadro. Instale una fuente que lo tenga."
                   : "se muestran como recuadros. Instale una fuente que los tenga.")};
}

} // namespace nolvar::fonts
