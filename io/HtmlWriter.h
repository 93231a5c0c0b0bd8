// The state of one HTML export and the pieces it is written with. One HtmlWriter lives for one
// call of exportHtml or writeHtmlPage (HtmlExport.h); it only ever appends to `out`, which it
// hands on to its sink, when it has one, at the ends of blocks and table rows.
//
// Where the pieces live: the page frame in HtmlPage.cpp, the body walk and list elements in
// HtmlBody.cpp, paragraphs and runs in HtmlParagraphs.cpp, tables in HtmlTables.cpp, images
// and diagrams in HtmlImages.cpp, and the CSS value functions in HtmlCss.cpp.
//
// Every free word from the document that reaches a CSS declaration (an alignment) goes through
// cssWord, colours through cssColor and families through cssFontFamily; attribute values that
// hold document text (ids, links, tips, alternative texts, the paragraph and run styles with
// their family names) go through xmlEscape. A crafted document can thus neither close an
// attribute nor add declarations of its own.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ChargedRoom.h"
#include "core/Json.h"
#include "io/AtomicWrite.h"
#include "model/Document.h"
#include "model/Lists.h"
#include "model/Props.h"
#include "model/Tables.h"

namespace nolvar::io {

// What a paragraph looks like: its formats and, as a plain paragraph and as a list item, the
// tags around its id and its content, the same for every paragraph of one style and props. The
// list a paragraph belongs to does not change its look, so `para.numbering` is always empty
// here: the list elements around a paragraph come from model::numberingFor.
struct ParagraphLook {
    model::ParaFormat para;
    model::CharFormat chars;
    // By listItem, empty until first needed: up to the id ("<li ...><p id=\""), from the id to
    // the content (with the escaped style attribute), and after the content.
    std::string beforeId[2];
    std::string afterId[2];
    std::string close[2];
};

// A run with props of its own: its format and its escaped style attribute against its paragraph
// style's own format (empty when nothing differs), the same for every such run of one style.
struct RunLook {
    model::CharFormat format;
    std::string style;
};

// Paragraph and run looks kept per export at most: a document whose every paragraph differs
// resolves the rest one by one instead of holding a look for each.
inline constexpr std::size_t kMaxLooks = 4096;

// Where a look is resolved from: a style id and props, leaving out the props' top-level members
// named `ignored`. Two sources are the same look only when the style ids and the props are
// equal (values, types and member order; a number by its bits, so NaN matches NaN and 0 not -0).
struct LookSource {
    std::string_view styleId;
    const core::Json* props = nullptr;
    std::string_view ignored;
};
bool sameLook(const LookSource& a, const LookSource& b);
// Equal for any two sources that are the same look.
std::size_t lookHash(const LookSource& source);

// A kept look's source, owning copies of the style id and props it was resolved from.
struct LookKey {
    LookKey(const LookSource& source, std::size_t hash)
        : styleId(source.styleId), props(*source.props), ignored(source.ignored), hash(hash) {}
    LookSource source() const { return {styleId, &props, ignored}; }
    std::string styleId;
    core::Json props;
    std::string_view ignored; // always a literal
    std::size_t hash;
};
// A source being looked up, with its hash worked out once.
struct LookProbe {
    LookSource source;
    std::size_t hash;
};
struct LookKeyHash {
    using is_transparent = void;
    std::size_t operator()(const LookKey& key) const noexcept { return key.hash; }
    std::size_t operator()(const LookProbe& probe) const noexcept { return probe.hash; }
};
// The hashes first: looks that only share a bucket are told apart without a walk.
struct LookKeyEqual {
    using is_transparent = void;
    bool operator()(const LookKey& a, const LookKey& b) const {
        return a.hash == b.hash && sameLook(a.source(), b.source());
    }
    bool operator()(const LookProbe& a, const LookKey& b) const {
        return a.hash == b.hash && sameLook(a.source, b.source());
    }
    bool operator()(const LookKey& a, const LookProbe& b) const {
        return a.hash == b.hash && sameLook(a.source(), b.source);
    }
};
template <typename Look>
using LookTable = std::unordered_map<LookKey, Look, LookKeyHash, LookKeyEqual>;

// A paragraph of a table cell, where CellRef puts it.
struct CellParagraph {
    int row = 0;
    int col = 0; // the cell's index in its row
    const model::Block* block = nullptr;
};

// One list element ("ul" or "ol") open in the output.
struct OpenList {
    std::string listId;
    int level = 0;       // the list level (0 to 8) the element stands for
    bool bullet = false; // "ul" when true, else "ol"
};

// How much of the page `out` gathers before it is handed on to the sink.
inline constexpr std::size_t kHtmlPieceBytes = std::size_t{1} << 20;

class HtmlWriter {
public:
    // Without a sink the page stays whole in `out`.
    HtmlWriter(const model::Document& document, std::unordered_map<std::string, model::ListMarker> labels,
               const PieceSink* sink = nullptr);

    // Writes the whole page, handing it on to the sink piece by piece, the last piece too;
    // without a sink it is all in `out`. Characters a page may not hold are left out.
    void writeHtmlDocument();

    // Makes room in `out` for `bytes` more, charging the larger room before taking it, so that
    // what a paragraph or row is about to write is refused before it is held.
    void makeRoom(std::size_t bytes);
    // Hands `out` on to the sink once it holds a piece's worth, or whatever it holds when
    // `last`, and keeps its room for the next piece. Does nothing without a sink.
    void handOn(bool last = false);
    // About what a paragraph's element writes, its pictures included: the room it is given.
    std::size_t paragraphBytes(const model::Block& block) const;

