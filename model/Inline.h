// Inline: one run of a paragraph. A run is a plain value; what its kind means for positions
// (a text run holds one position per UTF-16 unit, every other run one) is in Build.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/Json.h"
#include "model/BoxedJson.h"
#include "model/BoxedOptional.h"

namespace nolvar::model {

enum class InlineKind : std::int32_t {
    Text = 0,    // "text"
    Tab = 1,     // "tab"
    Break = 2,   // "break"
    Field = 3,   // "field"
    Image = 4,   // "image"
    Math = 5,    // "math"
    Unknown = 6, // a missing or other tag; the run's members survive in `extras`
};

struct Inline {
    InlineKind kind = InlineKind::Text;
    std::string t = "text";        // the tag as read
    std::u16string text;           // text of a Text run, result of a Field, alternative text of Math
    // Character props (the JSON member "char"): an object with members, or null. A run never
    // holds an empty object.
    BoxedJson charProps;
    std::string breakType = "line"; // "line", "page" or "column"
    std::string fieldCode;
    std::string rid;                // media name of an Image (a key of Document::media)
    int w = 0;                      // image display size, twips
    int h = 0;
    // Only images hold these: absent, each costs a pointer.
    BoxedOptional<std::u16string> alt;
    BoxedOptional<std::string> wrap;
    BoxedOptional<std::string> align;
    BoxedOptional<std::string> relH;
    BoxedOptional<std::string> relV;
    BoxedOptional<std::string> alignV;
    int dx = 0;
    int dy = 0;
    std::string src;                // linear math notation
    BoxedJson ast;                  // math syntax tree
    BoxedJson extras;

    friend bool operator==(const Inline&, const Inline&) = default;
};

} // namespace nolvar::model
