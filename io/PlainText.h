// Plain text: decoding a text file's bytes, turning text into a document of "Normal"
// paragraphs, and flattening a document back into text.
#pragma once

#include "core/Json.h"
#include "model/Document.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace nolvar::io {

// How far decodeText looks for a NUL byte that marks the data as not text.
inline constexpr std::size_t textNulProbeBytes = 8192;

// UTF-16 when the bytes begin with a UTF-16 byte-order mark (either order), else UTF-8 when
// well-formed (after an optional UTF-8 BOM), else Windows-1252. Empty when a NUL byte occurs
// within the first 8,192 bytes after any UTF-8 BOM: such data is not text.
std::optional<std::u16string> decodeText(std::span<const std::uint8_t> bytes);

// The bytes after any UTF-8 BOM when decodeText would read them as UTF-8, else empty: such a
// text is imported as it is, without a UTF-16 copy of the whole of it.
std::optional<std::string_view> utf8TextOf(std::span<const std::uint8_t> bytes);

// A blank document whose paragraphs "b1", "b2", … hold the lines of `text`: tabs become tab
// runs, form feeds page breaks, other control characters are dropped.
model::Document importPlainText(std::u16string_view text);

// The memory the paragraphs and runs of importPlainText(text) take, as
// model::documentRecordBytes counts the document made, counted before any is made: an open
// refuses a text past its budget at the cost of one scan, before building what the budget
// would refuse once it is built.
std::uint64_t plainTextRecordBytes(std::u16string_view text);

// The same two over UTF-8 that utf8TextOf returned: equal to the functions above on the text
// decodeText makes of the same bytes.
model::Document importPlainTextUtf8(std::string_view validUtf8);
std::uint64_t plainTextRecordBytesUtf8(std::string_view validUtf8);

// The body as lines (tables as tab-separated rows, diagrams as indented item lines), then the
// note paragraphs after an empty line. Line ends are bare U+000A.
std::u16string exportPlainText(const model::Document& document);

// One paragraph's text: runs deleted by tracked changes are left out, tabs, breaks, field
// results and equation texts are kept. Only a break run ends a line: a line end inside a run's
// text is written as a space (CR LF as one).
std::u16string paragraphPlainText(const model::Block& paragraph);

// Appends one line per diagram item with a text, indented by one tab per level.
void smartArtPlainText(const core::Json& items, int depth, std::u16string& out);

} // namespace nolvar::io
