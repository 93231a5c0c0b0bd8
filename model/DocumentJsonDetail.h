// Small helpers that the "document.json" record readers and writers share beyond the record
// helpers: appending a member that is known to be new, and the optional-field readers.
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Json.h"
#include "core/JsonCursor.h"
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

// {"mode": "none"}: the protection of a document that gives none.
core::Json defaultProtection();

// The optional-field readers (core/LenientJson.h: finite numbers rounded half up).
using core::lenient::isFiniteNumber;
using core::lenient::optionalRoundedInt;
using core::lenient::optionalString;
using core::lenient::readRoundedInt;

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
