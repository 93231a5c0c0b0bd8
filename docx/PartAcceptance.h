// What the Word import accepts of a package: the ceilings of a part and of all parts together,
// the estimate of each part's parsed tree and what an item of a run is charged (the records'
// charges are in RecordCharges.h). The import applies it to every part it reads, and the export
// to every part it writes, as the part is made, so that a .docx the tool writes opens again
// with all it was written with.
#pragma once

#include "io/Xml.h"
#include "model/Document.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace nolvar::docx {

// The ceiling of one part read as text.
inline constexpr std::uint64_t kPartCeiling = 268435456;
// What one import parses in all its parts together: enough for documents of thousands of pages,
// far below what a compressed bomb of empty elements would make the parser build.
inline constexpr std::uint64_t kXmlTextBudget = 536870912;

// The memory the parsed trees of one import may take, as `parsedXmlBytes` estimates it before
// parsing: a node for each element and each text, a record for each attribute (the texts and
// values they copy out of the part rounded up to eight bytes), and those texts and values, at
// most the part's own bytes, with the ends of the tree's blocks they may leave unused (a
// sixteenth at most).
inline constexpr std::uint64_t kXmlMemoryBudget = 939524096; // 896 MiB
inline constexpr std::uint64_t kParsedBytesPerElement = sizeof(io::XmlNode);
inline constexpr std::uint64_t kParsedBytesPerTextNode = sizeof(io::XmlNode) + 8;
inline constexpr std::uint64_t kParsedBytesPerAttribute = sizeof(io::XmlAttribute) + 8;
inline constexpr std::uint64_t kParsedSixteenthsPerTextByte = 17;
// While a part is parsed, its text is held beside the growing tree with the parser's notes on
// its tags and, for some parts, a rewritten copy: charged for the parse alone.
inline constexpr std::uint64_t kParsingBytesPerTextByte = 2;
// What an item of a run costs as JSON (its object in the run list, one or two members): charged
// as each item is read, before its paragraph is.
inline constexpr std::uint64_t kRunItemJsonBytes = 2 * sizeof(core::Json) + 2 * sizeof(core::Json::Member);
// One item of a run as the import holds it at once: its JSON object in the run list and the
// record the model makes of it. Its elements are charged with their part's tree.
inline constexpr std::uint64_t kRunItemRecordBytes = sizeof(model::Inline) + kRunItemJsonBytes + 64;
// Blocks in one block list, table cells' paragraphs not counted (a table counts one).
inline constexpr std::size_t kMaxBlocks = 100000;

// Start tags ('<' followed by anything but '/', '!' or '?', NUL bytes of UTF-16 skipped), the
// "=" outside quotes inside them (an upper bound on the attributes the parser will build), and
// the stretches between tags that may become text nodes (any holding more than whitespace, and
// whitespace before an end tag).
struct XmlShape {
    std::uint64_t elements = 0;
    std::uint64_t attributes = 0;
    std::uint64_t texts = 0;
};

// The shape of a text handed over in pieces, cut anywhere: the same counts as of the whole.
class XmlShapeCounter {
public:
    void add(std::string_view piece);
    // The counts of all pieces so far, taken as the whole text.
    XmlShape shape() const;
    std::uint64_t bytes() const noexcept { return bytes_; }

private:
    // Settles the '<' whose next byte the last piece did not hold; `next` is 0 at the end.
    void closeOpening(char next);

    XmlShape shape_;
    std::uint64_t bytes_ = 0;
    bool inTag_ = false;
    char quote_ = 0;
    char lastByte_ = 0;
    bool afterOpening_ = false;
    // The text since the last '>' runs on into the next piece, and whether it held more than
    // whitespace so far.
    bool inText_ = false;
    bool textSoFar_ = false;
    bool textVisible_ = false;
    // A '<' at the end of a piece: whether text stood before it and held more than whitespace.
    bool openingPending_ = false;
    bool pendingText_ = false;
    bool pendingVisible_ = false;
};

XmlShape measureXml(std::string_view text);
// What the parsed tree of a text of `textBytes` of that shape will take in memory (see
// kXmlMemoryBudget): within twice what the tree really holds for parts of any size that matters.
std::uint64_t parsedXmlBytes(const XmlShape& shape, std::uint64_t textBytes);
std::uint64_t parsedXmlBytes(std::string_view text);

// What one import has read of its package's parts so far.
struct PartsRead {
    std::uint64_t textBytes = 0;
    std::uint64_t treeBytes = 0;
};

// Whether a part of `textBytes` is within its ceiling and, after the parts of `read`, within
// what the import reads of all parts together: asked of a part's recorded size before reading it.
bool partSizeReadable(const PartsRead& read, std::uint64_t textBytes);
// Whether the import reads a part of `textBytes` whose tree is estimated at `treeBytes`, after
// the parts of `read`: the part within its ceiling, the texts and trees of all parts within
// theirs, and the tree with its parse beside it within `workRoom`, what the command's work budget
// has left. A part refused is left out with a word (the main part: the document is refused).
bool partReadable(const PartsRead& read, std::uint64_t textBytes, std::uint64_t treeBytes, std::uint64_t workRoom);

// What the command's work budget has left now (all of it outside any command).
std::uint64_t workRoomNow() noexcept;

} // namespace nolvar::docx
