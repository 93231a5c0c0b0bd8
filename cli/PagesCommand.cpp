// pages <file> [--json]: the pages of a document as the layout places them: each page's
// section, size, the first and last block in its body and its body lines.
#include "cli/CommandIo.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/HeapPolicy.h"
#include "cli/ImportWarnings.h"
#include "cli/LaidOutDocument.h"
#include "cli/OutputTarget.h"
#include "cli/Reports.h"

namespace nolvar::cli {
namespace {

struct PageSummary {
    std::string firstBlock; // empty: none
    std::string lastBlock;
    int lines = 0;
};

PageSummary summarize(const layout::Page& page)
{
    PageSummary summary;
    for (const auto& block : page.body) {
        if (summary.firstBlock.empty()) summary.firstBlock = block.blockId;
        summary.lines += static_cast<int>(block.lines.size());
    }
    if (!page.body.empty()) summary.lastBlock = page.body.back().blockId;
    return summary;
}

core::Json blockOrNull(const std::string& id) { return id.empty() ? core::Json() : core::Json(id); }
std::string blockOrDash(const std::string& id) { return id.empty() ? std::string("-") : id; }

} // namespace

int cmdPages(const CliArgs& args)
{
    if (args.positionals.size() != 1) return usageError();
    const std::string& input = args.positionals[0];
    if (const std::string unreadable = checkReadable(input); !unreadable.empty()) return printError(unreadable);
    auto loaded = loadForCli(input);
    if (!loaded.ok()) return printError(loaded.error());
    const CommandLifetime<io::LoadedDocument> kept(loaded.take());
    const io::LoadedDocument& document = *kept;
    // The warnings come first, as convert prints them, while the work on the document goes on.
    if (!args.json) printImportWarnings(document);
    const CommandLifetime<LaidOutDocument> keptLayout(document.document);
    const LaidOutDocument& laidOut = *keptLayout;
    const auto& pages = laidOut.engine.pages();

    if (args.json) {
        core::Json list = core::Json::array();
        for (const auto& page : pages) {
            const PageSummary summary = summarize(page);
            list.push(core::Json::object({{"page", page.pageNumber},
                                          {"section", validUtf8(page.sectionId)},
                                          {"widthPx", roundDecimals(page.width, 2)},
                                          {"heightPx", roundDecimals(page.height, 2)},
                                          {"firstBlock", blockOrNull(validUtf8(summary.firstBlock))},
                                          {"lastBlock", blockOrNull(validUtf8(summary.lastBlock))},
                                          {"lines", summary.lines}}));
        }
        printJson(core::Json::object(
            {{"file", validUtf8(input)}, {"pages", std::move(list)}, {"warnings", importWarningsJson(document)}}));
        return 0;
    }
    std::string text;
    for (const auto& page : pages) {
        const PageSummary summary = summarize(page);
        text += "page " + std::to_string(page.pageNumber) + "  section " + oneLine(page.sectionId) + "  " +
                formatDecimal(page.width, 1) + " x " + formatDecimal(page.height, 1) + " px  blocks " +
                oneLine(blockOrDash(summary.firstBlock)) + " .. " + oneLine(blockOrDash(summary.lastBlock)) + "  " +
                pluralCount(summary.lines, "line", "lines") + "\n";
    }
    text += pluralCount(static_cast<int>(pages.size()), "page", "pages") + "\n";
    printText(text);
    return 0;
}

} // namespace nolvar::cli
