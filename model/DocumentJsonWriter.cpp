// The text of "document.json" written straight from the records: each top-level member and
// each body block becomes a small tree that is written and dropped at once, so that writing
// never holds a tree of the whole document beside its records and its text.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/JsonStream.h"
#include "core/JsonTextWriter.h"
#include "model/DocumentJson.h"
#include "model/DocumentJsonDetail.h"
#include "model/RecordBytes.h"
#include "model/Styles.h"

namespace nolvar::model {

using core::Json;

namespace {

// The text written so far, handed to the sink in pieces of about kPiece bytes when there is
// one; without a sink it grows into the whole text. It counts every byte it is given.
class Output {
public:
    Output(std::string& text, const DocumentTextSink* sink) : text_(text), sink_(sink) {}

    void flushIfFull() {
        if (sink_ && text_.size() >= kPiece) flush();
    }
    void flush() {
        if (!sink_ || text_.empty()) return;
        (*sink_)(text_);
        handedOn_ += text_.size();
        text_.clear();
    }
    std::uint64_t bytes() const { return handedOn_ + text_.size(); }

private:
    static constexpr std::size_t kPiece = std::size_t{1} << 20;
    std::string& text_;
    const DocumentTextSink* sink_;
    std::uint64_t handedOn_ = 0;
};

// A container's values as the parser charges them, added as they are written.
class ContainerCost {
public:
    explicit ContainerCost(std::uint64_t slotBytes) : slotBytes_(slotBytes) {}

    void add(const core::ParsedValueCost& value, std::uint64_t keyBytes = 0) {
        ++count_;
        cost_.bytes += keyBytes + value.bytes;
        elementsAt(value);
    }
    std::uint64_t count() const { return count_; }
    core::ParsedValueCost cost() const {
        core::ParsedValueCost out = cost_;
        if (count_) out.bytes += count_ * slotBytes_ + 16;
        return out;
    }

private:
    // Reading a value keeps the container's values before it and its own slot in use.
    void elementsAt(const core::ParsedValueCost& value) {
        const bool array = slotBytes_ == sizeof(Json);
        cost_.elements = std::max(cost_.elements, (array ? count_ : 0) + value.elements);
        cost_.members = std::max(cost_.members, (array ? 0 : count_) + value.members);
    }

