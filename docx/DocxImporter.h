// The Word import context: one object per import, on which every reader of a WordprocessingML
// part or element family works. Readers return JSON values of the "document.json" schema and
// record what later readers need (identifiers, sections, anchors, bookmarks) in the members.
// Parsed part trees live as long as the context, so readers may keep node pointers.
//
// Readers that are not built yet keep their names and answer with the defaults the document
// model fills in.
#pragma once

#include "core/Json.h"
#include "core/Result.h"
#include "core/WorkBudget.h"
#include "docx/HeaderFooterInheritance.h"
#include "docx/ImportWarnings.h"
#include "docx/PartAcceptance.h"
#include "docx/RecordCharges.h"
#include "docx/Tables.h"
#include "io/FileFormat.h"
#include "io/Xml.h"
#include "io/ZipReader.h"
#include "model/Document.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace nolvar::docx {

inline constexpr std::string_view kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view kMarkupCompatibilityNamespace =
    "http://schemas.openxmlformats.org/markup-compatibility/2006";
inline constexpr std::string_view kMathNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/math";
inline constexpr std::string_view kDrawingNamespace = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr std::string_view kDublinCoreNamespace = "http://purl.org/dc/elements/1.1/";
inline constexpr std::string_view kDublinCoreTermsNamespace = "http://purl.org/dc/terms/";

struct ImportRelationship {
    std::string type; // the Type after its last '/'
    std::string target;
    std::optional<std::string> targetMode;
};
using Relationships = std::map<std::string, ImportRelationship, std::less<>>;

// The complex field open in the paragraph being read; nested fields only move `depth`.
struct FieldState {
    bool inResult = false;
    std::string instruction;
    std::vector<core::Json> resultRuns;
    core::Json runProps;
    std::int32_t depth = 0;
};

struct CommentAnchor {
    std::optional<std::string> blockId;
    std::int32_t start = 0;
    std::optional<std::int32_t> end; // -1 when the range ends in another paragraph
};

// Bytes read from image parts in one import, failed reads included: the ceiling of a whole
// document file, so a small package cannot make the import hold gigabytes of pixels.
inline constexpr std::uint64_t kImageBytesBudget = 536870912;

struct ParagraphResult {
    core::Json block;
    const io::XmlNode* sectPr = nullptr;
};

struct ParagraphProps {
    std::optional<std::string> style;
    core::Json props = core::Json::emptyObject();
    const io::XmlNode* sectPr = nullptr;
};

struct NumberingLevel {
    int ilvl = -1;
    core::Json level;
};

struct NumDefinition {
    std::string abstractNumId;
    std::map<int, core::Json> levelOverrides;
    // The levels whose start a w:startOverride sets: the instance's first item at one of them,
    // whenever it comes, starts its abstract definition's count of that level again (once).
    std::array<bool, 9> startOverrides{};
};

// The list a paragraph style numbers its paragraphs in, along its chain: the w:num, the list
// the style names and the level.
struct StyleList {
    std::string numId;
    std::string listId;
    int level = 0;
};

// A run of list items that one abstract definition's instances count in: its list, from which
// level on (0 for the whole list; a deeper level for a restarted run of deeper items, which
// ends at the next item of a shallower level), and the number each level shows: from
// `fromLevel` on, counted in the run since an item of a shallower level; above it, the numbers
// of the run it was restarted from as they stood then, which stay while it lasts.
struct CountingRun {
    std::string listId;
    int fromLevel = 0;
    std::array<int, 9> counts{};
};

// What a w:rPr says of complex script: whether Word draws its text as such (w:rtl, w:cs) and
// with which bold, italic and size (w:bCs, w:iCs, w:szCs in points); unset where it is silent.
struct ComplexScript {
    std::optional<bool> rtl, cs, bold, italic;
    std::optional<double> size;

    // Takes from `under` (a style further up, the document defaults) what this one leaves unset.
    void inherit(const ComplexScript& under);
    bool complex() const { return rtl.value_or(false) || cs.value_or(false); }
};

// A style's bold, italic and size as its chain resolves them, for Latin and complex script.
struct ScriptProps {
    std::optional<bool> bold, italic;
    std::optional<double> size;
    ComplexScript complex;
};

