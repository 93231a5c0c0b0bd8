// Commands and outputs whose subsystems are not part of the program yet. Each checks what it
// can check without them (positionals, option combinations, the output target), then says
// plainly that it is not available. Each stub is replaced by the real code when it lands.
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/OutputTarget.h"
#include "cli/PageExport.h"
#include "cli/StatsLayout.h"
#include "cli/TemplateBridge.h"

namespace nolvar::cli {
namespace {

int notAvailable(std::string_view what) { return printError(std::string(what) + " is not available yet"); }

std::string notAvailableText(std::string_view what) { return std::string(what) + " is not available yet"; }

} // namespace

int cmdTemplates(const CliArgs& args)
{
    if (!args.positionals.empty()) return usageError();
    return notAvailable("templates");
}

int cmdSpell(const CliArgs& args)
{
    if (args.positionals.size() != 1) return usageError();
    return notAvailable("spell");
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

std::string checkTemplateId(const std::string&) { return notAvailableText("--template"); }

core::Result<model::Document> documentFromTemplate(const std::string&, model::Document)
{
    return core::fail(notAvailableText("--template"));
}

core::Result<PageAndLineCount> countPagesAndLines(const model::Document&)
{
    return core::fail(notAvailableText("stats without --no-layout"));
}

} // namespace nolvar::cli
