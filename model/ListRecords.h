// The list definition records that a document's "numbering" holds. Labels, presets and the
// list lookups are the list operations' (Lists.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Json.h"

namespace nolvar::model {

// Every field is optional: a level read from {} has all of them absent.
struct ListLevel {
    std::optional<std::string> fmt;         // "decimal", "lowerLetter", ..., "bullet"
    std::optional<std::u16string> bulletChar; // the JSON member "char"
    std::optional<std::string> font;
    std::optional<std::u16string> sep;      // text after the label when there is no lvlText
    std::optional<std::u16string> lvlText;  // "%1".."%9" stand for the level counters
    std::optional<int> ind;                 // twips
    std::optional<int> hanging;             // twips
    core::Json extras;
};

struct ListDefinition {
    std::string id;
    std::string type = "decimal";
    std::optional<std::string> name;
    std::optional<std::u16string> sample;
    std::vector<ListLevel> levels;
    core::Json extras;

    // Null without levels; otherwise the level at the index limited to the defined ones.
    // Defined with the list operations (Lists.cpp).
    const ListLevel* levelAt(int index) const;
};

} // namespace nolvar::model