    std::uint64_t slotBytes_;
    std::uint64_t count_ = 0;
    core::ParsedValueCost cost_;
};

// A text the parser keeps on the heap: a key or string past the inline length.
std::uint64_t parsedTextBytes(std::string_view text) { return text.size() > 15 ? text.size() + 17 : 0; }

// The document text a body block's text path reads into the room its UTF-8 length gives it.
std::uint64_t documentTextBytes(const Json& text) {
    const std::uint64_t room = text.isString() ? text.string.size() : 0;
    return room > 15 / sizeof(char16_t) ? (room + 1) * sizeof(char16_t) + 16 : 0;
}

// Whether detail::readBlockText takes the block as the writer writes it (its tag first and
// not a table's, its runs all text runs whose tag comes first, few members of its own), or
// leaves it to be read through its tree.
bool readStraightFromText(const Json& block) {
    constexpr std::size_t kMostExtras = 16;
    const auto isTag = [](const Json& value, std::string_view tag) {
        return !value.members.empty() && value.members.front().key == "t" && value.members.front().value.isString() &&
               (tag.empty() || value.members.front().value.string == tag);
    };
    if (!isTag(block, {}) || detail::blockKindFromTag(block.members.front().value.string) == BlockKind::Table)
        return false;
    std::size_t extras = 0;
    for (std::size_t i = 1; i < block.members.size(); ++i) {
        const Json::Member& m = block.members[i];
        if (m.key == "t") return false;
        if (m.key == "runs" && m.value.isArray()) {
            for (const Json& run : m.value.elements) {
                if (!isTag(run, "text")) return false;
                std::size_t own = 0;
                for (std::size_t r = 1; r < run.members.size(); ++r) {
                    const std::string& key = run.members[r].key;
                    if (key == "t") return false;
                    if (key != "text" && key != "char" && ++own > kMostExtras) return false;
                }
            }
        } else if (m.key != "id" && m.key != "sec" && m.key != "style" && m.key != "para" && m.key != "runs" &&
                   m.key != "cell" && m.key != "hf" && m.key != "fn" && ++extras > kMostExtras) {
            return false;
        }
    }
    return true;
}

// What detail::readBlockText charges while it reads the block straight into its record (it
// gives that back before it charges the record), and what the values it parses on the way
// keep of the parser's stacks: the document texts, each in the room its UTF-8 length gives
// it, the values it reads as trees, the scratch run list's growth from empty and the block's
// own run list.
core::ParsedValueCost blockTextReading(const Json& block) {
    core::ParsedValueCost cost;
    const auto parsed = [&cost](const Json& value) {
        const core::ParsedValueCost inner = core::parsedValueCost(value);
        cost.bytes += inner.bytes;
        cost.elements = std::max(cost.elements, inner.elements);
        cost.members = std::max(cost.members, inner.members);
    };
    std::uint64_t runs = 0;
    for (const Json::Member& m : block.members) {
        if (m.key == "t" || ((m.key == "id" || m.key == "sec" || m.key == "style") && m.value.isString())) continue;
        if (m.key != "runs" || !m.value.isArray()) {
            parsed(m.value);
            continue;
        }
        for (const Json& run : m.value.elements) {
            ++runs;
            for (const Json::Member& r : run.members) {
                if (r.key == "t") continue;
                if (r.key == "text" && r.value.isString())
                    cost.bytes += documentTextBytes(r.value);
                else
                    parsed(r.value);
            }
        }
    }
    for (std::uint64_t room = 0; room < runs; room = std::max<std::uint64_t>(2 * room, 1))
        cost.bytes += std::max<std::uint64_t>(2 * room, 1) * sizeof(Inline) + 16;
    if (runs) cost.bytes += runs * sizeof(Inline) + 16;
    return cost;
}

// What detail::parseDocumentJson will charge at its highest to read back the text being
// written, counted from the values as they are written: the text, held throughout; each
// top-level member's values, charged as they are parsed and again as the records copy them
// out of the tree; the parser's stacks; the body's records (blockReadBytes, in lists of 256)
// with the most one block takes while it is read.
class ReadingCost {
public:
    // Each top-level member in the order written; the body's blocks follow its key.
    void member(std::string_view key, const core::ParsedValueCost& value) {
        top_.add(value, parsedTextBytes(key));
        outside_.elements = std::max(outside_.elements, top_.cost().elements);
        outside_.members = std::max(outside_.members, top_.cost().members);
    }
    void bodyKey() {
        member("body", {});
        bodyMembers_ = top_.count();
    }
    void block(const Block& record, const Json& json) {
        constexpr std::uint64_t kChunk = 256;
        const std::uint64_t chunk = blocks_ % kChunk == 0 ? kChunk * sizeof(Block) : 0;
        // Straight from its text, what that reading charges; through its tree, the tree twice
        // before the record replaces it.
        core::ParsedValueCost reading;
        std::uint64_t passing = 0;
        if (readStraightFromText(json)) {
            reading = blockTextReading(json);
            passing = reading.bytes;
        } else {
            reading = core::parsedValueCost(json);
            passing = std::max(2 * reading.bytes, reading.bytes + chunk);
        }
        inside_.elements = std::max(inside_.elements, reading.elements);
        inside_.members = std::max(inside_.members, bodyMembers_ + reading.members);
        highestPassing_ = std::max(highestPassing_, body_ + passing);
        body_ += chunk + blockReadBytes(record);
        ++blocks_;
    }
    std::uint64_t total(std::uint64_t textBytes) const {
        const std::uint64_t values = top_.cost().bytes;
        // The stacks grown outside the body are charged again with the values; what the body
        // grows them by, once.
        const std::uint64_t outside = core::parseWorkspaceBytes(outside_.elements, outside_.members);
        const std::uint64_t all = core::parseWorkspaceBytes(std::max(outside_.elements, inside_.elements),
                                                            std::max(outside_.members, inside_.members));
        const std::uint64_t read = textBytes + 2 * values + outside + all + body_;
        return std::max(read, textBytes + values + all + highestPassing_);
    }

private:
    ContainerCost top_{sizeof(Json::Member)};
    core::ParsedValueCost outside_;
    core::ParsedValueCost inside_;
    std::uint64_t bodyMembers_ = 0;
    std::uint64_t body_ = 0;
    std::uint64_t blocks_ = 0;
    std::uint64_t highestPassing_ = 0;
};

template <typename Record, typename ToJson>
void writeRecords(core::JsonTextWriter& out, Output& pieces, ReadingCost& reading, std::string_view key,
                  const std::vector<Record>& records, ToJson toJson) {
    ContainerCost cost(sizeof(Json));
    out.key(key);
    out.beginArray();
    for (const Record& record : records) {
        const Json value = toJson(record);
        out.element();
        out.value(value);
        cost.add(core::parsedValueCost(value));
        pieces.flushIfFull();
    }
    out.end();
    reading.member(key, cost.cost());
}

void writeBody(core::JsonTextWriter& out, Output& pieces, ReadingCost& reading, const std::vector<Block>& blocks) {
    out.key("body");
    reading.bodyKey();
    out.beginArray();
    for (const Block& block : blocks) {
        const Json value = blockToJson(block);
        out.element();
        out.value(value);
        reading.block(block, value);
        pieces.flushIfFull();
    }
    out.end();
}

void writeMember(core::JsonTextWriter& out, ReadingCost& reading, std::string_view key, const Json& value) {
    out.member(key, value);
    reading.member(key, core::parsedValueCost(value));
}

// The value itself when it is of the wanted kind, else the fallback; nothing is copied.
void writeObjectOr(core::JsonTextWriter& out, ReadingCost& reading, std::string_view key, const Json& value,
                   const Json& fallback) {
    writeMember(out, reading, key, value.isObject() ? value : fallback);
}

void writeArrayOrEmpty(core::JsonTextWriter& out, ReadingCost& reading, std::string_view key, const Json& value) {
    if (value.isArray())
        writeMember(out, reading, key, value);
    else
        writeMember(out, reading, key, Json::array());
}

std::uint64_t writeDocument(const Document& doc, bool pretty, std::string& text, const DocumentTextSink* sink) {
    Output pieces(text, sink);
    ReadingCost reading;
    core::JsonTextWriter out(text, pretty ? 2 : -1);
    out.beginObject();
    writeMember(out, reading, "version", Json(doc.version));
    writeMember(out, reading, "app", Json(doc.app));
    writeMember(out, reading, "locale", Json(doc.locale));
    writeMember(out, reading, "name", Json(doc.name));
    writeMember(out, reading, "createdAt", Json(doc.createdAt));
    writeMember(out, reading, "modifiedAt", Json(doc.modifiedAt));
    writeObjectOr(out, reading, "theme", doc.theme, doc.theme.isObject() ? Json() : makeDefaultTheme());
    writeRecords(out, pieces, reading, "styles", doc.styles, styleToJson);
    writeRecords(out, pieces, reading, "numbering", doc.numbering, listToJson);
    writeRecords(out, pieces, reading, "sections", doc.sections, sectionToJson);
    writeBody(out, pieces, reading, doc.blocks);
    writeArrayOrEmpty(out, reading, "footnotes", doc.footnotes);
    writeRecords(out, pieces, reading, "comments", doc.comments, commentToJson);
    writeArrayOrEmpty(out, reading, "trackChanges", doc.trackChanges);
    out.key("media");
    out.beginObject();
    ContainerCost media(sizeof(Json::Member));
    for (const auto& [name, item] : doc.media) {
        const Json value = mediaToJson(item);
        out.member(name, value);
        media.add(core::parsedValueCost(value), parsedTextBytes(name));
    }
    out.end();
    reading.member("media", media.cost());
    writeRecords(out, pieces, reading, "bookmarks", doc.bookmarks, bookmarkToJson);
    writeMember(out, reading, "pageColor", doc.pageColor);
    writeMember(out, reading, "watermark", doc.watermark);
    writeMember(out, reading, "pageBorder", doc.pageBorder);
    writeMember(out, reading, "tracking", trackingToJson(doc.tracking));
    writeObjectOr(out, reading, "protection", doc.protection, detail::defaultProtection());
    writeObjectOr(out, reading, "ink", doc.ink, Json::emptyObject());
    writeMember(out, reading, "mailMerge", doc.mailMerge);
    out.key("dictionary");
    out.beginArray();
    ContainerCost dictionary(sizeof(Json));
    for (const std::string& word : doc.dictionary) {
        out.element();
        core::appendJsonString(text, word);
        dictionary.add({parsedTextBytes(word), 0, 0});
    }
    out.end();
    reading.member("dictionary", dictionary.cost());
    writeObjectOr(out, reading, "activeView", doc.activeView, Json::emptyObject());

    // Members the model does not hold follow, each key once, never one of the model's own.
    std::unordered_set<std::string_view> written(std::begin(documentKeys), std::end(documentKeys));
    for (const Json::Member& m : doc.extras.objectRef()) {
        if (m.key == "_warnings" || !written.insert(m.key).second) continue;
        writeMember(out, reading, m.key, m.value);
    }
    out.end();
    const std::uint64_t textBytes = pieces.bytes();
    pieces.flush();
    return reading.total(textBytes);
}

} // namespace

std::string serializeDocument(const Document& doc, bool pretty) {
    std::string text;
    writeDocument(doc, pretty, text, nullptr);
    return text;
}

std::uint64_t writeDocumentJson(const Document& doc, bool pretty, const DocumentTextSink& sink) {
    std::string piece;
    return writeDocument(doc, pretty, piece, &sink);
}

std::uint64_t documentReadingBytes(const Document& doc, bool pretty) {
    return writeDocumentJson(doc, pretty, [](std::string_view) {});
}

} // namespace nolvar::model
