// convert <in> <out>: reads any readable document and writes it in the output's format.
#include "cli/CommandIo.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/HeapPolicy.h"
#include "cli/ImportWarnings.h"
#include "fonts/FontReport.h"

namespace nolvar::cli {

int cmdConvert(const CliArgs& args)
{
    if (args.positionals.size() != 2) return usageError();
    const std::string& input = args.positionals[0];

    // Everything about the output is settled before the input is touched, so a bad output
    // or option value fails without reading a possibly large file.
    auto prepared = prepareOutput(args, args.positionals[1], input);
    if (!prepared.ok()) return printError(prepared.error());
    const auto& [target, page, scale] = prepared.value();

    auto loaded = loadForCli(input);
    if (!loaded.ok()) return printError(loaded.error());
    const CommandLifetime<io::LoadedDocument> kept(loaded.take());
    const io::LoadedDocument& document = *kept;
    if (std::string problem = checkWritingOverInput(target, document.format); !problem.empty())
        return printError(problem);

    printImportWarnings(document);
    // Pages are drawn with the installed fonts: say which families they stand in for. The
    // pictures that would show blank are said once the pages are laid out, of the pages written.
    if (target.format == OutputFormat::Pdf || target.format == OutputFormat::Png)
        for (const std::string& warning : fonts::fontWarnings(fonts::fontReportFor(document.document), 20))
            printWarning(warning);

    // The input was read completely above, so writing onto the input itself (in a format that
    // rewrites it whole) is safe: the writers replace the file in one rename.
    auto written =
        writeOutput(document.document, target.path, target.format, page, scale, PageWarnings::BlankPictures);
    if (!written.ok()) return printError(written.error());

    printText("wrote " + oneLine(target.utf8Path) + ": " + written.value() + "\n");
    return 0;
}

} // namespace nolvar::cli
