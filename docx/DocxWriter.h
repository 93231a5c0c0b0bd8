// DocxWriter: the context of one Word export. The generators read the blocks and runs from the
// document's records; the document-level members (styles, lists, sections, comments, bookmarks,
// theme, dates) come from a small normalised "document.json" value without the body. It also
// holds the maps that earlier generators fill for later ones
// (list instances, note numbers, header and footer references, anchors, placed comments, the
// hyperlink style flag). The generators run once each, in the fixed order of writeEntries,
// and build every part as text; there is no XML writer. The body, header, footer, notes and
// comments parts go into the package's deflate stream as they are written (`fillPart`).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/Json.h"
#include "core/Result.h"
#include "docx/PartAcceptance.h"
#include "docx/PartPieces.h"
#include "io/ZipWriter.h"
#include "model/Document.h"

namespace nolvar::docx {

using Bytes = std::vector<std::uint8_t>;

// The first line of every XML part.
inline constexpr std::string_view xmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

struct Relationship {
    std::string id;         // "rId" and a number; written unescaped
    std::string type;       // a short type ("styles") or a full relationship-type URI
    std::string target;
    std::string targetMode; // empty or "External"
};

// The relationships of one package part, numbered "rId1", "rId2" … in the order of add().
struct Relationships {
    std::vector<Relationship> items;
    std::int32_t nextId = 1;
    // Media key -> image relationship id in this part, so a part refers to each picture once.
    std::map<std::string, std::string> idByMediaKey;

    std::string add(std::string type, std::string target, std::string targetMode);
    // The text of this list's ".rels" part.
    std::string writeXml() const;
};

// An extra package part: numbering, header, footer, notes, comments, theme.
struct PackagePart {
    std::string name;        // path inside the package, no leading slash
    std::string contentType; // written unescaped into "[Content_Types].xml"
    // The text, unless it went into the package compressed as it was written (`held`).
    std::string xml;
    std::optional<io::ZipWriter::HeldEntry> held;
    Relationships rels;
};

// An XML part as written, counted as the import reads it back.
struct WrittenPart {
    std::string name;
    XmlShapeCounter counted;
};

struct PackageMedia {
    std::string fileName;
    model::MediaBytes bytes; // shared with the document, never copied
};

enum class AnchorKind : std::int32_t { CommentEnd = 0, Bookmark = 1, CommentStart = 2 };

// A bookmark or comment-range mark at a UTF-16 offset of a block.
struct Anchor {
    std::int32_t offset = 0;
    AnchorKind kind = AnchorKind::Bookmark;
    std::string markup;
    std::int32_t commentId = -1;
};

// One item of a paragraph after splitting at its anchors: a run, or anchor markup.
struct RunItem {
    const model::Inline* run = nullptr;
    std::string markup;
    bool isMarkup = false;
    // A slice of a text run: a view into that run's own text, which it writes in place of the
    // whole (slices share the text; none copies it).
    std::optional<std::u16string_view> text;
};

// The character props a run is written with. A run of a kind we do not model keeps its
// "char" among its other members.
const core::Json& runCharProps(const model::Inline& run);
// Whether the run is written as text: a text run, or a run without a tag (read as text).
bool writesAsText(const model::Inline& run);
// Whether the settings part says that sections have distinct even pages: when any does.
bool evenAndOddPages(const core::Json& sections);
// Whether a run with these character props is written in the "Hyperlink" character style: a
// link with no colour of its own.
bool inHyperlinkStyle(const core::Json& charProps);

class DocxWriter {
public:
    // How the finished archive is produced; tests replace it to inject failures.
    using ArchiveFinish = std::function<std::optional<Bytes>(io::ZipWriter&)>;

    // The context for the document's own records; nothing of the body is copied.
    explicit DocxWriter(const model::Document& document);
    // The context for a "document.json" value already in hand (it is normalised here and its
    // body read into records); media items are still looked up in `document`.
    DocxWriter(const model::Document& document, core::Json documentJson);
    ~DocxWriter();
    DocxWriter(const DocxWriter&) = delete;
    DocxWriter& operator=(const DocxWriter&) = delete;

    // Generates every part and adds them to `zip` in the package's order; the caller ends the
    // archive. Called once per writer.
    void writeEntries(io::ZipWriter& zip);
    // writeEntries into an archive kept in memory, ended by `finish` (ZipWriter::finish unless
    // given).
    core::Result<Bytes> writePackage(const ArchiveFinish& finish = {});

    std::string writeContentTypes() const;
    std::string writePackageRels() const;

    // Reads the body of `json` into records unless the document's own are in use, and indexes
    // the styles and sections.
    void indexDocumentLevel();

