// Where a writing command writes: the output path reconciled with --format, and the early
// refusal of inputs the program can only write.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/Result.h"
#include "cli/OutputFormat.h"

namespace nolvar::cli {

struct OutputTarget {
    OutputFormat format = OutputFormat::Unknown; // never Unknown in a resolved target
    std::filesystem::path path;                  // the bytes as typed, extension appended if missing
    std::string utf8Path;                        // the same path as valid UTF-8, for messages
};

// `typedPath` is the argument as typed; `format` the --format value when given.
core::Result<OutputTarget> resolveOutputTarget(std::string_view typedPath,
                                               const std::optional<std::string>& format);

// A message when the input names a format that is only ever written (HTML, PDF, PNG);
// empty otherwise, leaving every other name to the opener, which reads the bytes.
std::string checkReadable(std::string_view typedPath);

} // namespace nolvar::cli
