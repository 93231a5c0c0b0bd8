// The one table of formats: one row per format the program knows, from which io::FileFormat
// (the documents it opens and saves), the command line's output formats, the names `info`
// prints and the output checks are all derived; and the one parser of a path's extension.
// A row's position is its number in both io::FileFormat and cli::OutputFormat.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace nolvar::io {

enum class FormatWriter {
    Document, // saved by io::saveDocument through the atomic write
    Pages,    // laid out and exported page by page (render/)
};

struct FormatRow {
    std::string_view word;        // the --format word and the key `info --json` prints
    std::string_view extension;   // with its ".", lower case
    std::string_view altExtension; // another extension naming it; empty when none
    std::string_view name;        // the "wrote" line's description
    std::string_view description; // what `info` prints for an opened document
    bool readable;                // opened as input; false: only ever written
    FormatWriter writer;
    // A document read from this format and written back in it loses nothing, so a file may be
    // rewritten in place; any other rewrite would replace the original with less.
    bool rewritesWhole;
};

inline constexpr std::array<FormatRow, 7> formatRows = {{
    {"nolvar", ".nolvar", "", "Nolvar document", "Nolvar document (.nolvar)", true, FormatWriter::Document, true},
    {"json", ".json", "", "Nolvar web JSON", "Nolvar web document (.json)", true, FormatWriter::Document, true},
    {"docx", ".docx", "", "Word document", "Word document (.docx)", true, FormatWriter::Document, false},
    {"txt", ".txt", "", "plain text", "plain text", true, FormatWriter::Document, false},
    {"html", ".html", ".htm", "HTML", "HTML", false, FormatWriter::Document, false},
    {"pdf", ".pdf", "", "PDF", "PDF", false, FormatWriter::Pages, false},
    {"png", ".png", "", "PNG", "PNG", false, FormatWriter::Pages, false},
}};

// The row at `index`, or null outside the table.
const FormatRow* formatRowAt(int index) noexcept;
// The position of the row whose --format word is `word` (ASCII case ignored), or -1.
int formatIndexOfWord(std::string_view word);
// The position of the row that the extension (with its ".", any ASCII case) names, or -1.
int formatIndexOfExtension(std::string_view extension);

// File names are read by hand, the same on every platform: both "/" and "\" separate folders,
// a leading drive or server name is skipped, and a ":" ends the file name (the rest would name
// a stream).
// The last component of a path: after a leading drive or server name and after the last "/"
// or "\". Not cut at ":".
std::string_view pathFileName(std::string_view path);
// The extension of the path's file name, lower-cased in ASCII, with its leading "."; empty
// when the file name has none ("", ".", "..", ".profile", "name"). A trailing "." gives ".".
std::string pathExtension(std::string_view path);

} // namespace nolvar::io
