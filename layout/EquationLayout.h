// Equation layout: a linear math source in a character format becomes a MathBox, the
// equation's extent around its baseline with a flat list of positioned texts and rules that
// the painters draw. Boxes are shared and never change; one process-wide cache (its own lock,
// at most 500 entries, emptied whole when full) keeps them by source, family, size, weight and
// measurer, so italics, colour and the like of a later caller do not change the box it gets.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "layout/Measurer.h"
#include "model/Props.h"

namespace nolvar::layout {

// One piece of text. y is the baseline; a piece with scaleY != 1 is drawn stretched vertically
// with its top (y - scaleY * glyphAscent) kept in place.
struct MathText {
    std::u16string text; // never empty
    double x = 0.0;
    double y = 0.0;
    double fontSize = 0.0; // px
    double scaleY = 1.0;
    double glyphAscent = 0.0;
    bool italic = false;
    bool bold = false;
    std::string family; // never empty
};

// A filled rectangle: fraction bars and root lines. y is the top edge.
struct MathRule {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// Positions are relative to the box's left edge and baseline, y growing downwards; the box
// spans y = -ascent to y = +descent.
struct MathBox {
    double width = 0.0;
    double ascent = 0.0;
    double descent = 0.0;
    std::vector<MathText> texts;
    std::vector<MathRule> rules;
};

inline constexpr std::size_t kEquationCacheCap = 500;

// Never empty, for any source. Reads the format's font, size and bold.
std::shared_ptr<const MathBox> layoutEquation(std::string_view source, const model::CharFormat& format,
                                              Measurer& measurer);

// The font size in px of math text: the size in points (11 unless positive and finite) x 4/3.
double mathFontPx(const model::CharFormat& format);
// The operators that take limits above and below: ∑ ∏ ⋂ ⋃ (not ∫).
bool isBigOperator(std::u16string_view text);

// Entries in the process-wide cache now (for tests and diagnostics).
std::size_t equationCacheSize();

} // namespace nolvar::layout
