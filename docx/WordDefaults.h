// The defaults both Word paths complete a "document.json" value with, and the normaliser that
// makes sure the value has every top-level key, a "Normal" paragraph style, a section and a
// body paragraph. Every call builds fresh values; nothing is cached.
#pragma once

#include "core/Json.h"

#include <string_view>

namespace nolvar::docx {

// Fills only absent keys (a member holding null stays null), then repairs "styles", "sections",
// "body", "numbering", "media" and "comments" when they have the wrong kind; a missing "Normal"
// paragraph style, section or body paragraph is added. Dates that are absent get the current
// moment; present ones are kept. Normalising twice gives what normalising once gave.
core::Json normalizeDocumentJson(core::Json doc);

// The "Normal" paragraph style: Aptos 11 pt, 276 line, 160 after.
core::Json defaultNormalStyleJson();
// An A4 portrait section with one-inch margins, margins, distances and columns inside "page".
core::Json defaultSectionJson(std::string_view id);
// The same value as model::makeDefaultTheme().
core::Json defaultThemeJson();
// The same value as model::emptyHeaderFooterRefs(): {"default", "first", "even"} all null.
core::Json emptyHeaderFooterSlots();

// Adds the member only when the object has no member with that key, whatever its value.
void setIfMissing(core::Json& object, std::string_view key, core::Json value);

} // namespace nolvar::docx
