#include "fonts/Bidi.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <optional>
#include <span>

namespace nolvar::fonts {

namespace {

bool hasOwnScript(hb_script_t script)
{
    return script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN;
}

// The script of each code point: characters of no script of their own take the script of the
// character before them, or at the start the first one after them that has a script.
std::vector<hb_script_t> characterScripts(std::u32string_view points)
{
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(points.size(), HB_SCRIPT_COMMON);
    hb_script_t current = HB_SCRIPT_COMMON;
    std::size_t firstOwn = points.size();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const hb_script_t script = hb_unicode_script(unicode, points[i]);
        if (hasOwnScript(script)) {
            current = script;
            if (firstOwn == points.size()) firstOwn = i;
        }
        scripts[i] = current;
    }
    for (std::size_t i = 0; i < firstOwn && firstOwn < points.size(); ++i) scripts[i] = scripts[firstOwn];
    return scripts;
}

// The deepest level an embedding, override or isolate may open; past it the algorithm counts
// the initiator as overflow and leaves the levels as they were.
constexpr int kMaxDepth = 125;

bool isStrong(FriBidiCharType t) { return t == FRIBIDI_TYPE_LTR || t == FRIBIDI_TYPE_RTL || t == FRIBIDI_TYPE_AL; }
bool isIsolateInitiator(FriBidiCharType t) { return t == FRIBIDI_TYPE_LRI || t == FRIBIDI_TYPE_RLI || t == FRIBIDI_TYPE_FSI; }

// The direction of the first strong character from `from` on that stands outside any isolate
// opened after `from`, up to the paragraph separator, or with `isolate` up to the terminator
// that closes the isolate `from` stands in: 1 right to left, 0 left to right, -1 none.
int firstStrong(std::span<const FriBidiCharType> types, std::size_t from, bool isolate)
{
    std::size_t open = 0;
    for (std::size_t i = from; i < types.size(); ++i) {
        const FriBidiCharType t = types[i];
        if (t == FRIBIDI_TYPE_BS) break;
        if (isIsolateInitiator(t)) {
            ++open;
        } else if (t == FRIBIDI_TYPE_PDI) {
            if (open > 0) --open;
            else if (isolate) break;
        } else if (open == 0 && isStrong(t)) {
            return t == FRIBIDI_TYPE_LTR ? 0 : 1;
        }
    }
    return -1;
}

// Past the deepest level the algorithm ignores an initiator (it opens nothing) and the
// terminator that would close it, yet the library keeps counting them, and enough of them
// corrupt its memory. So the explicit levels are walked here first, as the algorithm walks them,
// and every initiator that would overflow, with the terminator that matches it, is handed to the
// library as what it then is: an embedding or override and its closing mark as characters the
// algorithm removes, an isolate and its closing mark as neutrals. The library's own search for a
// first-strong isolate's direction has corrupted its memory too, deep in nested embeddings: every
// first-strong isolate that opens a level goes to it as the left-to-right or right-to-left
// isolate it resolves to, which the algorithm treats alike from there on. The levels come out as
// the algorithm gives them for the original text (the paragraph's direction is taken beforehand,
// since its search skips isolates). `types` is one paragraph. True when anything was changed.
bool guardExplicits(std::span<FriBidiCharType> types, int paragraphLevel)
{
    // Every initiator that opens a level raises it by two at most: with no more than half the
    // deepest level's worth of them nothing can overflow, and without a first-strong isolate or
    // a closing mark (which may close nothing) there is nothing else to change.
    std::size_t initiators = 0;
    bool closingOrFirstStrong = false;
    for (const FriBidiCharType t : types) {
        if (t == FRIBIDI_TYPE_RLE || t == FRIBIDI_TYPE_LRE || t == FRIBIDI_TYPE_RLO || t == FRIBIDI_TYPE_LRO
            || isIsolateInitiator(t))
            ++initiators;
        if (t == FRIBIDI_TYPE_FSI || t == FRIBIDI_TYPE_PDI || t == FRIBIDI_TYPE_PDF) closingOrFirstStrong = true;
    }
    if (initiators <= kMaxDepth / 2 && !closingOrFirstStrong) return false;
    struct Entry {
        int level;
        bool isolate;
    };
    std::vector<Entry> stack{{paragraphLevel, false}};
    std::size_t overflowIsolates = 0;
    std::size_t overflowEmbeddings = 0;
    std::size_t validIsolates = 0;
    bool changed = false;
    const auto replace = [&](FriBidiCharType& t, FriBidiCharType as) {
        t = as;
        changed = true;
    };
    for (std::size_t i = 0; i < types.size(); ++i) {
        FriBidiCharType& t = types[i];
        const int level = stack.back().level;
        const auto nextLevel = [level](bool rightToLeft) { return rightToLeft ? (level + 1) | 1 : (level + 2) & ~1; };
        switch (t) {
        case FRIBIDI_TYPE_RLE:
        case FRIBIDI_TYPE_LRE:
        case FRIBIDI_TYPE_RLO:
        case FRIBIDI_TYPE_LRO: {
            const int next = nextLevel(t == FRIBIDI_TYPE_RLE || t == FRIBIDI_TYPE_RLO);
            if (next <= kMaxDepth && overflowIsolates == 0 && overflowEmbeddings == 0) {
                stack.push_back({next, false});
            } else {
                if (overflowIsolates == 0) ++overflowEmbeddings;
                replace(t, FRIBIDI_TYPE_BN);
            }
            break;
        }
        case FRIBIDI_TYPE_RLI:
        case FRIBIDI_TYPE_LRI:
        case FRIBIDI_TYPE_FSI: {
            // A first-strong isolate's content is looked at only where it may open a level.
            const bool mayOpen = overflowIsolates == 0 && overflowEmbeddings == 0 && level < kMaxDepth;
            const bool rightToLeft = t == FRIBIDI_TYPE_RLI
                || (t == FRIBIDI_TYPE_FSI && mayOpen && firstStrong(types, i + 1, true) == 1);
            const int next = nextLevel(rightToLeft);
            if (mayOpen && next <= kMaxDepth) {
                ++validIsolates;
                stack.push_back({next, true});
                if (t == FRIBIDI_TYPE_FSI) replace(t, rightToLeft ? FRIBIDI_TYPE_RLI : FRIBIDI_TYPE_LRI);
            } else {
                ++overflowIsolates;
                replace(t, FRIBIDI_TYPE_WS);
            }
            break;
        }
        case FRIBIDI_TYPE_PDI:
            if (overflowIsolates > 0) {
                --overflowIsolates;
                replace(t, FRIBIDI_TYPE_WS);
            } else if (validIsolates > 0) {
                overflowEmbeddings = 0;
                while (!stack.back().isolate) stack.pop_back();
                stack.pop_back();
                --validIsolates;
            } else {
                replace(t, FRIBIDI_TYPE_WS); // closes nothing: a neutral, which enough of them are not to the library
            }
            break;
        case FRIBIDI_TYPE_PDF:
            if (overflowIsolates > 0) {
                replace(t, FRIBIDI_TYPE_BN);
            } else if (overflowEmbeddings > 0) {
                --overflowEmbeddings;
                replace(t, FRIBIDI_TYPE_BN);
            } else if (!stack.back().isolate && stack.size() >= 2) {
                stack.pop_back();
            } else {
                replace(t, FRIBIDI_TYPE_BN); // closes nothing: removed, as the algorithm removes it
            }
            break;
        default: break;
        }
    }
    return changed;
}

// The levels of one paragraph (a separator only at its end), as the library gives them once the
// initiators past the deepest level are taken out of its hands; the paragraph's level, or
// nothing when the library ran out of memory.
std::optional<std::uint8_t> resolveParagraph(std::span<FriBidiCharType> types, std::span<const FriBidiBracketType> brackets,
                                             std::span<FriBidiLevel> levels, bool rightToLeft)
{
    const int paragraphLevel = rightToLeft || firstStrong(types, 0, false) == 1 ? 1 : 0;
    FriBidiParType direction = rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_ON;
    // The library's own search for the first strong character does not skip an isolate it was
    // told is a neutral: the direction found beforehand is given.
    if (guardExplicits(types, paragraphLevel)) direction = paragraphLevel == 1 ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), static_cast<FriBidiStrIndex>(types.size()),
                                            &direction, levels.data())
        == 0)
        return std::nullopt;
    return FRIBIDI_IS_RTL(direction) ? 1 : 0;
}

} // namespace

