// Small helpers that the "document.json" record readers and writers share beyond the record
// helpers: appending a member that is known to be new, and the optional-field readers.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Json.h"
#include "core/JsonCursor.h"
#include "core/JsonMemberIndex.h"
#include "core/JsonStream.h"
#include "core/Result.h"
#include "model/Block.h"
#include "model/Document.h"
#include "model/Props.h"

namespace nolvar::model::detail {

// Appends without searching: writers set their own keys once each, in a fixed order.
inline core::Json& append(core::Json& object, std::string_view key, core::Json value) {
    core::Json::Object& members = object.objectMut();
    members.emplace_back(std::string(key), std::move(value));
    return members.back().value;
}

// A consumed record's members in one pass: the first member of each key in `known` goes to
// `take` with the key's index and the value to move from (a later one of the same key is
// skipped, as a lookup by key finds the first); any other member moves into `extras`, made an
// object, as collectExtras copies it: a repeated key keeps its first place and its last
// value. A value that is not an object has no members and gives an empty object.
template <typename Take>
void takeMembersInto(core::Json& record, std::span<const std::string_view> known, core::Json& extras, Take&& take) {
    const std::size_t n = known.size(); // at most 32: one bit each
    // A record just made holds a null here: making it the empty object spares a value built,
    // moved in and destroyed.
    if (extras.isNull() && extras.members.empty())
        extras.type = core::Json::Type::Object;
    else
        extras = core::Json::emptyObject();
    if (!record.isObject()) return;
    std::uint32_t seen = 0;
    core::JsonMemberIndex extrasIndex;
    for (core::Json::Member& m : record.members) {
        const std::string_view key = m.key;
        std::size_t k = 0;
        while (k < n && known[k] != key) ++k;
        if (k < n) {
            if (seen & (1u << k)) continue;
            seen |= 1u << k;
            take(k, m.value);
            continue;
        }
        extrasIndex.set(extras.members, std::move(m.key), std::move(m.value));
    }
}

// The same, the other members gathered into the object returned.
template <typename Take>
core::Json takeMembers(core::Json& record, std::span<const std::string_view> known, Take&& take) {
    core::Json extras;
    takeMembersInto(record, known, extras, std::forward<Take>(take));
    return extras;
}

// {"mode": "none"}: the protection of a document that gives none.
core::Json defaultProtection();

// The optional-field readers (core/LenientJson.h: finite numbers rounded half up).
using core::lenient::isFiniteNumber;
using core::lenient::optionalRoundedInt;
using core::lenient::optionalString;
using core::lenient::readRoundedInt;

// takeBlockFromJson into `block`, a default record (one just placed in the body).
void takeBlock(core::Json&& json, Block& block);
// takeInlineFromJson into `run`, a default record (one just placed in its block's list).
void takeInline(core::Json&& json, Inline& run);

// A block's kind from its "t"; its "id" from a string or a number, else empty.
BlockKind blockKindFromTag(std::string_view t);
std::string blockIdFromJson(const core::Json& value);

// What a body block read straight from its text reuses from one block to the next.
struct BlockTextScratch {
    std::string key;
    std::vector<Inline> runs;

    // Drops the room that an unusually long paragraph left, so that it is not held (and
    // uncounted) while the rest of the document is read.
    void trim() {
        constexpr std::size_t kKeptRuns = 1024;
        if (runs.capacity() > kKeptRuns) std::vector<Inline>().swap(runs);
    }
};

// The common body block read straight from its text (DocumentJsonBlockText.cpp): an object
// whose first member is "t" with a string other than "table", and whose runs, if any, are all
// objects whose first member is "t": "text". The record is
// the one blockFromJson gives for the object. The texts and runs are charged to `budget` as
// they are read. False when the block is not of that shape, is not valid JSON or goes past
// the budget: the cursor is then anywhere inside the block, and the caller rewinds it.
bool readBlockText(core::JsonCursor& cursor, Block& block, core::JsonStream& budget, BlockTextScratch& scratch);

// How parseDocumentJson reads the body blocks: straight from the text where it can, or always
// through a tree per block. Both give the same records and errors; the second is there so
// that tests can show it.
enum class BodyReading { FromText, FromTrees };
struct BodyReadingCounts {
    std::size_t blocksFromText = 0;
    std::size_t blocksFromTrees = 0;
    std::uint64_t peakBytes = 0; // the most the reading held against its budget at once
};
core::Result<Document> parseDocumentJson(std::string_view text, BodyReading reading,
                                         BodyReadingCounts* counts = nullptr);

inline core::Json numberArray(const std::vector<int>& values) {
    core::Json out = core::Json::array();
    out.elements.reserve(values.size());
    for (int v : values) out.elements.emplace_back(v);
    return out;
}

} // namespace nolvar::model::detail