struct RunProps {
    core::Json props = core::Json::emptyObject();
    bool hidden = false;
    ComplexScript complex;                    // the w:rPr's own
    std::optional<std::string> characterStyle; // its w:rStyle, mapped
};

// A run's w:rPr as its run takes it: the properties of its items, those of its complex-script
// letters where they differ, and whether it is hidden.
struct ResolvedRunProps {
    core::Json props = core::Json::emptyObject();
    std::optional<core::Json> complexProps;
    bool hidden = false;
};

// A run list that knows its UTF-16 length (every non-text run counts one). The length is
// counted when asked, over the runs added since the last time: most lists (a run's items on
// their way to the paragraph) are never asked, and none is counted twice.
class RunList {
public:
    void push(core::Json&& run) { runs_.push_back(std::move(run)); }
    void push(const core::Json& run) { runs_.push_back(run); }
    void reserve(std::size_t count) { runs_.reserve(count); }
    std::int32_t length() const;
    bool empty() const { return runs_.empty(); }
    std::vector<core::Json> take();

private:
    std::vector<core::Json> runs_;
    mutable std::size_t counted_ = 0;
    mutable std::int64_t length_ = 0;
};

// The sum of the UTF-16 lengths of the text runs, one for every other run, saturated to 32 bits.
std::int32_t runsLength(const std::vector<core::Json>& runs);

class DocxImporter {
public:
    DocxImporter(io::ZipReader* zip, std::string documentName);

    core::Result<io::LoadedDocument> run();
    // The main document part named by the package relationship, else word/document.xml when the
    // package holds it; empty when neither exists.
    std::string mainDocumentPart();

    // Warnings (ImportWarnings.cpp).
    void addWarning(std::string_view text);
    void addWarningItem(std::string_view message, std::string_view item);
    void finishWarnings();
    void scanPackage();

    // Package parts (PackageParts.cpp). Each part and each relationships part is parsed once.
    const io::XmlNode* readPartXml(const std::string& path);
    // Frees the tree of a part read through readPartXml once its readers are done and keep
    // none of its nodes, giving back its charge; the part then reads as absent.
    void dropPartXml(const std::string& path);
    const io::XmlNode* parsePartXml(std::string_view text, const std::string& path);
    const Relationships& readRelationships(const std::string& path);
    // Counts the text and the memory its parsed tree will take against the import's budgets;
    // false (nothing counted) when it does not fit.
    bool withinXmlBudget(std::string_view text);

    // Body and blocks (BodyWalk.cpp).
    std::vector<core::Json> readBody(const io::XmlNode& root);
    void readBlocks(const std::vector<const io::XmlNode*>& nodes, std::vector<core::Json>& blocks,
                    const io::XmlNode** lastSection, const core::Json* pendingCell);
    void addParagraphBlock(const io::XmlNode& p, std::vector<core::Json>& blocks, const core::Json* pendingCell);
    // Charges a block or table row just made to `blockRecords` (a paragraph's runs less what
    // `runItems` charged ahead for them), its lists first fitted to what they hold. A paragraph
    // of a header or footer part is placed in it first (holdingBytes): what is charged is the
    // record as it is held until the document is made.
    void holdRecord(core::Json& record);
    // Bookmarks still waiting for a paragraph when a run of content (the body, a cell, a header
    // part) has ended: they mark the end of the last paragraph of `blocks` from `first` on. With
    // no paragraph there they keep waiting.
    void endPendingBookmarks(const std::vector<core::Json>& blocks, std::size_t first);
    // Blocks of `blocks` outside table cells, with the ones held back and the omitted section
    // breaks: what the block limit counts.
    std::size_t flowBlocks(const std::vector<core::Json>& blocks) const;
    // What the tables of this import charge against kMaxTableCells so far.
    std::size_t tableUnits() const;
    // Whether one more cell paragraph fits the cell ceiling; warns once it does not.
    bool roomForCellParagraph();

