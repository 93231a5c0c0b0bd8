// Commands and outputs whose subsystems are not part of the program yet. Each checks what it
// can check without them (positionals, option combinations, the output target), then says
// plainly that it is not available. Each stub is replaced by the real code when it lands.
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/OutputTarget.h"
#include "cli/PageExport.h"
#include "cli/StatsLayout.h"

namespace nolvar::cli {
namespace {

int notAvailable(std::string_view what) { return printError(std::string(what) + " is not available yet"); }

std::string notAvailableText(std::string_view what) { return std::string(what) + " is not available yet"; }

} // namespace

int cmdSpell(const CliArgs& args)
{
    if (args.positionals.size() != 1) return usageError();
    return notAvailable("spell");
}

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
    return notAvailable("find");
}

int cmdPages(const CliArgs& args)
{
    if (args.positionals.size() != 1) return usageError();
    return notAvailable("pages");
}

std::string unavailableOutput(OutputFormat format)
{
    switch (format) {
    case OutputFormat::Docx: return notAvailableText("docx output");
    case OutputFormat::Pdf: return notAvailableText("pdf output");
    case OutputFormat::Png: return notAvailableText("png output");
    default: return {};
    }
}

core::Result<std::string> exportPages(const model::Document&, const std::filesystem::path&,
                                      OutputFormat format, std::optional<int>, std::optional<double>)
{
    const std::string problem = unavailableOutput(format);
    return core::fail(problem.empty() ? notAvailableText(outputFormatName(format)) : problem);
}

core::Result<PageAndLineCount> countPagesAndLines(const model::Document&)
{
    return core::fail(notAvailableText("stats without --no-layout"));
}

} // namespace nolvar::cli
