// Document: the in-memory form of one document and everything it owns. Records are plain
// values; the only shared parts are media bytes (immutable) and the style cache.
//
// Where the operations live: building and lookup in Build.cpp, text editing in Editing.cpp,
// style resolution in Styles.cpp, table spans in Tables.cpp, lists in Lists.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Json.h"
#include "core/Product.h"
#include "model/Block.h"
#include "model/Inline.h"
#include "model/ListRecords.h"
#include "model/Section.h"
#include "model/Style.h"

namespace nolvar::model {

struct StyleCache; // Styles.h

struct TrackingSettings {
    bool enabled = false;
    std::string author = "Autor";
    bool showMarks = true;
    core::Json extras;
};

struct Comment {
    std::string id;
    std::string author = "Autor";
    std::string initials;
    core::Json date;          // as given in the JSON
    std::string text;
    std::string blockId;
    int start = 0;            // positions of the anchoring block
    int end = 0;
    bool resolved = false;
    core::Json replies = core::Json::array();
    core::Json extras;
};

struct Bookmark {
    std::string name;
    std::string blockId;
    int offset = 0;
    core::Json extras;
};

// The bytes of one media file, shared by every owner and never changed. Empty when no bytes
// were found for the item.
using MediaBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

struct MediaItem {
    std::string file;  // path inside the package, under "media/"
    std::string mime;
    double w = 0;
    double h = 0;
    core::Json extras;
    MediaBytes bytes;
};

// A place in a paragraph: positions count one per UTF-16 unit of a text run and one for
// every other run.
struct Position {
    std::string blockId;
    int offset = 0;

    friend bool operator==(const Position&, const Position&) = default;
};

// A selection; the focus may lie before the anchor.
struct Range {
    Position anchor;
    Position focus;

    friend bool operator==(const Range&, const Range&) = default;
};

struct TextStats {
    int pages = 0;
    int words = 0;
    int charactersNoSpaces = 0;
    int charactersWithSpaces = 0;
    int paragraphs = 0;
    int lines = 0;
};

// A shared pointer to a cache that never travels with its owner: a copy or a move of the
// owner starts without one, and assigning over an owner releases the cache it held.
template <typename T>
class CacheSlot : public std::shared_ptr<T> {
public:
    CacheSlot() noexcept = default;
    CacheSlot(std::shared_ptr<T> p) noexcept : std::shared_ptr<T>(std::move(p)) {}
    CacheSlot(const CacheSlot&) noexcept : std::shared_ptr<T>() {}
    CacheSlot(CacheSlot&&) noexcept : std::shared_ptr<T>() {}
    CacheSlot& operator=(const CacheSlot&) noexcept { this->reset(); return *this; }
    CacheSlot& operator=(CacheSlot&&) noexcept { this->reset(); return *this; }
    CacheSlot& operator=(std::shared_ptr<T> p) noexcept {
        std::shared_ptr<T>::operator=(std::move(p));
        return *this;
    }
};

// Block lookups by id take a std::string_view without building a string.
struct BlockIdHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

using BlockIndex = std::unordered_map<std::string, int, BlockIdHash, std::equal_to<>>;

class Document {
public:
    Document();
    Document(const Document&) = default;
    Document(Document&&) noexcept = default;
    Document& operator=(const Document&) = default;
    Document& operator=(Document&&) noexcept = default;
    ~Document() = default;

    // The 25 members of "document.json", in the order they are written.
    int version = 1;
    std::string app = std::string(core::appId);
    std::string locale = "es-ES";
    std::string name = std::string(core::defaultDocumentName);
    std::string createdAt;  // ISO-8601 UTC with milliseconds
    std::string modifiedAt;
    core::Json theme;
    std::vector<Style> styles;
    std::vector<ListDefinition> numbering;
    std::vector<Section> sections;
    // Every block in document order: body, table cells, headers and footers, notes ("body").
    std::vector<Block> blocks;
    core::Json footnotes;     // kept unchanged; an empty array in a new document
    std::vector<Comment> comments;
    core::Json trackChanges;  // kept unchanged; an empty array in a new document
    std::map<std::string, MediaItem> media; // keyed by media name, ordered by bytes
    std::vector<Bookmark> bookmarks;
    core::Json pageColor;
    core::Json watermark;
    core::Json pageBorder;
    TrackingSettings tracking;
    core::Json protection;    // {"mode": "none"} in a new document
    core::Json ink;           // {} in a new document
    core::Json mailMerge;
    std::vector<std::string> dictionary;
    core::Json activeView;    // {"view": "print", "zoom": 1, "page": 1} in a new document
    // Other top-level members of "document.json"; {} in a new document.
    core::Json extras;

    // Never written. The style cache compares stylesRevision, the address of `styles`' storage
    // and the style count; code that edits a style in place raises stylesRevision.
    std::uint64_t stylesRevision = 0;
    mutable CacheSlot<StyleCache> styleCache;
    // Id -> index into `blocks`; may be stale, every lookup checks it (Build.cpp).
    BlockIndex blockIndex;
    // The largest N of the ids "bN" seen so far; only grows.
    int nextBlockNumber = 0;

    // Building and lookup (Build.cpp).
    static Document createBlank(std::string name);
    Block* findBlock(std::string_view id);
    int indexOfBlock(std::string_view id);
    const Style* findStyle(std::string_view id) const;
    const ListDefinition* findList(std::string_view id) const;
    std::string newBlockId();
    void touch();
    void reindex();

    // Text editing (Editing.cpp). None of them calls touch().
    Position insertText(const Position& at, std::u16string_view text, const core::Json* props);
    std::vector<Block> deleteRange(const Range& range);
    // deleteRange without the copy of what it removes: an edit that does not keep it should
    // not pay for copying the runs it cuts, which may be long.
    void eraseRange(const Range& range);
    std::vector<std::string> formatRange(const Range& range, const core::Json& patch);
    std::vector<Block> copyRange(const Range& range);
    core::Json attributesAt(const Position& at);
    std::optional<Range> normalizeRange(const Range& range);
    Position clampPosition(const Position& at);

    // Block regions (Regions.cpp). replaceBlocks erases up to `count` blocks from `first`
    // (clamped) and inserts `replacement` there. editRegion gives (first index, count) of the
    // blocks a range covers, starting at the table block when the range starts in a cell, so
    // that an edit inside a table can reach its table; rangeBlockSpan is the same without the
    // table rule.
    void replaceBlocks(int first, int count, std::vector<Block> replacement);
    std::pair<int, int> editRegion(const Range& range);
    std::pair<int, int> rangeBlockSpan(const Range& range);

    // Style resolution (Styles.cpp): the cache for the current style list, replaced when stale.
    const StyleCache& ensureStyleCache() const;

    // Tables (Tables.cpp): (index of the table block, one past its last cell paragraph), or
    // (-1, -1) when there is no such block.
    std::pair<int, int> tableBlockSpan(std::string_view tableId);

    // Lists (Lists.cpp).
    ListDefinition* ensureList(std::string_view listId);
    std::pair<int, int> levelIndent(std::string_view listId, int level) const;
};

} // namespace nolvar::model
