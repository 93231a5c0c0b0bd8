#include "cli/CommandIo.h"

#include "cli/Console.h"
#include "cli/OptionRules.h"
#include "cli/PageOutput.h"
#include "cli/Reports.h"
#include "core/WorkBudget.h"
#include "io/SaveDocument.h"
#include "model/RecordBytes.h"

namespace nolvar::cli {

std::optional<io::FileFormat> toFileFormat(OutputFormat format)
{
    const io::FormatRow* row = io::formatRowAt(static_cast<int>(format));
    if (!row || row->writer != io::FormatWriter::Document) return std::nullopt;
    return static_cast<io::FileFormat>(format);
}

core::Result<io::LoadedDocument> loadForCli(std::string_view typedPath)
{
    if (std::string problem = checkReadable(typedPath); !problem.empty()) return core::fail(std::move(problem));
    auto loaded = io::openDocument(std::filesystem::path(std::string(typedPath)));
    if (!loaded.ok()) return core::fail(validUtf8(typedPath) + ": " + loaded.error());
    // The records stay for the whole command: they are the first share of its work budget.
    try {
        core::chargeHeldWork(model::documentRecordBytes(loaded.value().document));
    } catch (const core::WorkBudgetExceeded& refused) {
        return core::fail(validUtf8(typedPath) + ": " + refused.what());
    }
    return loaded.take();
}

core::Result<std::string> writeOutput(const model::Document& document, const std::filesystem::path& path,
                                      OutputFormat format, std::optional<int> page,
                                      std::optional<double> scale, PageWarnings warnings, std::FILE* notes)
{
    const std::optional<io::FileFormat> fileFormat = toFileFormat(format);
    if (!fileFormat)
        return writePageOutput(document, path, format, page, scale, warnings);
    auto saved = io::saveDocument(document, path, *fileFormat);
    if (!saved.ok()) return core::fail(withPathPrefix(path, saved.error()));
    if (!saved.value().empty()) printWarning(saved.value(), notes);
    return std::string(outputFormatName(format));
}

core::Result<PreparedOutput> prepareOutput(const CliArgs& args, std::string_view typedPath, std::string_view inputPath)
{
    auto resolved = resolveOutputTarget(typedPath, args.format, inputPath);
    if (!resolved.ok()) return core::fail(resolved.error());
    PreparedOutput out{resolved.take(), std::nullopt, std::nullopt};
    if (std::string problem = checkPageAndScale(args, out.target.format, out.page, out.scale); !problem.empty())
        return core::fail(std::move(problem));
    return out;
}

} // namespace nolvar::cli
