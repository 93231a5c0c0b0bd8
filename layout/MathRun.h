// Math runs: the document's equation run built from its linear source, and the plain-text form
// of an equation (fractions with "/", scripts as Unicode superscript and subscript characters
// where every character has one, roots with "√"). The Word importer builds its equations here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/Json.h"
#include "layout/LinearMath.h"
#include "model/Inline.h"

namespace nolvar::layout {

// A Math run: `src` the source without surrounding spaces, `ast` its parse, `text` its plain
// text; every other field as in a default run. Never fails.
model::Inline makeMathRun(std::string_view source);

// The plain text of an AST node; unknown or missing nodes give an empty text.
std::u16string mathAstToText(const core::Json& node);
// The texts of the items joined by single spaces, every run of spaces made one, ends trimmed.
std::u16string mathItemsToText(const core::Json& items);
// Base and script of a "sup" (member "exp") or "sub" (member "sub") node.
std::u16string mathScriptToText(const core::Json& node, std::string_view member, bool superscript);
// Every code point in its superscript or subscript form; none when one has no such form.
std::optional<std::u16string> toUnicodeScript(std::u16string_view text, bool superscript);

bool hasMathSpace(std::u16string_view text);
std::u16string_view trimMathSpace(std::u16string_view text);

} // namespace nolvar::layout