    // Paragraphs (Paragraphs.cpp).
    ParagraphResult readParagraph(const io::XmlNode& p);
    // Records a bookmark start at `offset` of the block `blockId`; names from "_" (Word's own
    // reference targets) are kept for the fields only. `wordId`, when given, is the w:id its
    // w:bookmarkEnd names.
    void addBookmark(const std::string& name, const std::string& blockId, std::int32_t offset,
                     std::string_view wordId = {});
    // A w:bookmarkEnd at `offset` of the block `blockId`: the end of the bookmark of that w:id
    // when it started in the same block.
    void endBookmark(std::string_view wordId, const std::string& blockId, std::int32_t offset);
    ParagraphProps readParagraphProperties(const io::XmlNode& pPr);
    core::Json readBorder(const io::XmlNode& parent, const std::vector<std::string_view>& sides);
    std::optional<std::string> mapStyleId(const std::string_view* id) const;

    // Runs and inline content (Runs.cpp).
    void readInlineContent(const io::XmlNode& node, RunList& destination);
    void readRun(const io::XmlNode& r, RunList& destination);

    // Fields, hyperlinks and page references (Fields.cpp).
    void appendRuns(std::vector<core::Json> runs, RunList& destination);
    void readFieldChar(std::string_view type, const core::Json& props, RunList& destination);
    void readField(std::string_view instruction, std::vector<core::Json> resultRuns, RunList& destination,
                   const core::Json& fallbackProps);
    void flushParagraphFields(RunList& runs);
    std::string hyperlinkTarget(const io::XmlNode& node);
    void resolvePageRefs(std::vector<core::Json>& blocks) const;
    // Bookmarks that REF fields of `parts` name reach the document: a hidden one is added to
    // `bookmarks`, and each gets its "end" when it ended in its own block, for a REF shows the
    // text the bookmark spans. Without them a reader finds no source for the reference.
    void keepReferencedBookmarks(std::initializer_list<const std::vector<core::Json>*> parts);

    // Theme and settings (ThemeSettings.cpp).
    void readTheme();
    std::optional<std::string> themeColor(const std::string_view* name) const;
    std::optional<std::string> themeFont(const std::string_view* name) const;
    void readSettings();

    // Run properties (RunProperties.cpp).
    RunProps readRunProperties(const io::XmlNode& rPr, bool inRun);
    // What a run's w:rPr resolves to in the paragraph being read (readRunProperties, then
    // resolveComplexScript). Documents repeat a few w:rPr over thousands of runs: each distinct
    // one, by its markup and the paragraph's style, is read and resolved once (RunPropsMemo.cpp).
    const ResolvedRunProps& resolvedRunProperties(const io::XmlNode& rPr);
    // The run's complex-script bold, italic and size: its own, else its character style's,
    // else its paragraph style's, else the document defaults' (the order the Latin ones
    // follow). Each is set where it differs from the Latin value the run resolves to (the run's
    // own values always): in `run.props` when Word draws the whole run as complex script
    // (w:rtl, w:cs), otherwise in the properties returned for the letters of complex scripts
    // in it, none when those would equal `run.props`.
    std::optional<core::Json> resolveComplexScript(RunProps& run) const;
    // Cuts the text runs of one run's items, as the run reader made them (no "char" yet), where
    // `scriptStretches` (ComplexLetters.h) changes between complex script and the rest, and
    // gives the complex stretches `complexProps` as their "char"; with no `complexProps` it
    // cuts nothing. Each piece is charged to `runItems` as the run's items are. Either way the
    // text runs, in order, move `afterComplexLetter` on.
    void cutComplexLetters(std::vector<core::Json>& runs, const core::Json* complexProps);
    // The bold, italic and size a paragraph of `style` resolves to (Paragraphs.cpp).
    const ScriptProps* scriptOfStyle(std::string_view style) const;

    // Styles (Styles.cpp).
    core::Json readStyles(const io::XmlNode* root);
    // Fills `styleScripts` from the finished style entries, each style's own complex-script
    // values and the document defaults' (ComplexScript.cpp).
    void resolveStyleScripts(const core::Json& entries, const std::map<std::string, ComplexScript, std::less<>>& own,
                             const ComplexScript& documentDefaults);

