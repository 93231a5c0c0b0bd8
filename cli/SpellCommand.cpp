// spell <file> [--json]: every misspelled word of the body, table cells and notes, with its
// block, offsets and up to six suggestions; the first 2,000 words, and the report says when more
// were left. Misspellings are the report, not an error: the exit code is 0 whatever is found.
#include <map>

#include "cli/CommandIo.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/HeapPolicy.h"
#include "cli/ImportWarnings.h"
#include "cli/Reports.h"
#include "core/Unicode.h"
#include "docx/WordText.h"
#include "spell/SpellCheck.h"

namespace nolvar::cli {
namespace {

constexpr std::size_t kMaxIssues = 2000;
constexpr std::size_t kSuggestionsPerIssue = 6;

using Suggestions = std::vector<std::u16string>;

void printSpellText(const model::Document& document, const spell::SpellReport& report,
                    const std::vector<const Suggestions*>& suggestions)
{
    const std::vector<spell::SpellIssue>& issues = report.issues;
    std::string text;
    if (!docx::isSpanishLocale(document.locale))
        text += "note: the document language is " + oneLine(document.locale) + "; it is checked with the Spanish dictionary\n";
    for (std::size_t i = 0; i < issues.size(); ++i) {
        const spell::SpellIssue& issue = issues[i];
        text += oneLine(issue.blockId) + ":" + std::to_string(issue.start) + "-" + std::to_string(issue.end) + "  " +
                core::utf16ToUtf8(issue.word) + "  -> ";
        if (suggestions[i]->empty()) text += "(no suggestions)";
        for (std::size_t k = 0; k < suggestions[i]->size(); ++k) {
            if (k > 0) text += ", ";
            text += core::utf16ToUtf8((*suggestions[i])[k]);
        }
        text += "\n";
    }
    text += pluralCount(static_cast<std::int32_t>(issues.size()), "misspelled word", "misspelled words") +
            (report.truncated ? " (stopped at the limit)" : "") + "\n";
    printText(text);
}

void printSpellJson(std::string_view typedPath, const io::LoadedDocument& loaded,
                    const spell::SpellReport& report, const std::vector<const Suggestions*>& suggestions)
{
    const model::Document& document = loaded.document;
    const std::vector<spell::SpellIssue>& issues = report.issues;
    core::Json list = core::Json::array();
    for (std::size_t i = 0; i < issues.size(); ++i) {
        const spell::SpellIssue& issue = issues[i];
        core::Json words = core::Json::array();
        for (const auto& s : *suggestions[i]) words.push(core::Json(core::utf16ToUtf8(s)));
        list.push(core::Json::object({
            {"block", issue.blockId},
            {"start", issue.start},
            {"end", issue.end},
            {"word", core::utf16ToUtf8(issue.word)},
            {"message", core::utf16ToUtf8(issue.message)},
            {"suggestions", std::move(words)},
        }));
    }
    printJson(core::Json::object({
        {"file", validUtf8(typedPath)},
        {"locale", document.locale},
        {"spanish", docx::isSpanishLocale(document.locale)},
        {"misspellings", std::move(list)},
        {"truncated", report.truncated},
        {"warnings", importWarningsJson(loaded)},
    }));
}

} // namespace

int cmdSpell(const CliArgs& args)
{
    if (args.positionals.size() != 1) return usageError();
    const std::string& input = args.positionals[0];
    auto loaded = loadForCli(input);
    if (!loaded.ok()) return printError(loaded.error());
    const CommandLifetime<io::LoadedDocument> kept(loaded.take());
    const io::LoadedDocument& document = *kept;
    // The warnings come first, as convert prints them, while the work on the document goes on.
    if (!args.json) printImportWarnings(document);

    const spell::SpellChecker checker(0);
    const spell::SpellOptions options{kMaxIssues, false, true};
    const spell::SpellReport report = spell::checkDocument(document.document, checker, options);

    // A word repeated through the document is ranked once; the results are the same.
    std::map<std::u16string, Suggestions> memo;
    std::vector<const Suggestions*> suggestions;
    suggestions.reserve(report.issues.size());
    for (const spell::SpellIssue& issue : report.issues) {
        auto [it, fresh] = memo.try_emplace(issue.word);
        if (fresh) it->second = checker.suggest(issue.word, kSuggestionsPerIssue);
        suggestions.push_back(&it->second);
    }

    if (args.json) printSpellJson(input, document, report, suggestions);
    else printSpellText(document.document, report, suggestions);
    return 0;
}

} // namespace nolvar::cli
