// find <file> <text>: the matches of a text in a document, or with --replace a copy with every
// match replaced.
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/OutputTarget.h"
#include "core/NotAvailable.h"
#include "edit/FindReplace.h"

namespace nolvar::cli {

int cmdFind(const CliArgs& args)
{
    if (args.positionals.size() != 2) return usageError();
    if (args.positionals[1].empty()) return printError("the search text is empty");
    if (args.replace && !args.out) return printError("--replace needs --out <file>");
    if (args.out && !args.replace) return printError("--out applies only with --replace");
    if (args.format && !args.replace) return printError("--format applies only with --replace --out");
    if (args.out) {
        auto resolved = resolveOutputTarget(*args.out, args.format);
        if (!resolved.ok()) return printError(resolved.error());
        const OutputFormat format = resolved.value().format;
        if (format == OutputFormat::Pdf || format == OutputFormat::Png)
            return printError("--out must be a document (nolvar, json, docx, txt or html), not " +
                              std::string(outputFormatName(format)));
    }
    if (!edit::findReplaceBuilt()) return printError(core::notAvailableYet("find"));
    return 0;
}

} // namespace nolvar::cli