    // --- Generators, in calling order ------------------------------------------------------
    void writeNumbering();                   // WriteNumbering.cpp
    void collectCrossRefBookmarks();         // WriteFields.cpp
    void writeHeadersFooters();              // WriteSections.cpp
    void writeNotes();                       // WriteNotes.cpp
    void collectAnchors();                   // WriteFields.cpp
    std::string writeDocumentXml();          // WriteBody.cpp
    // The document part handed to `sink` in pieces of about a mebibyte as it is written, so
    // that the part never exists whole: their concatenation is writeDocumentXml's text.
    void writeDocumentXml(const std::function<void(std::string_view)>& sink); // WriteBody.cpp
    void writeComments();                    // WriteNotes.cpp
    void writeThemePart();                   // WriteStyles.cpp
    std::string writeStyles();               // WriteStyles.cpp
    std::string writeSettings() const;       // WriteProperties.cpp
    std::string writeCoreProperties() const; // WriteProperties.cpp
    std::string writeAppProperties() const;  // WriteProperties.cpp

    // --- Pieces the generators share --------------------------------------------------------
    std::string writeNumberingLevel(int ilvl, const core::Json& level, std::string_view type) const;
    // `withParent` false leaves the style's w:basedOn out (it would close a loop of parents).
    std::string writeStyle(const core::Json& style, bool withParent = true);
    std::string writeTheme() const;
    // Runs before `firstRun` are left out (a note's typed number gives way to its mark).
    std::string writeParagraph(const model::Block& block, std::string_view leadingMarkup, std::size_t firstRun = 0);
    // A "numbering" of null switches off the list that the paragraph's style (`styleId` not empty)
    // or, for a style's own properties, its parent (`inheritsList`) would give.
    std::string writeParagraphProperties(std::string_view styleId, const core::Json& para, bool inheritsList = false) const;
    std::string emptyParagraphAfterTable(std::size_t index) const;
    // `text`, when given, is written in place of a text run's own text.
    std::string writeRun(const model::Inline& run, std::optional<std::u16string_view> text = std::nullopt);
    std::string writeRunProperties(const core::Json& charProps);
    // What the import lays under the props of a run written in the "Hyperlink" style: the
    // document's own style, gathered along its parents, or else the one the styles part adds.
    core::Json hyperlinkStyleProps() const;
    std::string writeTrackedChange(const model::Inline& run, std::string xml);
    std::string writeField(const model::Inline& run, std::string_view runProperties, bool inDeletion);
    std::string writeHyperlink(std::string_view link, std::string content);
    // Whether an internal target names a block of a header, a footer or a note and no bookmark:
    // nothing there can carry a bookmark, so links and page references to it are dropped.
    bool isUnanchorableTarget(std::string_view target);
    // Takes the block's anchors out of anchorsByBlock as it writes them.
    std::vector<RunItem> splitRunsAtAnchors(const model::Block& block, std::size_t firstRun = 0);
    std::string writeSectionProperties(const core::Json& section) const;
    // The header and footer references a section's w:sectPr names: positions in headerFooterRefs,
    // its own and those of every section merged in list order.
    std::vector<std::size_t> headerFooterReferencesOf(const std::string& sectionId) const;
    std::string writeTable(const model::Block& table);
    std::string writeSmartArt(const core::Json& items, int depth);
    std::string writeDrawing(const model::Inline& run, std::string_view runProperties);
    // The image relationship of a media key in currentRels; empty when the key names no
    // usable image.
    std::string registerMedia(const std::string& key);
    std::string writeSvgBlip(const std::string& key);
    void writeNotesPart(const std::vector<std::vector<const model::Block*>>& notes, bool endnote);
    std::string writeComment(bool extended, std::int32_t id, const core::Json& comment) const;
    // Writes a part's text through `write`: while writeEntries runs, compressed into the package
    // as it comes (only the compressed bytes are held until the part is placed); a generator
    // called on its own keeps it whole in `part.xml`.
    void fillPart(PackagePart& part, const std::function<void(PartPieces& out)>& write);
    // `sink`, counting what passes through it as the part `name` that the import reads back; a
    // part past its ceiling, or past what one import reads of all parts, is refused at once.
    io::ZipWriter::PieceSink countedSink(const io::ZipWriter::PieceSink& sink, std::string name);
    // Adds a part kept whole to the package, counted as countedSink counts.
    void addPart(io::ZipWriter& zip, const std::string& name, std::string_view xml);
    // Refuses the package (core::WorkBudgetExceeded, in the refusal of the limit it meets) unless
    // the import, in a command of the same work budget, reads every part written and holds every
    // record it makes of them: its charges replayed in the order it makes them, by the rules it
    // charges with (the parts' trees, the records of the blocks, rows and comments, the
    // document made of them).
    void checkReadBack() const;
    // The warning a save gives of a body the import reads back only in part, or empty.
    std::string readBackWarning() const;