ResolvedLevels resolveLevels(std::u32string_view points, bool rightToLeft)
{
    ResolvedLevels out;
    out.levels.assign(points.size(), 0);
    if (points.empty()) return out;
    const auto* text = reinterpret_cast<const FriBidiChar*>(points.data());
    // Kept from call to call: a paragraph's levels are resolved once, but a long document has
    // many paragraphs.
    thread_local std::vector<FriBidiCharType> typesScratch;
    thread_local std::vector<FriBidiBracketType> bracketsScratch;
    typesScratch.resize(points.size());
    bracketsScratch.resize(points.size());
    const std::span<FriBidiCharType> types(typesScratch.data(), points.size());
    const std::span<FriBidiBracketType> brackets(bracketsScratch.data(), points.size());
    static_assert(sizeof(FriBidiLevel) == sizeof(std::uint8_t));
    const std::span<FriBidiLevel> levels(reinterpret_cast<FriBidiLevel*>(out.levels.data()), points.size());
    const auto n = static_cast<FriBidiStrIndex>(points.size());
    // Both are looked up character by character: the whole text at once is the same as piece by piece.
    fribidi_get_bidi_types(text, n, types.data());
    fribidi_get_bracket_types(text, n, types.data(), brackets.data());
    // The library resolves one paragraph a call: its walk of the explicit levels stops at a
    // separator and leaves what follows unset, which with enough controls has crashed it; and an
    // isolate still open at a separator it is handed has made it read freed memory. So each
    // paragraph goes on its own, without its separator, with the depth guard over the same
    // stretch, and takes its own direction; the separator takes the paragraph's level, as the
    // algorithm gives it.
    std::size_t from = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const bool separator = types[i] == FRIBIDI_TYPE_BS;
        if (!separator && i + 1 < points.size()) continue;
        const std::size_t size = i + (separator ? 0 : 1) - from;
        std::optional<std::uint8_t> level = rightToLeft ? 1 : 0; // an empty paragraph has no strong letter
        if (size > 0)
            level = resolveParagraph(types.subspan(from, size), brackets.subspan(from, size), levels.subspan(from, size),
                                     rightToLeft);
        if (!level) {
            std::fill(out.levels.begin(), out.levels.end(), 0);
            out.paragraph = 0;
            return out; // out of memory: drawn left to right
        }
        if (separator) levels[i] = *level;
        if (from == 0) out.paragraph = *level;
        from = i + 1;
    }
    return out;
}

