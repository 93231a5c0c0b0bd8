// stats <file>: the word count as a word processor's dialog shows it; header and footer
// paragraphs are not counted.
#include "cli/CommandIo.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/HeapPolicy.h"
#include "cli/ImportWarnings.h"
#include "cli/LaidOutDocument.h"
#include "cli/OutputTarget.h"
#include "model/TextStats.h"

namespace nolvar::cli {
namespace {

// The label brings its own padding, all labels to the same width, so the numbers line up in one
// column.
std::string countLine(std::string_view label, int value)
{
    return std::string(label) + std::to_string(value) + "\n";
}

// Without a layout nothing has filled the pages and lines of `stats`, so their rows say unknown
// instead of showing a number that looks like a real count.
void printStatsText(const model::TextStats& stats, bool laidOut)
{
    static constexpr std::string_view unknown = "unknown (--no-layout)\n";
    std::string text;
    text += laidOut ? countLine("Pages:                     ", stats.pages)
                    : std::string("Pages:                     ") + std::string(unknown);
    text += countLine("Words:                     ", stats.words);
    text += countLine("Characters (no spaces):    ", stats.charactersNoSpaces);
    text += countLine("Characters (with spaces):  ", stats.charactersWithSpaces);
    text += countLine("Paragraphs:                ", stats.paragraphs);
    text += laidOut ? countLine("Lines:                     ", stats.lines)
                    : std::string("Lines:                     ") + std::string(unknown);
    text += "Headers and footers are not counted, as in Word.\n";
    printText(text);
}

// Both layout keys are present in either mode, holding an empty Json value when nothing was laid
// out. The import warnings travel inside the object because cmdStats prints them separately only
// for the text report.
void printStatsJson(const model::TextStats& stats, bool laidOut, const io::LoadedDocument& document)
{
    printJson(core::Json::object({
        {"pages", laidOut ? core::Json(stats.pages) : core::Json()},
        {"words", stats.words},
        {"characters", stats.charactersNoSpaces},
        {"charactersWithSpaces", stats.charactersWithSpaces},
        {"paragraphs", stats.paragraphs},
        {"lines", laidOut ? core::Json(stats.lines) : core::Json()},
        {"warnings", importWarningsJson(document)},
    }));
}

} // namespace

int cmdStats(const CliArgs& args)
{
    if (args.positionals.size() != 1) return usageError();
    const std::string& input = args.positionals[0];
    auto loaded = loadForCli(input);
    if (!loaded.ok()) return printError(loaded.error());
    // `document` refers into `kept`, which therefore has to stay in scope until the report is
    // printed.
    const CommandLifetime<io::LoadedDocument> kept(loaded.take());
    const io::LoadedDocument& document = *kept;
    // The warnings come first, as convert prints them, while the work on the document goes on.
    if (!args.json) printImportWarnings(document);

    // Words, characters and paragraphs come from the model in both modes, so --no-layout changes
    // nothing but pages and lines.
    model::TextStats stats = model::computeTextStats(document.document, false);
    const bool laidOut = !args.noLayout;
    if (laidOut) {
        // The layout is reachable only inside this block, so both counts are copied into `stats`
        // before it closes.
        const CommandLifetime<LaidOutDocument> keptLayout(document.document);
        const LaidOutDocument& laidOutDocument = *keptLayout;
        stats.pages = laidOutDocument.engine.pageCount();
        stats.lines = laidOutDocument.engine.lineCount();
    }

    if (args.json) printStatsJson(stats, laidOut, document);
    else printStatsText(stats, laidOut);
    return 0;
}

} // namespace nolvar::cli
