// Loading and writing documents for the commands: the one place where an input path becomes a
// LoadedDocument and where an output format decides which writer runs.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "cli/Args.h"
#include "cli/OutputFormat.h"
#include "cli/OutputTarget.h"
#include "cli/PageWarnings.h"
#include "core/Result.h"
#include "io/FileFormat.h"
#include "io/OpenDocument.h"
#include "model/Document.h"

namespace nolvar::cli {

// The document formats (Native to Html) map onto the file layer's formats; PDF, PNG and
// Unknown do not.
std::optional<io::FileFormat> toFileFormat(OutputFormat format);

// Opens the input by the bytes typed, after the command line's own readability check (whose
// message stands alone); the opener's errors read "<path as typed>: <reason>".
core::Result<io::LoadedDocument> loadForCli(std::string_view typedPath);

// Where and how a command writes, settled before any input is read so that a bad output or
// option value fails without touching a possibly large file.
struct PreparedOutput {
    OutputTarget target;
    std::optional<int> page;
    std::optional<double> scale;
};

// Resolves the typed output path against --format (and against the command's input as typed,
// empty when it reads none), checks --page and --scale for that format and refuses formats that
// cannot be written yet. The error is the message for "error: %s".
core::Result<PreparedOutput> prepareOutput(const CliArgs& args, std::string_view typedPath,
                                           std::string_view inputPath = {});

// Writes the document; success holds the description for the "wrote" line ("plain text",
// "PDF, 3 pages", …). Document formats are written atomically, and a warning of the save goes to
// `notes` (standard error keeps a --json report alone on standard output). A PDF or PNG says
// first what `warnings` asks for of the pages it is about to paint.
core::Result<std::string> writeOutput(const model::Document& document, const std::filesystem::path& path,
                                      OutputFormat format, std::optional<int> page,
                                      std::optional<double> scale, PageWarnings warnings = PageWarnings::None,
                                      std::FILE* notes = stdout);

} // namespace nolvar::cli
