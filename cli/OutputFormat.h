// The command line's formats: the rows of the format table (io/FormatTable.h), numbered as
// there, and how a file name names one (read as io::pathExtension does).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nolvar::cli {

enum class OutputFormat : std::int32_t { // the format table's rows, then Unknown
    Native = 0,
    Json = 1,
    Docx = 2,
    Text = 3,
    Html = 4,
    Pdf = 5,
    Png = 6,
    Unknown = 7,
};

// ".nolvar", ".json", …; empty for Unknown and any value outside the list.
std::string_view outputFormatExtension(OutputFormat format);

// "Nolvar document", "plain text", …; "unknown" for Unknown and any value outside the list.
std::string_view outputFormatName(OutputFormat format);

// The --format word ("nolvar", "json", "docx", "txt", "html", "pdf", "png"), ASCII case ignored.
OutputFormat parseFormatName(std::string_view word);

// The last component of a path: after a leading drive or server name and after the last "/"
// or "\". Not cut at ":".
std::string_view pathFileName(std::string_view path);

// The extension of the path's file name, lower-cased in ASCII, with its leading "."; empty
// when the file name has none ("", ".", "..", ".profile", "name"). A trailing "." gives ".".
std::string pathExtension(std::string_view path);

// The format an extension as pathExtension gives it names; ".htm" counts as HTML.
OutputFormat outputFormatOfExtension(std::string_view extension);

// The format the extension names; ".htm" counts as HTML.
OutputFormat outputFormatFromPath(std::string_view path);

} // namespace nolvar::cli
