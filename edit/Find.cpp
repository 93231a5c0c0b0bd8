// findAll: compile once, then search each paragraph's text from left to right, match after
// match, until the paragraphs or the match limit run out.
#include "edit/Find.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/Check.h"
#include "core/Unicode.h"
#include "edit/Regex.h"
#include "edit/RegexMatcher.h"

namespace nolvar::edit {
namespace {

// Left out of the searched text: it shows only where a line breaks at it, and then as a hyphen
// that is no letter of the word.
constexpr char32_t kSoftHyphen = 0x00AD;

constexpr std::string_view kWildcardError = "Patrón de búsqueda no válido. Revisa los comodines.";
constexpr std::string_view kRegexError = "Expresión regular no válida";

// The compiler's reason, in the words the user reads; the engine's own text when it has no
// entry here.
std::string regexErrorFor(std::string_view engineError)
{
    static constexpr std::pair<std::string_view, std::string_view> kReasons[] = {
        {"Unmatched ')'", "sobra un «)»"},
        {"Unterminated group", "falta cerrar un grupo con «)»"},
        {"Nothing to repeat", "un «*», «+» o «?» no tiene nada que repetir"},
        {"Numbers out of order in quantifier", "los números de un cuantificador están al revés"},
        {"Invalid capture group name", "el nombre de un grupo no es válido"},
        {"Invalid group", "un grupo «(?» no es de ninguna clase conocida"},
        {"Invalid property name", "el nombre de una propiedad «\\p{…}» no es válido"},
        {"Invalid Unicode escape", "una secuencia «\\u{…}» no es válida"},
        {"\\ at end of pattern", "el patrón termina en «\\»"},
        {"Invalid named reference", "falta cerrar una referencia «\\k<…>»"},
        {"Unterminated character class", "falta cerrar una clase de caracteres con «]»"},
        {"Range out of order in character class", "un rango de una clase de caracteres está al revés"},
        {"Pattern nested too deeply", "hay demasiados grupos anidados"},
    };
    std::string_view reason = engineError;
    for (const auto& [engine, spanish] : kReasons)
        if (engine == engineError) reason = spanish;
    std::string text(kRegexError);
    if (!reason.empty()) text.append(": ").append(reason);
    return text + ".";
}

// One budget for the whole search. Each search call keeps the engine's own budget, but a
// pattern that matches empty, or matches often at great cost, restarts the matcher many times;
// and a runaway pattern would spend a call's budget on every paragraph. The whole search gets
// a few calls' worth plus an allowance per code point of searched text, so that an ordinary
// pattern finds every match of a long text while a runaway one costs time in proportion to the
// text's length; once it is spent, the rest of the document counts as not searched. A paragraph
// may spend one call's worth and its own allowance, so that one bad paragraph leaves some of
// the budget to the paragraphs after it.
constexpr std::uint64_t kSearchBaseSteps = 3 * kRegexStepBudget;
constexpr std::uint64_t kParagraphBaseSteps = kRegexStepBudget;
constexpr std::uint64_t kSearchStepsPerCodePoint = 256;

bool searched(const model::Block& block, const FindOptions& options)
{
    if (block.kind != model::BlockKind::Paragraph) return false;
    return !block.hf || options.includeHeadersFooters;
}

// The two steps below fill buffers that findAll reuses from paragraph to paragraph.
void fillSearchableText(const model::Block& paragraph, std::u16string& text)
{
    text.clear();
    for (const model::Inline& run : paragraph.runs) {
        switch (run.kind) {
        case model::InlineKind::Text: text += run.text; break;
        case model::InlineKind::Tab: text += u'\t'; break;
        case model::InlineKind::Break: text += u'\n'; break;
        default: text += u'\uFFFC'; break;
        }
    }
}

void fillSearchText(std::u16string_view text, SearchText& result)
{
    result.text.clear();
    result.offsets.clear();
    result.text.reserve(text.size());
    result.offsets.reserve(text.size() + 1);
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t count = 0;
        const std::uint32_t c = core::codePointAt(text, i, &count);
        if (c != kSoftHyphen) {
            result.offsets.push_back(int(i));
            result.text.push_back(char32_t(c));
        }
        i += count;
    }
    result.offsets.push_back(int(text.size()));
}

// A literal or wildcard pattern is text as the user wrote or copied it: its soft hyphens go as
// the searched text's do, before the pattern is read.
std::u32string withoutSoftHyphens(std::u32string text)
{
    std::erase(text, char32_t(kSoftHyphen));
    return text;
}

} // namespace

