// Props: paragraph and character properties are open-ended Json objects on blocks, runs and
// styles. This header holds the generic operations on them, their conversion into the typed
// CharFormat and ParaFormat that layout and painting consume, and the lenient readers that
// the "document.json" readers share. Nothing here fails: wrong types fall back to defaults.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Json.h"
#include "core/LenientJson.h"

namespace nolvar::model {

// One border line.
struct Border {
    std::string style = "single"; // line style word
    int sz = 0;                   // eighths of a point
    int space = 0;                // points
    std::string color = "auto";   // "auto" or a colour text, not parsed here

    friend bool operator==(const Border&, const Border&) = default;
};

// Four optional border lines, absent meaning no border on that side.
struct BorderSet {
    std::optional<Border> top;
    std::optional<Border> left;
    std::optional<Border> bottom;
    std::optional<Border> right;

    friend bool operator==(const BorderSet&, const BorderSet&) = default;
};

struct TabStop {
    int pos = 0;                // twips; always > 0 in a ParaFormat
    std::string type = "left";  // alignment word
    std::string leader;         // empty for no leader

    friend bool operator==(const TabStop&, const TabStop&) = default;
};

// A paragraph's list membership.
struct NumberingRef {
    std::string listId;
    int level = 0; // 0..8

    friend bool operator==(const NumberingRef&, const NumberingRef&) = default;
};

struct DropCap {
    std::string mode = "in-text"; // "in-text" or "in-margin"
    int lines = 3;                // 2..10

    friend bool operator==(const DropCap&, const DropCap&) = default;
};

// A resolved character format; the measurer and the painters take it as the text style.
struct CharFormat {
    std::string font = "Aptos";
    double size = 11.0;          // points
    bool bold = false;
    bool italic = false;
    std::string underline = "none"; // "single" for a plain underline
    bool strike = false;
    bool sub = false;
    bool sup = false;
    std::string color = "auto";
    std::string highlight;       // empty for none
    bool allCaps = false;
    bool smallCaps = false;
    double spacing = 0;          // twips between characters
    std::string link;
    std::string linkTip;
    bool inserted = false;
    bool deleted = false;
    std::string changeAuthor;
    core::Json effect;           // text effect object, or null

    friend bool operator==(const CharFormat&, const CharFormat&) = default;
};

// A resolved paragraph format.
struct ParaFormat {
    std::string align = "left";
    int line = 276;              // 240ths of a line when lineRule is "auto", else twips
    std::string lineRule = "auto";
    int before = 0;              // twips
    int after = 160;
    int left = 0;
    int right = 0;
    int first = 0;               // negative for a hanging indent
    std::vector<TabStop> tabs;   // sorted by pos
    bool keepNext = false;
    bool keepLines = false;
    bool widowControl = true;
    bool pageBreakBefore = false;
    bool contextualSpacing = false;
    std::optional<NumberingRef> numbering;
    BorderSet borders;
    std::string shading;
    std::optional<DropCap> dropCap;
    std::optional<int> outlineLvl;

    friend bool operator==(const ParaFormat&, const ParaFormat&) = default;
};

// --- Generic props operations -------------------------------------------------------------

// A deep copy of the value when it is an object, else {}.
core::Json objectOrEmpty(const core::Json& value);
// The base with the patch applied: a null member removes the key, any other is set in place.
core::Json applyPropsPatch(const core::Json& base, const core::Json& patch);
// Every member of `over` is set on `target` (null values included); a non-object target
// becomes {} first.
void mergeProps(core::Json& target, const core::Json& over);
// True unless the value is an object with at least one member.
bool propsEmpty(const core::Json& props);
// Deep equality in which every empty props value is alike.
bool propsEqual(const core::Json& a, const core::Json& b);
core::Json defaultCharProps();
core::Json defaultParaProps();

// --- Typed formats -------------------------------------------------------------------------

CharFormat runPropsFromJson(const core::Json& props);
ParaFormat paraPropsFromJson(const core::Json& props);
std::optional<Border> borderFromJson(const core::Json& value);

// --- Lenient readers (core/LenientJson.h: the "document.json" rule) -----------------------

using core::lenient::isTruthy;
using core::lenient::nonEmptyStringOr;
using core::lenient::roundedIntOr;
using core::lenient::saturateToInt;

} // namespace nolvar::model