    // Numbering (Numbering.cpp).
    void readNumbering(const io::XmlNode& root);
    NumberingLevel readNumberingLevel(const io::XmlNode& lvl);
    std::optional<core::Json> readListMembership(const io::XmlNode& numPr);
    // The id of the list a paragraph of a w:num at `level` joins, registered when it opens;
    // empty when the num or its abstract definition is missing. A document lists each item
    // under one list, which counts alone, while Word counts each level on the abstract
    // definition: the instances that override no level share one list, opened by the first of
    // them used. An instance overriding the start of a level restarts the count at its first
    // item of such a level, whatever levels it was used at before (once): level 0 opens a new
    // list, and a deeper level that the list has counted since its last shallower item opens a
    // list for the run of deeper items. An instance overriding a level keeps a list of its own.
    // While the styles are read nothing counts: a style names its w:num's list, and where its
    // paragraphs count is decided as the body uses the style (`listOfStyle`).
    std::optional<std::string> listIdFor(const std::string& numId, int level);
    // Fills `styleLists` from the finished style entries.
    void resolveStyleLists(const core::Json& entries);
    // For a body paragraph that takes its list from its style (no w:numPr of its own): counts
    // it as an item of the style's w:num and gives the membership it needs of its own, when
    // that list is not the one its style names (the count restarted there, or another
    // instance of the abstract definition opened the list it counts in).
    std::optional<core::Json> listOfStyle(std::string_view style);
    // A registered list's level (0 to 8) as its definition will hold it: the num's override,
    // else the abstract definition's level.
    const core::Json* listLevel(const std::string& listId, int level) const;
    // The definitions of the registered lists, in the order they were registered. Made once
    // the body is read and its trees are gone: each list copies its abstract definition's
    // nine levels, and thousands of lists made during the body would sit beside the tree.
    std::vector<core::Json> takeListDefinitions();

    // Tables (Tables.cpp, TableParts.cpp).
    void readTable(const io::XmlNode& tbl, std::vector<core::Json>& blocks, const core::Json* pendingCell);
    TableBorderSpec readTableStyleBorders(const io::XmlNode& style);

    // Sections, headers and footers (Sections.cpp).
    core::Json readSectionProperties(const io::XmlNode* sectPr, const std::string& id);
    void readHeaderFooter(const std::string& relationshipId, const std::string& kind, const std::string& variant,
                          const std::string& sectionId);
    void readPageBorders(const io::XmlNode& pgBorders);

    // Footnotes and endnotes (Notes.cpp).
    void readNotes();
    void readNoteReference(const io::XmlNode& node, bool endnote, RunList& items);

    // Comments (Comments.cpp).
    void readComments();
    core::Json commentsJson();

    // Drawings and images (Drawings.cpp).
    void readDrawing(const io::XmlNode& node, RunList& items);
    std::optional<std::string> readBlip(const io::XmlNode& pic);
    std::optional<core::Json> pictureRun(const std::string& rid, std::int64_t cx, std::int64_t cy,
                                         const std::string& alt, const std::string& wrap, const std::string& align);
    void readSvgBlip(const core::Json& run, const io::XmlNode& pic);
    std::optional<std::string> loadImage(const std::string& rid);
    std::string imageLabel(const std::string& rid) const;

    // VML shapes and text boxes (Vml.cpp).
    void readVml(const io::XmlNode& node, RunList& items);
    bool readTextBox(const io::XmlNode& textBox);
    void readTextBoxParagraphs(const io::XmlNode& container, std::vector<core::Json>& paragraphs);

    // Office Math (OmmlReader.cpp).
    void readMath(const io::XmlNode& node, RunList& runs);

