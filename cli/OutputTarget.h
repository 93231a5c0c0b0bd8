// Where a writing command writes: the output path reconciled with --format, checked against the
// file system and the command's input, and the early refusal of inputs the program can only
// write. Path, format and extension are settled here, once.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/Result.h"
#include "cli/OutputFormat.h"
#include "io/FileFormat.h"

namespace nolvar::cli {

struct OutputTarget {
    OutputFormat format = OutputFormat::Unknown; // never Unknown in a resolved target
    std::filesystem::path path;                  // the bytes as typed, extension appended if missing
    std::string utf8Path;                        // the same path as valid UTF-8, for messages
    // The path leads to the input file itself (the same file through any name: a hard or
    // symbolic link, "./x"), which only a format that rewrites it whole may replace.
    bool isInput = false;
};

// `typedPath` is the argument as typed; `format` the --format value when given; `inputPath` the
// command's input as typed, empty for a command that reads none. Refuses, besides the format
// errors, a path that can only name a folder (it ends in a separator, or its name is "." or
// ".."), one that names an existing folder once its extension is added, or anything else that
// is not a regular file (a FIFO, a socket, a device; links followed), and the input file itself
// unless the target's format rewrites it whole.
core::Result<OutputTarget> resolveOutputTarget(std::string_view typedPath,
                                               const std::optional<std::string>& format,
                                               std::string_view inputPath = {});

// Once the input is read: empty when the document, read from a file in `source` format, may
// be written to the target; else the refusal. Only a file rewritten in its own format, one that
// rewrites it whole, may be replaced by its own output (the input's content, not its name,
// decides its format).
std::string checkWritingOverInput(const OutputTarget& target, io::FileFormat source);

// A message when the input names a format that is only ever written (HTML, PDF, PNG);
// empty otherwise, leaving every other name to the opener, which reads the bytes.
std::string checkReadable(std::string_view typedPath);

} // namespace nolvar::cli
