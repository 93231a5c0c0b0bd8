// Lists and numbering: the two built-in lists every document may use without defining them,
// the preset library, a paragraph's list reference (its own or its style's), number formats,
// level indents, and the labels of all list paragraphs of a document in one pass.
//
// The records (ListDefinition, ListLevel) are in ListRecords.h; ListDefinition::levelAt,
// Document::ensureList and Document::levelIndent are defined in Lists.cpp. Nothing here fails:
// an unknown list gives no label, a level past the defined ones uses the last one, and a
// malformed "numbering" value means no list.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/Document.h"
#include "model/ListRecords.h"
#include "model/Props.h" // NumberingRef

namespace nolvar::model {

// The label of one list paragraph.
struct ListMarker {
    std::u16string text;
    std::string font; // empty when the level names none
    bool bullet = false;

    friend bool operator==(const ListMarker&, const ListMarker&) = default;
};

struct ListPreset {
    std::string category; // "bullet", "number" or "multilevel"
    ListDefinition definition;
};

// The paragraph's own "numbering" when its props have the member (whatever its value), else
// its style's.
std::optional<NumberingRef> numberingFor(const Document& doc, const Block& block);
// Block id -> label, for every labelled paragraph. Counters run on through the whole document;
// a shallower level resets the deeper ones.
std::unordered_map<std::string, ListMarker> formatListLabel(const Document& doc);
// The counter (below 1 counts as 1) in a format: "lowerLetter", "upperLetter", "lowerRoman",
// "upperRoman", "ordinal"; any other name gives decimal digits.
std::u16string formatListNumber(int counter, std::string_view format);

const std::vector<ListDefinition>& builtinLists();
const ListDefinition* findBuiltinList(std::string_view id);
// The eighteen presets, in library order.
const std::vector<ListPreset>& listPresets();

// Rounded down and limited to 0..8; NaN and the infinities give 0.
int clampListLevel(double level);

ListDefinition makeListDefinition(std::string id, std::string name, std::string type, std::u16string sample,
                                  std::vector<ListLevel> levels);
// Nine bullet levels cycling through the characters and the fonts (an empty font: none).
std::vector<ListLevel> makeBulletLevels(const std::vector<std::u16string>& chars,
                                        const std::vector<std::string>& fonts);
// Nine numbered levels cycling through the formats, each followed by the separator.
std::vector<ListLevel> makeNumberedLevels(const std::vector<std::string>& formats, const std::u16string& sep);
// Nine decimal levels whose labels show every shallower counter: "%1.", "%1.%2.", ...
std::vector<ListLevel> makeLegalLevels(const std::u16string& sep);

} // namespace nolvar::model