    // The context's members, in the order the import fills them.
    io::ZipReader* zip;
    std::string documentName;
    ImportWarnings warnings;
    std::int32_t blockCounter = 0;
    std::vector<std::unique_ptr<io::ParsedXml>> parsedParts;
    std::map<std::string, const io::XmlNode*, std::less<>> partCache;
    // What each part's tree was charged, for a part dropped before the import ends.
    std::map<std::string, std::uint64_t, std::less<>> partTreeBytes;
    std::map<std::string, Relationships, std::less<>> relationshipCache;
    Relationships rels;
    std::string mainPart = "word/document.xml";
    std::string currentPart = "word/document.xml";
    std::uint64_t xmlTextRead = 0;
    std::uint64_t xmlMemoryCharged = 0;
    // The parsed trees, charged to the command's work budget until the import ends (they live
    // as long as it does).
    core::WorkCharge xmlTrees;
    // The JSON records of the blocks and table rows read so far: held until the document is made
    // from them, once the import is done.
    core::WorkCharge blockRecords;
    // The items made inside runs (texts, tabs, breaks, drawings), charged as records before they
    // are made, as the plain-text import counts its tabs; given back once the import is done.
    core::WorkCharge runItems;
    // Items of the body's runs, and bytes of its block records, charged before the body is read
    // (chargeBodyRunItems), which the run reader and holdRecord take instead of charging again.
    std::uint64_t runItemsAhead = 0;
    std::uint64_t blockRecordsAhead = 0;
    // Charges the items of the runs the body walk is sure to read, and a floor under the records
    // they make, counted on the tree before any is read: a body whose runs cannot fit is refused
    // before their properties are built (BodyWalk.cpp).
    void chargeBodyRunItems(const io::XmlNode& body);
    // One item of a run, charged unless it was charged ahead.
    void chargeRunItem();
    // The comments read and the JSON made of them: held until the document is made, and like
    // the blocks beside the trees they were read from.
    core::WorkCharge commentRecords;
    std::vector<WarningGroup> warningGroups;
    std::vector<std::string> listOrder;
    // The w:num each registered list is made from, looked up for every list paragraph;
    // `listOrder` keeps the order they were registered in.
    std::unordered_map<std::string, std::string> lists;
    // Abstract definition -> the runs its instances that override no level count in now, the
    // whole list first.
    std::unordered_map<std::string, std::vector<CountingRun>> countingRuns;
    // The w:num ids whose start override has restarted the count: it restarts once.
    std::unordered_set<std::string> restartsSpent;
    // The lists that counting runs have counted in: a restart opens a list none has counted in.
    std::unordered_set<std::string> countedLists;
    // The list of a restarted run of deeper items -> the numbers of the levels above it. The
    // model counts each list alone, so its level texts are given them written out.
    std::unordered_map<std::string, std::vector<int>> numbersAbove;
    bool readingStyles = false;
    // Every paragraph style's list along its chain, none where it numbers nothing.
    std::map<std::string, std::optional<StyleList>, std::less<>> styleLists;
    // Each abstract definition's nine levels in their final form, defaults filled in: a list
    // copies them whole and puts its own overrides in place.
    std::map<std::string, core::Json::Array, std::less<>> abstractNums;
    std::unordered_map<std::string, NumDefinition> nums;
    core::Json media = core::Json::emptyObject();
    core::Json styles = core::Json::array();
    std::map<std::string, std::string, std::less<>> styleIdMap;
    std::map<std::string, core::Json, std::less<>> characterStyleProps;
    // Every paragraph and character style's bold, italic and size along its chain (a paragraph
    // style's ending in the document defaults), and the paragraph style of the paragraph being read.
    std::map<std::string, ScriptProps, std::less<>> styleScripts;
    const ScriptProps* paragraphScript = nullptr;
    // resolvedRunProperties' results, by key (the paragraph's style and the w:rPr's markup),
    // and the key being made.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, ResolvedRunProps, KeyHash, std::equal_to<>> runPropsMemo;
    std::string runPropsKey;
    // Whether the last letter read in the paragraph so far is of a complex script: the spaces,
    // digits and punctuation after it take its run's complex-script values.
    bool afterComplexLetter = false;
    std::map<std::string, TableBorderSpec, std::less<>> tableStyleBorders;
    // Cells of the tables read so far, placeholders included (kMaxTableCells).
    std::size_t tableCellsImported = 0;
    // Paragraphs of the cells of this import's tables (and of rows that left them): they count
    // against kMaxTableCells with the cells, kCellParagraphWeight each, not against the block
    // limit, so a large table is never cut by it.
    std::size_t cellParagraphsImported = 0;
    // Cells of the table being read (padded to its widest row so far), not yet in
    // tableCellsImported.
    std::size_t tableCellsPending = 0;
    // Of those, the ones tables have placed in the block list being walked (the body's, or one
    // header's or footer's): the block limit counts that list's other blocks.
    std::size_t cellParagraphsInList = 0;
    // Blocks outside cells that a table reader holds back while it walks a row into a list of
    // its own: they end up in the same list, so the block limit counts them.
    std::size_t blocksHeldOutside = 0;
    core::Json theme;
    std::vector<core::Json> sections;
    std::string currentSectionId = "sec1";
    std::int32_t sectionCounter = 0;
    // Paragraphs that carried only a section break and left no block.
    std::size_t omittedBreakParagraphs = 0;
    std::vector<core::Json> headerFooterBlocks;
    // The header or footer part being read, which its paragraphs are placed in as they are held.
    std::optional<HeaderFooterPlace> headerFooterPlace;
    std::vector<core::Json> noteBlocks;
    std::map<std::string, CommentAnchor, std::less<>> commentAnchors;
    // Comments whose reference the paragraph being read holds without a range of their own:
    // they are anchored at the reference, a point in that paragraph.
    std::vector<std::string> pointComments;
    core::Json bookmarks = core::Json::array();
    std::map<std::string, std::string, std::less<>> bookmarkBlocks;
    // Where each bookmark name first starts (the place bookmarkBlocks names) and, when it ends
    // in that block, where it ends.
    struct BookmarkPlace {
        std::int32_t offset = 0;
        std::optional<std::int32_t> end;
    };
    std::map<std::string, BookmarkPlace, std::less<>> bookmarkPlaces;
    // The w:id of each bookmark started and not yet ended -> its name.
    std::unordered_map<std::string, std::string> openBookmarks;
    // Bookmarks that start between blocks: they mark the start of the next paragraph read, or
    // the end of the last one when their content ends first (endPendingBookmarks).
    std::vector<std::string> bookmarksBeforeParagraph;
    // UTF-16 lengths of the blocks a comment range may end in: kept only when the package has
    // comments (note blocks keep theirs always).
    std::map<std::string, std::int32_t, std::less<>> blockLengths;
    std::vector<core::Json> textBoxParagraphs;
    std::optional<FieldState> fieldState;
    bool evenAndOddHeaders = false;
    std::optional<std::string> pageColor;
    std::optional<core::Json> pageBorder;