std::u16string searchableText(const model::Block& paragraph)
{
    std::u16string text;
    fillSearchableText(paragraph, text);
    return text;
}

SearchText toSearchText(std::u16string_view text)
{
    SearchText result;
    fillSearchText(text, result);
    return result;
}

std::pair<int, int> writtenRange(const SearchText& search, std::size_t start, std::size_t end)
{
    core::check(start < end && end <= search.text.size(), "a match's written range spans code points it has");
    // The end is read from the last matched code point, not from the next one's offset, which
    // lies past the soft hyphens after the match.
    const int lastWidth = search.text[end - 1] > 0xFFFF ? 2 : 1;
    return {search.offsets[start], search.offsets[end - 1] + lastWidth};
}

FindResult findAll(const model::Document& document, std::u16string_view pattern, const FindOptions& options)
{
    FindResult result;
    if (pattern.empty()) return result;
    const std::u32string source = core::utf16ToUtf32(pattern);
    const RegexFlags flags{!options.matchCase, options.ignoreAccents, options.wholeWord};

    std::unique_ptr<RegexProgram> program;
    std::string engineError;
    if (options.wildcards) {
        program = compileRegex(wildcardToRegex(withoutSoftHyphens(source)), flags, engineError);
        if (!program) result.error = kWildcardError;
    } else if (options.regex) {
        program = compileRegex(source, flags, engineError);
        if (!program) result.error = regexErrorFor(engineError);
    } else {
        program = compileLiteral(withoutSoftHyphens(source), flags);
    }
    if (!program) return result;

    std::uint64_t units = 0;
    for (const model::Block& block : document.blocks) {
        if (!searched(block, options)) continue;
        for (const model::Inline& run : block.runs)
            units += run.kind == model::InlineKind::Text ? run.text.size() : 1;
    }
    std::uint64_t left = kSearchBaseSteps + kSearchStepsPerCodePoint * units;

    std::u16string text;
    SearchText search;
    for (const model::Block& block : document.blocks) {
        if (!searched(block, options)) continue;
        fillSearchableText(block, text);
        if (text.empty()) continue;
        if (left == 0) {
            result.incomplete = true;
            break;
        }
        fillSearchText(text, search);
        std::uint64_t paragraphLeft =
            std::min(left, kParagraphBaseSteps + kSearchStepsPerCodePoint * search.text.size());
        std::size_t start = 0;
        while (start <= search.text.size()) {
            const RegexMatch match = regexSearch(*program, search.text, start,
                                                 {std::min(kRegexStepBudget, paragraphLeft), kRegexStackBytes});
            const std::uint64_t spent = std::min(match.steps, paragraphLeft);
            paragraphLeft -= spent;
            left -= spent;
            if (match.aborted) result.incomplete = true;
            if (!match.found) break;
            if (match.end == match.start) {
                start = match.end + 1;
                continue;
            }
            // A match past the limit is looked for but not kept: it tells whether any were left.
            if (result.matches.size() >= kMaxFindMatches) {
                result.truncated = true;
                return result;
            }
            const auto [from, to] = writtenRange(search, match.start, match.end);
            result.matches.push_back({{block.id, from}, {block.id, to}});
            start = match.end;
        }
    }
    return result;
}

} // namespace nolvar::edit
