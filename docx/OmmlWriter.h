// Office Math (OMML) text of a math AST, for the Word export. Every element is written with the
// prefix "m", which the enclosing part must bind to the Office Math namespace.
//
// Node kinds read ("t"): "seq" and "group" ("items"), "frac" ("num", "den"), "sqrt" ("arg"),
// "sup" ("base", "exp"), "sub" ("base", "sub"), and the text kinds "num", "sym", "op" and "func"
// ("text"; "func" is written upright). A member missing or of the wrong kind counts as empty,
// and an unknown node writes nothing. Big operators (∑ ∏ ⋂ ⋃ ∫ as "sym" nodes) with scripts
// become m:nary, "lim" with a subscript m:limLow.
#pragma once

#include "core/Json.h"

#include <string>
#include <string_view>

namespace nolvar::docx {

// "<m:oMath>…</m:oMath>", or "" when the AST is not an object or writes nothing.
std::string writeOmml(const core::Json& ast);

std::string mathNodeToOmml(const core::Json& node);
// The object elements of an "items" array, in order; anything else writes nothing.
std::string mathNodesToOmml(const core::Json& items);
// Writes a scripted big operator or "lim" into `out` and returns true; false (nothing written)
// for every other "sup" or "sub" node.
bool mathOperatorToOmml(const core::Json& node, std::string& out);
// One m:r, upright when asked; "" when the cleaned text is empty.
std::string writeMathRun(std::string_view text, bool upright);
// cleanMathText, valid UTF-8, without U+FFFE and U+FFFF, and escaped for content or attributes.
std::string escapeMathText(std::string_view text);

} // namespace nolvar::docx