    // Kept by the readers of sections, notes, comments and images.
    // A paragraph's w:sectPr opens a section only in the body of word/document.xml.
    bool readingBody = true;
    // The header and footer references the sections so far leave to the next.
    HeaderFooterInheritance inheritedHeaderFooters;
    std::map<std::string, const io::XmlNode*, std::less<>> footnoteNodes;
    std::map<std::string, const io::XmlNode*, std::less<>> endnoteNodes;
    std::int32_t footnoteCount = 0;
    std::int32_t endnoteCount = 0;
    std::map<std::string, std::int32_t, std::less<>> noteNumbers; // note key -> its number
    bool readingNote = false;
    // While a note's paragraphs are read: the note's block and where the paragraph being read
    // starts in it.
    struct NoteAnchor {
        std::string blockId;
        std::int32_t offset = 0;
    };
    std::optional<NoteAnchor> noteAnchor;
    std::vector<std::pair<std::string, CommentRecord>> comments;
    std::map<std::string, CommentExtension, std::less<>> commentExtensions;
    std::map<std::string, std::string, std::less<>> imageKeyByTarget;
    std::set<std::string, std::less<>> failedImageTargets;
    std::map<std::string, model::MediaBytes, std::less<>> mediaBytes;
    std::uint64_t imageBytesRead = 0;
};

// Appends to `key` everything readRunProperties reads of a w:rPr, so that two w:rPr read alike
// wherever their keys are equal (RunPropsMemo.cpp).
void appendRunPropsMarkup(std::string& key, const io::XmlNode& rPr);

// The entry: a .docx package's bytes and the document's name (empty gives "Documento1.docx").
core::Result<io::LoadedDocument> importDocx(std::string_view bytes, std::string_view name);

// Small helpers the readers share.
std::string valueOrEmpty(const std::string_view* value);
std::optional<std::string_view> attrView(const std::string_view* value);
bool isElement(const io::XmlNode& node, std::string_view namespaceUri, std::string_view localName);
bool isWordElement(const io::XmlNode& node, std::string_view localName);
// What a w:shd paints under the text: shadingFromWord of its w:val, w:color and w:fill. The one
// reader of shading for paragraphs, runs, cells, tables and flattened header cells.
std::optional<std::string> shadingOf(const io::XmlNode& shd);

} // namespace nolvar::docx