    // Writes what the body block at `index` yields and advances `index` by one.
    void writeBlockAt(std::size_t& index);
    // Closes the innermost open list elements until `keep` remain.
    void closeLists(std::size_t keep);

    // One paragraph: "p", "h1".."h6", or (as a list item) an "li" holding a "p". A non-empty
    // label goes in front of the content in a span of class "label".
    void writeParagraph(const model::Block& block, bool listItem, std::string_view label);
    // The runs of a paragraph whose own character format is `paragraphFormat`, returned or
    // appended to `html`.
    std::string runsHtml(const model::Block& block, const model::CharFormat& paragraphFormat) const;
    void appendRunsHtml(const model::Block& block, const model::CharFormat& paragraphFormat, std::string& html) const;
    // The same, for a `styleFormat` that is the block's style's own format (resolveCharFormat
    // without a run): the looks of runs with props are then shared through `runLooks`.
    void appendStyledRunsHtml(const model::Block& block, const model::CharFormat& styleFormat, std::string& html) const;

    // The runs of both: `shared` when `paragraphFormat` is the block's style's own format.
    void appendRuns(const model::Block& block, const model::CharFormat& paragraphFormat, bool shared,
                    std::string& html) const;
    // The look of a run with props: from `runLooks` when `shared`, else (or once they are full)
    // resolved into `own`, made the first time it is needed.
    const RunLook& runLook(const model::Block& block, const model::Inline& run,
                           const model::CharFormat& paragraphFormat, bool shared,
                           std::optional<RunLook>& own) const;

    void writeTable(const model::Block& table);
    // The cell paragraphs of the table `tableId` by (row, cell index), each cell's in body
    // order: what model::cellParagraphs finds, flat. Every table's are gathered in one pass over
    // the body the first time any is asked for.
    const std::vector<CellParagraph>& cellsOf(std::string_view tableId);

    // An "img" element with the bytes as a data URI; empty when the image cannot be embedded.
    std::string imageHtml(const model::Inline& run) const;
    void appendImageHtml(const model::Inline& run, std::string& html) const;
    // Nested "ul" elements of a diagram's items; depth 0 is the diagram's top level.
    void writeSmartArtList(const core::Json& items, int depth);

    const model::Document& document;
    std::unordered_map<std::string, model::ListMarker> labels; // block id -> list label
    // Each picture's data URI (empty when it cannot be embedded), by its bytes: a picture
    // cited by many runs is sniffed and encoded once.
    mutable std::unordered_map<const void*, std::string> imageUris;
    // Paragraphs by their style and props: resolved once per pair.
    LookTable<ParagraphLook> paragraphLooks;
    // The kept look found or made last, null before the first (the table's nodes never move).
    LookTable<ParagraphLook>::value_type* lastParagraphLook = nullptr;
    // Runs with props of their own, by their paragraph's style and their props.
    mutable LookTable<RunLook> runLooks;
    // Cell paragraphs by table id, filled by cellsOf.
    std::unordered_map<std::string_view, std::vector<CellParagraph>> tableCells;
    bool tableCellsGathered = false;
    std::vector<OpenList> openLists;                            // innermost last
    std::string out;
    const PieceSink* sink = nullptr;
    core::ChargedRoom outRoom;
};

// --- Text (HtmlText.cpp) ---------------------------------------------------------------------

// Appends the text as UTF-8 with & < > and the double quote escaped: what xmlEscape of the
// text converted to UTF-8 gives, a lone surrogate as U+FFFD.
void appendHtmlText(std::u16string_view text, std::string& out);
// Appends xmlEscape(text) without a copy of its own.
void appendHtmlEscaped(std::string_view text, std::string& out);
// Removes the characters a page may not hold from finished UTF-8: the control characters (C0
// other than tab, line feed, form feed and carriage return; DEL; C1) and the noncharacters
// (U+FDD0 to U+FDEF and the last two code points of every plane). Only documents written by hand
// carry the controls, since every importer drops them, but a .json or .nolvar keeps what its
// author wrote, and a Word file's text may hold noncharacters.
void dropHtmlForbiddenCharacters(std::string& html);

// --- CSS values (HtmlCss.cpp) ----------------------------------------------------------------

// Pixels with at most two decimals, trailing zeros and point dropped: 96px, 0.5px, 793.73px.
std::string cssPx(double pixels);
// Twips at 96 pixels per inch.
std::string twipsToCssPx(double twips);
// "#RRGGBB", or empty for anything that is not a colour ("", "auto", "none", ...).
std::string cssColor(std::string_view text);
// A quoted family followed by the generic sans-serif fallback.
std::string cssFontFamily(std::string_view family);
// A keyword from the document (an alignment word) made safe as a CSS value: letters, digits,
// '-', '_' and non-ASCII bytes stay; every other byte becomes a CSS hexadecimal escape, so
// the word can neither end the declaration nor the attribute it sits in.
std::string cssWord(std::string_view word);

// --- Paragraph and character CSS (HtmlParagraphs.cpp) ----------------------------------------

// The declarations of a paragraph; a list item's left indent goes on its "li" instead.
std::string paragraphCss(const model::ParaFormat& format, bool listItem);
// Width, style and colour of one border line.
std::string borderCss(const model::Border& border);
// Every declaration without a base; with one, only those that differ from it.
std::string charCss(const model::CharFormat& format, const model::CharFormat* base);

// A link target that would run script when followed (javascript:, vbscript:, read as browsers
// read a scheme). Such a link keeps its anchor but gets no href: the page runs no script.
bool isScriptUrl(std::string_view url);

} // namespace nolvar::io
