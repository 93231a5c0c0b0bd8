// Paragraph layout: one paragraph block becomes measured lines at a given width. Every
// paragraph goes through layoutParagraph: body paragraphs (through the measure cache, with the
// section's hyphenation setting), table cells, headers, footers and notes (never hyphenated).
//
// Words wrap at item boundaries (the runs' words and space chunks), spaces hang at the line's
// end, a word that does not fit may break at a soft hyphen or, hyphenated, a Spanish syllable;
// an over-long word breaks there on every line where the head and its hyphen fit, and between
// characters only elsewhere (never inside a surrogate pair); lines align and justify, take
// their height from their fragments and the line rule, and carry borders and shading, a drop
// cap and a list label.
// x values are from the left edge of the paragraph's area, y values from its top.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layout/Measurer.h"
#include "layout/Page.h"
#include "layout/Resolver.h"
#include "model/Block.h"
#include "model/Props.h"

namespace nolvar::layout {

struct ParagraphLayout {
    std::vector<LayoutLine> lines; // never empty
    // The lines' heights, raised to the tallest "square" floating image.
    double height = 0.0;
};

ParagraphLayout layoutParagraph(const model::Block& block, double width, Measurer& measurer, Resolver& resolver,
                                bool hyphenate);
// The paragraph's lines from position `from` on, continuing after `linesBefore` lines laid out
// at another width (a column of another width): no first-line indent, list label, drop cap or
// floating image; y from the continuation's top.
ParagraphLayout layoutParagraphFrom(const model::Block& block, double width, Measurer& measurer, Resolver& resolver,
                                    bool hyphenate, int from, int linesBefore);

// Borders and shading of a paragraph, with the border extents the first and last lines add.
struct ParagraphDecoration {
    double decorationX = 0.0;
    double decorationWidth = 0.0; // at least 1
    std::string shading;
    model::BorderSet borders;
    std::array<double, 4> borderWidths{}; // top, left, bottom, right; a present border is >= 0.75
    bool firstLine = false;
    bool lastLine = false;
    double topExtent = 0.0;    // top width + top space
    double bottomExtent = 0.0; // bottom space + bottom width
};

// Absent when the paragraph has neither shading nor a border.
std::optional<ParagraphDecoration> paragraphDecoration(const model::ParaFormat& para, double leftIndent,
                                                       double rightIndent, double width);

// The number of leading units of the text to keep before a hyphen so that they fit in
// `available`: the longest head ending after one of its soft hyphens or, with `syllables`, at a
// syllable break of its first word; 0 when none fits. A `context` is the text's (WordContext.h):
// the kept units are measured with its side before them.
int hyphenateToFit(std::u16string_view text, const model::CharFormat& format, double available, Measurer& measurer,
                   bool syllables, const TextContext* context = nullptr);

// The width of the text; over 1024 units it is measured in 256-unit pieces (a piece never ends
// before a low surrogate) and measuring stops, with `truncated` set, once the sum passes `limit`.
// A `context` is the text's: the first piece takes its side before, the last its side after.
double measureTextLimited(std::u16string_view text, const model::CharFormat& format, double limit,
                          Measurer& measurer, bool& truncated, const TextContext* context = nullptr);

// Neighbouring text fragments of one run with touching positions and no justification become
// one fragment.
std::vector<LineFragment> mergeTextFragments(std::vector<LineFragment> fragments);
// The same in the list itself.
void mergeTextFragmentsInPlace(std::vector<LineFragment>& fragments);

// "page" or "margin" when the value is exactly that word, else "".
std::string relativeToValue(const std::optional<std::string>& value);

} // namespace nolvar::layout
