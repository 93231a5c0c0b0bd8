// The PDF and PNG branch of writing a document: lay it out once, then export all pages or one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "cli/OutputFormat.h"
#include "core/Result.h"
#include "model/Document.h"

namespace nolvar::cli {

// `format` is OutputFormat::Pdf or OutputFormat::Png; page and scale come from
// checkPageAndScale. Success holds the description for the "wrote" line.
core::Result<std::string> exportPages(const model::Document& document, const std::filesystem::path& path,
                                      OutputFormat format, std::optional<int> page,
                                      std::optional<double> scale);

} // namespace nolvar::cli
