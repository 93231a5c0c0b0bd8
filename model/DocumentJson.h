// "document.json": the one serial form of the document model (schema version 1). Every import
// and export passes through here, so the readers are lenient (a value of the wrong type takes
// its default, nothing is cross-checked) and every record keeps the members it does not model
// in its `extras`, writing them back after its own members in the order they were read.
//
// Only the top level can fail: the value must be an object with "version" 1.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/Json.h"
#include "core/Result.h"
#include "model/Document.h"

namespace nolvar::model {

// --- The whole document (DocumentJson.cpp) -------------------------------------------------

// The 25 top-level keys, in the order they are read and written.
inline constexpr std::string_view documentKeys[25] = {
    "version", "app", "locale", "name", "createdAt", "modifiedAt", "theme", "styles",
    "numbering", "sections", "body", "footnotes", "comments", "trackChanges", "media",
    "bookmarks", "pageColor", "watermark", "pageBorder", "tracking", "protection", "ink",
    "mailMerge", "dictionary", "activeView",
};

// What one document's records may take while they are read from its text, the text included:
// past it parseDocumentJson fails with "El documento es demasiado grande para abrirlo". With
// the program's own memory and the allocator's slack, a refused document stays within 1 GiB.
inline constexpr std::uint64_t documentRecordBudget = 896ull * 1024 * 1024;
// The budget a text is read against: documentRecordBudget, or the command's work budget when
// that is smaller (a test's small command). The writers refuse a text that would not be read
// back within it.
std::uint64_t documentReadingBudget();

core::Result<Document> documentFromJson(const core::Json& json);
// The same records, taken from a tree that is consumed: what the blocks and list definitions
// keep moves out of it and each of their elements is freed once read, so the tree and the
// records are not both whole at once. What is left of `json` is unspecified.
core::Result<Document> documentFromJson(core::Json&& json);
// Json::parse, then documentFromJson; a syntax error gets one fixed message of its own. The
// body is read block by block as it is parsed (the tree never holds it whole), and the values
// and records made count against documentRecordBudget.
core::Result<Document> parseDocumentJson(std::string_view text);
core::Json documentToJson(const Document& doc);
// The text of documentToJson, indented by 2 when pretty, else compact, written straight from
// the records (DocumentJsonWriter.cpp): no tree of the whole document is built.
std::string serializeDocument(const Document& doc, bool pretty);
// The same text handed to `sink` in consecutive pieces (about a megabyte each), so that a
// save need not hold the whole text: writing then takes no more memory than the records.
// Returns what reading that text back takes against documentReadingBudget at its highest
// (parseDocumentJson's charges), counted from the values as they were written: a save
// refuses a text past that budget rather than leave a file that cannot be opened.
using DocumentTextSink = std::function<void(std::string_view piece)>;
std::uint64_t writeDocumentJson(const Document& doc, bool pretty, const DocumentTextSink& sink);
// The same figure alone, the text written nowhere: for a save that must know it before it
// writes anything else.
std::uint64_t documentReadingBytes(const Document& doc, bool pretty);

// --- Blocks, tables and their references (read in DocumentJsonTaking.cpp) ----------------

Block blockFromJson(const core::Json& json);
// The same record, its members moved out of `json` (DocumentJsonTaking.cpp).
Block takeBlockFromJson(core::Json&& json);
core::Json blockToJson(const Block& block);
TableRow tableRowFromJson(const core::Json& json);
core::Json tableRowToJson(const TableRow& row);
TableCell tableCellFromJson(const core::Json& json);
core::Json tableCellToJson(const TableCell& cell);
CellRef cellRefFromJson(const core::Json& json);
core::Json cellRefToJson(const CellRef& ref);
HeaderFooterRef headerFooterRefFromJson(const core::Json& json);
core::Json headerFooterRefToJson(const HeaderFooterRef& ref);
NoteRef noteRefFromJson(const core::Json& json);
core::Json noteRefToJson(const NoteRef& ref);

// --- Runs (DocumentJsonRuns.cpp) -----------------------------------------------------------

Inline inlineFromJson(const core::Json& json);
Inline takeInlineFromJson(core::Json&& json); // the same record; props moved out of `json`
core::Json inlineToJson(const Inline& run);

// --- Sections (DocumentJsonSections.cpp) ---------------------------------------------------

// Any value, a non-object too, yields a section.
Section sectionFromJson(const core::Json& json);
core::Json sectionToJson(const Section& section);
// A default section whose extras hold empty "headers" and "footers" slots.
Section makeSection(std::string id);
// {"default": null, "first": null, "even": null}, fresh on each call.
core::Json emptyHeaderFooterRefs();

// --- Styles and list definitions (DocumentJsonStyles.cpp) ----------------------------------

Style styleFromJson(const core::Json& json);
core::Json styleToJson(const Style& style);
ListDefinition listFromJson(const core::Json& json);
ListDefinition takeListFromJson(core::Json&& json); // the same record; its texts moved out of `json`
core::Json listToJson(const ListDefinition& list);
ListLevel listLevelFromJson(const core::Json& json);
core::Json listLevelToJson(const ListLevel& level);

// --- Comments, bookmarks, media, change tracking (DocumentJsonExtras.cpp) ------------------

Comment commentFromJson(const core::Json& json);
Comment takeCommentFromJson(core::Json&& json); // the same record; its texts moved out of `json`
core::Json commentToJson(const Comment& comment);
Bookmark bookmarkFromJson(const core::Json& json);
core::Json bookmarkToJson(const Bookmark& bookmark);
// The media name is the key under "media", not part of the item; bytes stay empty here.
MediaItem mediaFromJson(const core::Json& json);
core::Json mediaToJson(const MediaItem& item);
TrackingSettings trackingFromJson(const core::Json& json);
core::Json trackingToJson(const TrackingSettings& tracking);

} // namespace nolvar::model