    // --- The context ---------------------------------------------------------------------
    const model::Document* document;
    // The document-level members; "body" is not among them.
    core::Json json;
    // Every block in document order: the document's own, or those read from a given value
    // (kept in ownBlocks). Never empty: a body without blocks reads as one empty paragraph.
    std::span<const model::Block> blocks;
    std::vector<model::Block> ownBlocks;
    std::map<std::string, const core::Json*, std::less<>> stylesById;
    Relationships documentRels;
    Relationships* currentRels = nullptr;
    std::vector<PackagePart> parts;
    // The package being written, while writeEntries runs.
    io::ZipWriter* package = nullptr;
    // The XML parts put into it so far, in the order written, and their bytes together.
    std::vector<WrittenPart> writtenParts;
    std::uint64_t writtenXmlBytes = 0;
    std::vector<PackageMedia> media;
    std::unordered_map<std::string, std::size_t> mediaIndexByFileName; // position in media
    std::vector<std::pair<std::string, std::string>> contentTypeDefaults;
    std::map<std::string, std::string> mediaFileByKey;
    std::map<std::string, std::int32_t, std::less<>> numIdByListId;
    std::map<std::string, std::int32_t, std::less<>> footnoteIds;
    std::map<std::string, std::int32_t, std::less<>> endnoteIds;
    // Each header and footer part written: "section|kind|variant", its relationship id and its
    // name in the package.
    struct HeaderFooterRef {
        std::string key;
        std::string relId;
        std::string part;
    };
    std::vector<HeaderFooterRef> headerFooterRefs;
    // Each header and footer part written (its name in the package) -> the paragraphs in it.
    std::map<std::string, std::vector<const model::Block*>, std::less<>> headerFooterParts;
    // The section of each w:sectPr written in the body, in order.
    std::vector<const core::Json*> sectionsWritten;
    std::map<std::string, std::vector<Anchor>, std::less<>> anchorsByBlock;
    std::map<std::string, std::string, std::less<>> crossRefBookmarks;
    std::set<std::int32_t> placedComments;
    std::map<std::int32_t, std::vector<std::int32_t>> replyIdsByComment;
    // What the import holds of the comments written (RecordCharges.h): their entries while it
    // reads them, and the values made of them once the body is read.
    std::uint64_t commentEntryCharges = 0;
    std::uint64_t commentValueCharges = 0;
    // The comment references written in the body, each an item of a run the import reads.
    std::uint64_t commentReferences = 0;
    bool inMainDocument = false;
    bool inStyles = false;
    bool hyperlinkStyleUsed = false;
    std::int32_t drawingCount = 0;
    std::int32_t nextChangeId = 0;

    // --- Indexes built once, so that large documents export in linear time ---------------
    // Section id -> the first section object with that id (built with the writer).
    std::unordered_map<std::string, const core::Json*> sectionById;
    // Positions in headerFooterRefs by section id; those with an empty id go to every section.
    std::unordered_map<std::string, std::vector<std::size_t>> headerFooterRefsBySection;
    std::vector<std::size_t> headerFooterRefsForEverySection;
    // Table id, a 0x1F separator, then "row|column" -> the cell's paragraphs in body order;
    // gathered in one pass on the first table.
    std::unordered_map<std::string, std::vector<const model::Block*>> cellBlocks;
    bool cellBlocksGathered = false;
    // Ids of header, footer and note blocks that no bookmark is named after; built on first use.
    std::unordered_set<std::string> unanchorableTargets;
    bool unanchorableTargetsGathered = false;
};

// Refuses the save with `sentence` (static storage), one of the export's refusals of a file too
// large, as core::WorkBudgetExceeded.
[[noreturn]] void refuseSave(const char* sentence);

// exportDocx with the archive's last step replaced (tests inject failures through it).
core::Result<Bytes> exportDocx(const model::Document& document, const DocxWriter::ArchiveFinish& finish);

// The position and length of the target in a PAGEREF field code, or none.
std::optional<std::pair<std::size_t, std::size_t>> pageRefTarget(std::string_view code);

// The text after the last "." of a file name, lower-cased; empty without a ".".
std::string fileExtension(std::string_view fileName);
// Sixteen hexadecimal digits (any case), ".", and an image extension (any case).
bool isPackageMediaName(std::string_view name);
// A comment's paragraph identifier: id + 0x10000000 as eight upper-case hexadecimal digits.
std::string hex8(std::uint32_t id);

// The section of `sections` whose "id" text is `id`; else the first section object; else a
// shared empty object.
const core::Json& findSection(const DocxWriter& writer, std::string_view id);

} // namespace nolvar::docx