std::vector<DirectionalRun> directionalRuns(std::u32string_view points, bool rightToLeft)
{
    std::vector<DirectionalRun> runs;
    if (points.empty()) return runs;
    const ResolvedLevels resolved = resolveLevels(points, rightToLeft);
    const std::vector<hb_script_t> scripts = characterScripts(points);

    std::size_t start = 0;
    for (std::size_t i = 1; i <= points.size(); ++i) {
        if (i < points.size() && resolved.levels[i] == resolved.levels[start] && scripts[i] == scripts[start]) continue;
        runs.push_back({start, i, resolved.levels[start], static_cast<std::uint32_t>(scripts[start])});
        start = i;
    }
    return runs;
}

std::vector<DirectionalRun> scriptRuns(std::u32string_view points)
{
    std::vector<DirectionalRun> runs;
    if (points.empty()) return runs;
    // Below U+0370 every character is Latin or of no script of its own: most texts end here.
    if (std::all_of(points.begin(), points.end(), [](char32_t c) { return c < 0x0370; }))
        return {{0, points.size(), 0, static_cast<std::uint32_t>(HB_SCRIPT_INVALID)}};
    const std::vector<hb_script_t> scripts = characterScripts(points);
    std::size_t start = 0;
    for (std::size_t i = 1; i <= points.size(); ++i) {
        if (i < points.size() && scripts[i] == scripts[start]) continue;
        runs.push_back({start, i, 0, static_cast<std::uint32_t>(scripts[start])});
        start = i;
    }
    return runs;
}

} // namespace nolvar::fonts
