// Word, character and paragraph counts of a document, made on the model alone.
#pragma once

#include "model/Document.h"

namespace nolvar::model {

// White space that separates words: U+0009..U+000D, U+0020, U+1680, U+2000..U+200A, U+2028,
// U+2029, U+205F, U+3000.
bool isSpaceUnit(char16_t unit) noexcept;

// Counts words, both character counts and paragraphs; pages and lines stay 0. Header and
// footer paragraphs count only when asked for.
TextStats computeTextStats(const Document& doc, bool includeHeadersFooters);

} // namespace nolvar::model
