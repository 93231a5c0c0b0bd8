// The document formats that opening and saving share, the record that every successful open
// returns, and the naming helpers both use for messages.
#pragma once

#include "io/FormatTable.h"
#include "model/Document.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace nolvar::io {

// The documents of the format table (io/FormatTable.h), numbered by their rows.
enum class FileFormat : std::int32_t {
    Native = 0,  // ".nolvar": the native ZIP package
    Json = 1,    // ".json": the web edition's document with a "media" folder beside it
    Docx = 2,    // ".docx": Word document
    Text = 3,    // ".txt": plain text
    Html = 4,    // ".html", ".htm": written only, never opened
    Unknown = 5, // anything else, or no extension
};

// The format table's row of a document format; null for Unknown.
const FormatRow* formatRowOf(FileFormat format) noexcept;

// What every successful open returns.
struct LoadedDocument {
    model::Document document;
    // Import warnings (UTF-8), each text once, in first-seen order.
    std::vector<std::string> warnings;
    FileFormat format = FileFormat::Unknown;
};

// The document format that the path's extension names (ASCII case ignored; read as
// pathExtension does). A file name that is only an extension (".json") has none.
FileFormat formatFromPath(const std::filesystem::path& path);

// The bytes after the last '/' or '\' of a name: the whole text without separators, empty
// when the text ends with one.
std::string baseName(std::string_view text);

// File names on Linux are bytes: these give the UTF-8 text that messages and document names
// carry, with invalid sequences replaced by U+FFFD. The file itself is always opened by its
// real bytes.
std::string pathToUtf8(const std::filesystem::path& path);
// The last component, or for a path ending in separators the one before them ("docs/" gives
// "docs"); a path of separators only is given whole ("/").
std::string fileNameUtf8(const std::filesystem::path& path);

} // namespace nolvar::io
