// What the Word import charges to the command's work budget for the records it holds until the
// document is made from them: the blocks and table rows of the body, notes and headers, and the
// comments with their replies. One rule, applied by the import as it makes each record and by
// the export to the records of the file it writes, so that a save is refused exactly where
// opening the file again would be.
#pragma once

#include "core/Json.h"

#include <cstdint>
#include <string>

namespace nolvar::docx {

// Fits the lists of a record (its members, arrays and those of every value inside) to what they
// hold, as the record is held: what it takes then follows from its contents alone, however it
// was built, so that the export counts the same bytes of the record it writes from.
void fitRecord(core::Json& record);
// What the import holds for a block or table row it has made, once fitted: the record with its
// heap, less the JSON of its runs' items, which each item's charge (kRunItemRecordBytes) holds
// already.
std::uint64_t heldRecordBytes(const core::Json& record);
// The header or footer part a paragraph is read from, and the section that names it.
struct HeaderFooterPlace {
    std::string kind;    // "header" or "footer"
    std::string variant; // "default", "first" or "even"
    std::string section;
};
// Makes a block or table row just made what the import holds until the document is made from
// it, and gives what holding it charges (heldRecordBytes): a paragraph of a header or footer
// part (`place`) is marked with the part and its section and taken out of any cell (a header's
// tables are read as their paragraphs), and the lists are fitted. The import charges each
// record it makes with it, and the export each record it reads back, so that both charge the
// record the document is made from.
std::uint64_t holdingBytes(core::Json& record, const HeaderFooterPlace* place = nullptr);

// A comment of word/comments.xml as the import reads it, and its reply link from
// word/commentsExtended.xml.
struct CommentRecord {
    std::string author;
    std::string initials;
    core::Json date; // the w:date text, or null
    std::string text;
    std::string paraId; // of the comment's last paragraph
};

struct CommentExtension {
    std::string parentParaId;
    bool done = false;
};

// What a comment read holds beside its part's tree: its entry in the import's list and its texts.
std::uint64_t commentEntryBytes(const std::string& id, const CommentRecord& record);

// The value a comment's record becomes once the body is read, its texts moved out of the
// record; `replies` the values of its replies.
struct CommentPlace {
    std::string blockId;
    std::int32_t start = 0;
    std::int32_t end = 0;
    bool resolved = false;
};
core::Json commentValue(const std::string& id, CommentRecord& record, std::string initials, const CommentPlace& place,
                        core::Json replies);
// The value a reply's record becomes inside the comment it answers.
core::Json replyValue(CommentRecord& record);
// The texts of a record, before they move into its value: what commentEntryBytes held of them.
std::uint64_t commentTextBytes(const CommentRecord& record);
// What a value made from a record holds beyond the `taken` bytes already charged with the
// record (its texts, and for a comment the replies charged as each was made).
std::uint64_t madeValueBytes(const core::Json& value, std::uint64_t taken);

} // namespace nolvar::docx
