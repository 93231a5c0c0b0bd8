// The page-export branch of writeOutput: the document laid out once, then written as PDF or as
// one page image in PNG. Success holds the description for the "wrote" line.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <juce_graphics/juce_graphics.h>

#include "cli/OutputFormat.h"
#include "cli/PageWarnings.h"
#include "core/Result.h"
#include "model/Document.h"

namespace nolvar::cli {

core::Result<std::string> writePageOutput(const model::Document& document, const std::filesystem::path& path,
                                          OutputFormat format, std::optional<int> page, std::optional<double> scale,
                                          PageWarnings warnings = PageWarnings::None);

// Page `number` of `pageCount`, rendered into `image` (null: it could not be), encoded as PNG
// and written atomically; success holds "PNG, page N of M, W x H px".
core::Result<std::string> writePngImage(const juce::Image& image, const std::filesystem::path& path, int number,
                                        int pageCount);

} // namespace nolvar::cli
