// findAll: compile once, then search each paragraph's text from left to right, match after
// match, until the paragraphs or the match limit run out.
#include "edit/Find.h"

#include <algorithm>

#include "core/Unicode.h"
#include "edit/Regex.h"
#include "edit/RegexMatcher.h"

namespace nolvar::edit {
namespace {

constexpr std::string_view kWildcardError = "Patrón de búsqueda no válido. Revisa los comodines.";
constexpr std::string_view kRegexError = "Expresión regular no válida.";

// Every search call has its own budget, but a pattern that matches empty (or matches often at
// great cost) restarts the matcher many times over one paragraph; the paragraph as a whole
// gets a few budgets' worth, then counts as not searched to its end.
constexpr std::uint64_t kParagraphStepBudget = 3 * kRegexStepBudget;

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
        result.offsets.push_back(int(i));
        result.text.push_back(char32_t(c));
        i += count;
    }
    result.offsets.push_back(int(text.size()));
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

FindResult findAll(const model::Document& document, std::u16string_view pattern, const FindOptions& options)
{
    FindResult result;
    if (pattern.empty()) return result;
    const std::u32string source = core::utf16ToUtf32(pattern);
    const RegexFlags flags{!options.matchCase, options.ignoreAccents, options.wholeWord};

    std::unique_ptr<RegexProgram> program;
    std::string engineError;
    if (options.wildcards) {
        program = compileRegex(wildcardToRegex(source), flags, engineError);
        if (!program) result.error = kWildcardError;
    } else if (options.regex) {
        program = compileRegex(source, flags, engineError);
        if (!program) result.error = kRegexError;
    } else {
        program = compileLiteral(source, flags);
    }
    if (!program) return result;

    std::u16string text;
    SearchText search;
    for (const model::Block& block : document.blocks) {
        if (!searched(block, options)) continue;
        fillSearchableText(block, text);
        if (text.empty()) continue;
        fillSearchText(text, search);
        std::size_t start = 0;
        std::uint64_t spent = 0;
        while (start <= search.text.size()) {
            const std::uint64_t left = kParagraphStepBudget - spent;
            const RegexMatch match =
                regexSearch(*program, search.text, start, {std::min(kRegexStepBudget, left), kRegexStackBytes});
            spent += std::min(match.steps, left);
            if (match.aborted) result.incomplete = true;
            if (!match.found) break;
            if (match.end == match.start) {
                start = match.end + 1;
                continue;
            }
            result.matches.push_back({{block.id, search.offsets[match.start]}, {block.id, search.offsets[match.end]}});
            if (result.matches.size() >= kMaxFindMatches) {
                result.truncated = true;
                return result;
            }
            start = match.end;
        }
    }
    return result;
}

} // namespace nolvar::edit
