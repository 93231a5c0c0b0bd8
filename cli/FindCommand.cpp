// find <file> <text> [--replace TEXT --out FILE [--format F]] [--match-case] [--whole-word]
// [--ignore-accents] [--regex] [--wildcards] [--json]: lists every match outside headers and
// footers with its block, its UTF-16 offsets and a short context, or replaces every match in one
// undoable batch and writes the changed document. The output target is checked before the input
// is read, so a bad --out costs no load.
#include "cli/CommandIo.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/FindContext.h"
#include "cli/HeapPolicy.h"
#include "cli/ImportWarnings.h"
#include "cli/Messages.h"
#include "cli/OutputTarget.h"
#include "cli/Reports.h"
#include "core/Unicode.h"
#include "edit/Commands.h"
#include "edit/Find.h"
#include "core/WorkBudget.h"
#include "io/Messages.h"

namespace nolvar::cli {
namespace {

std::string checkFindOptions(const CliArgs& args, std::optional<OutputTarget>& target)
{
    if (args.positionals[1].empty()) return std::string(messages::kEmptySearch);
    if (args.replace && !args.out) return std::string(messages::kReplaceNeedsOut);
    if (args.out && !args.replace) return std::string(messages::kOutOnlyWithReplace);
    if (args.format && !args.replace) return std::string(messages::kFormatOnlyWithReplace);
    if (!args.out) return {};
    auto resolved = resolveOutputTarget(*args.out, args.format, args.positionals[0]);
    if (!resolved.ok()) return resolved.error();
    const OutputFormat format = resolved.value().format;
    if (format == OutputFormat::Pdf || format == OutputFormat::Png)
        return messages::outMustBeDocument(outputFormatName(format));
    target = resolved.take();
    return {};
}

edit::FindOptions findOptions(const CliArgs& args)
{
    edit::FindOptions options;
    options.matchCase = args.matchCase;
    options.wholeWord = args.wholeWord;
    options.ignoreAccents = args.ignoreAccents;
    options.regex = args.regex;
    options.includeHeadersFooters = false;
    options.wildcards = args.wildcards;
    return options;
}

std::string countLine(const edit::FindResult& result)
{
    return pluralCount(std::int32_t(result.matches.size()), "match", "matches") +
           (result.truncated ? " (stopped at the limit)" : "") + "\n";
}

void printMatchesText(const model::Document& document, const edit::FindResult& result)
{
    FindContext context(document);
    std::string text;
    for (const model::Range& match : result.matches) {
        text += oneLine(match.anchor.blockId) + ":" + std::to_string(match.anchor.offset) + "-" +
                std::to_string(match.focus.offset) + "  " + context(match) + "\n";
    }
    text += countLine(result);
    printText(text);
}

void printMatchesJson(const io::LoadedDocument& loaded, const edit::FindResult& result, std::string_view query)
{
    FindContext context(loaded.document);
    core::Json::Array matches;
    for (const model::Range& match : result.matches) {
        matches.push_back(core::Json::object({
            {"block", validUtf8(match.anchor.blockId)},
            {"start", match.anchor.offset},
            {"end", match.focus.offset},
            {"context", context(match)},
        }));
    }
    printJson(core::Json::object({
        {"query", validUtf8(query)},
        {"matches", core::Json(std::move(matches))},
        {"truncated", result.truncated},
        {"warnings", importWarningsJson(loaded)},
    }));
}

// Replaces every match, writes the document and reports. A protected document is written
// unchanged, and the report says why nothing was replaced.
int replaceAndWrite(const CliArgs& args, io::LoadedDocument& loaded, const edit::FindResult& listing,
                    const OutputTarget& target)
{
    model::Document& document = loaded.document;
    edit::EditHistory history;
    history.maxDepth = 100;
    edit::Commands commands(document, history);
    std::optional<std::string> blockedMode;
    commands.onBlocked = [&](const std::string& mode) { blockedMode = mode; };
    const std::string& query = args.positionals[1];
    const std::u16string replacement = core::utf8ToUtf16(*args.replace);
    // The search already made is the one replaced: a second search could cost as much again.
    if (!edit::replacementFits(document, listing.matches, replacement.size()))
        return printError(io::messages::kReplacementTooLarge);
    {
        const core::WorkStep step(io::messages::kReplacementTooLarge);
        edit::replaceMatches(commands, listing.matches, replacement);
    }
    const int found = static_cast<int>(listing.matches.size());

    std::FILE* notes = args.json ? stderr : stdout;
    auto written = writeOutput(document, target.path, target.format, std::nullopt, std::nullopt, PageWarnings::None, notes);
    if (!written.ok()) return printError(written.error());

    // replaceAll counts the matches it found; a refused edit replaced none of them.
    const int replaced = blockedMode ? 0 : found;
    if (listing.incomplete) printWarning(messages::kSearchIncomplete, notes);
    if (blockedMode) printWarning(messages::documentProtected(*blockedMode), notes);
    if (args.json) {
        printJson(core::Json::object({
            {"query", validUtf8(query)},
            {"replacement", validUtf8(*args.replace)},
            {"replaced", replaced},
            {"truncated", listing.truncated},
            {"out", target.utf8Path},
            {"warnings", importWarningsJson(loaded)},
        }));
        return 0;
    }
    printText("replaced " + pluralCount(replaced, "match", "matches") +
              (listing.truncated ? " (stopped at the limit)" : "") + "\n" + "wrote " + oneLine(target.utf8Path) + ": " +
              written.value() + "\n");
    return 0;
}

} // namespace

int cmdFind(const CliArgs& args)
{
    if (args.positionals.size() != 2) return usageError();
    std::optional<OutputTarget> target;
    if (const std::string problem = checkFindOptions(args, target); !problem.empty()) return printError(problem);

    auto loaded = loadForCli(args.positionals[0]);
    if (!loaded.ok()) return printError(loaded.error());
    const CommandLifetime<io::LoadedDocument> kept(loaded.take());
    io::LoadedDocument& document = *kept;
    if (target)
        if (std::string problem = checkWritingOverInput(*target, document.format); !problem.empty())
            return printError(problem);
    // What the import dropped is said before anything else, as convert says it: a replacement
    // writes a document that lacks it too.
    if (!args.json) printImportWarnings(document);

    const std::string& query = args.positionals[1];
    const edit::FindResult result = edit::findAll(document.document, core::utf8ToUtf16(query), findOptions(args));
    if (!result.error.empty()) return printError(result.error);
    if (args.replace && target) return replaceAndWrite(args, document, result, *target);

    if (result.incomplete) printWarning(messages::kSearchIncomplete, args.json ? stderr : stdout);
    if (args.json) printMatchesJson(document, result, query);
    else printMatchesText(document.document, result);
    return 0;
}

} // namespace nolvar::cli
