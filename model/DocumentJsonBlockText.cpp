// The common body block read straight from its text: no tree is made for what the records
// hold (the tag, ids, texts, the runs), only for the values they keep as Json. Whatever this
// reader does not take exactly as blockFromJson would, it declines, and the block is read
// through its tree instead; so the two readers must agree on every record they both make.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "core/Unicode.h"
#include "model/DocumentJson.h"
#include "model/DocumentJsonDetail.h"

namespace nolvar::model::detail {

namespace {

using core::Json;
using core::JsonCursor;

// Unmodelled members are set by key as they come; past this many the object is read through
// its tree, whose parser finds repeated keys by hashing.
constexpr std::size_t kMaxTextExtras = 16;

// What a heap block costs beyond its bytes, as the record counting charges it.
constexpr std::uint64_t kAllocationOverhead = 16;

template <typename Char>
std::uint64_t heapTextBytes(const std::basic_string<Char>& text) {
    constexpr std::size_t kInline = 15 / sizeof(Char);
    return text.capacity() > kInline ? (text.capacity() + 1) * sizeof(Char) + kAllocationOverhead : 0;
}

// A member that the record keeps unmodelled: a repeated key keeps its first place and takes
// the later value, as the parser's tree has it.
bool keepExtra(Json& extras, const std::string& key, Json&& value) {
    for (Json::Member& m : extras.members) {
        if (m.key == key) {
            m.value = std::move(value);
            return true;
        }
    }
    if (extras.members.size() == kMaxTextExtras) return false;
    extras.members.emplace_back(std::string(key), std::move(value));
    return true;
}

// A string member read into `out`, or any other value read and dropped (out cleared); what
// stringOr(value, "") gives.
bool readStringOrEmpty(JsonCursor& cursor, std::string& out) {
    if (cursor.peek() == '"') return cursor.readString(out);
    Json value;
    out.clear();
    return cursor.readValue(value, 1);
}

// A run whose first member is "t": "text": the text straight to UTF-16, "char" kept as a Json
// when it is an object.
bool readTextRun(JsonCursor& cursor, Inline& run, core::JsonStream& budget, std::string& key) {
    if (!cursor.consume('{') || !cursor.readKey(key) || key != "t" || cursor.peek() != '"') return false;
    if (!cursor.readString(key) || key != "text") return false;
    run.t = "text";
    run.kind = InlineKind::Text;
    Json extras = Json::emptyObject();
    while (cursor.consume(',')) {
        if (!cursor.readKey(key)) return false;
        if (key == "text") {
            if (cursor.peek() == '"') {
                if (!cursor.readStringUtf16(run.text)) return false;
            } else {
                Json value;
                if (!cursor.readValue(value, 3)) return false;
                run.text.clear();
            }
            if (!budget.charge(heapTextBytes(run.text))) return false;
        } else if (key == "char") {
            Json value;
            if (!cursor.readValue(value, 3)) return false;
            run.charProps = value.isObject() ? std::move(value) : Json();
        } else if (key == "t") {
            return false;
        } else {
            Json value;
            if (!cursor.readValue(value, 3) || !keepExtra(extras, key, std::move(value))) return false;
        }
    }
    if (!cursor.consume('}')) return false;
    run.extras = std::move(extras);
    return true;
}

// The "runs" array when every element is a run whose first member is "t": "text". Anything
// else declines the whole block: a run read through its own tree here would cost a record per
// element before the block's tree reader refused the same array for its size.
bool readRuns(JsonCursor& cursor, std::vector<Inline>& runs, core::JsonStream& budget, std::string& key) {
    runs.clear();
    if (!cursor.consume('[')) return false;
    if (cursor.consume(']')) return true;
    do {
        // The scratch list's growth: the new room, while the old is still held.
        if (runs.size() == runs.capacity() &&
            !budget.charge(std::max<std::size_t>(2 * runs.capacity(), 1) * sizeof(Inline) + kAllocationOverhead))
            return false;
        if (!readTextRun(cursor, runs.emplace_back(), budget, key)) return false;
    } while (cursor.consume(','));
    return cursor.consume(']');
}

// A reference member ("cell", "hf", "fn"): the record when the value is an object, else none.
template <typename Ref, typename Reader>
bool readRef(JsonCursor& cursor, BoxedOptional<Ref>& out, Reader read) {
    Json value;
    if (!cursor.readValue(value, 1)) return false;
    if (value.isObject())
        out = read(value);
    else
        out = std::nullopt;
    return true;
}

} // namespace

bool readBlockText(JsonCursor& cursor, Block& block, core::JsonStream& budget, BlockTextScratch& scratch) {
    std::string& key = scratch.key;
    if (!cursor.consume('{') || !cursor.readKey(key) || key != "t" || cursor.peek() != '"') return false;
    if (!cursor.readString(block.t)) return false;
    block.kind = blockKindFromTag(block.t);
    // A table's rows and cells are read through its tree.
    if (block.kind == BlockKind::Table) return false;

    Json extras = Json::emptyObject();
    bool hasRuns = false;
    while (cursor.consume(',')) {
        if (!cursor.readKey(key)) return false;
        if (key == "id") {
            if (cursor.peek() == '"') {
                if (!cursor.readString(block.id)) return false;
            } else {
                Json value;
                if (!cursor.readValue(value, 1)) return false;
                block.id = blockIdFromJson(value);
            }
        } else if (key == "sec") {
            if (!readStringOrEmpty(cursor, block.sec)) return false;
        } else if (key == "style") {
            if (cursor.peek() == '"') {
                if (!cursor.readString(block.style.emplace())) return false;
            } else {
                Json value;
                if (!cursor.readValue(value, 1)) return false;
                block.style.reset();
            }
        } else if (key == "para") {
            Json value;
            if (!cursor.readValue(value, 1)) return false;
            block.para = value.isObject() ? std::move(value) : Json();
        } else if (key == "runs") {
            hasRuns = true;
            if (cursor.peek() == '[') {
                if (!readRuns(cursor, scratch.runs, budget, key)) return false;
            } else {
                Json value;
                if (!cursor.readValue(value, 1)) return false;
                scratch.runs.clear();
            }
        } else if (key == "cell") {
            if (!readRef(cursor, block.cell, cellRefFromJson)) return false;
        } else if (key == "hf") {
            if (!readRef(cursor, block.hf, headerFooterRefFromJson)) return false;
        } else if (key == "fn") {
            if (!readRef(cursor, block.fn, noteRefFromJson)) return false;
        } else if (key == "t") {
            return false;
        } else {
            Json value;
            if (!cursor.readValue(value, 1) || !keepExtra(extras, key, std::move(value))) return false;
        }
    }
    if (!cursor.consume('}')) return false;

    block.hasRuns = hasRuns;
    if (hasRuns && !scratch.runs.empty()) {
        if (!budget.charge(scratch.runs.size() * sizeof(Inline) + kAllocationOverhead)) return false;
        block.runs.reserve(scratch.runs.size());
        for (Inline& run : scratch.runs) block.runs.push_back(std::move(run));
        scratch.runs.clear();
    }
    block.extras = std::move(extras);
    return true;
}

} // namespace nolvar::model::detail
