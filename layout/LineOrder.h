// The order of a line's pieces when its paragraph holds right-to-left text. A finished line
// comes in logical order, its fragments placed edge to edge from the left; its text fragments
// are cut where the embedding level changes and the pieces are placed again in visual order
// (rule L2 of the bidirectional algorithm over the paragraph's levels), each tab-delimited stretch
// of the line within the room it already had: a tab ends a directional run and keeps its stop.
// A tab takes the paragraph's level, so where that level is right to left a line with tabs is
// first mirrored within its span (stretches and tabs alike): its stops are measured from the
// right indent, as far from it as they would stand from the left one, and the stretches run from
// the right.
// Whitespace at the line's end takes the paragraph's level; where that level is right to left it
// hangs past the line's left edge, as it hangs past the right edge of a left-to-right line, so
// aligned and justified lines stay flush at both edges.
//
// A paragraph without any right-to-left character is never touched, and neither is a line whose
// levels are all even.
#pragma once

#include <vector>

#include "layout/Measurer.h"
#include "layout/Page.h"
#include "model/Block.h"

namespace nolvar::layout {

// The positions of a paragraph as one text (text runs as they are, tabs as U+0009, line breaks
// as U+2028, every other run U+FFFC), the text whose levels the measurer resolves.
std::u16string paragraphText(const model::Block& block);

// Where the hyphen of a line ending in a hyphenation break stands: `x` its left edge, `width`
// the room it takes.
struct HyphenSlot {
    double x = 0.0;
    double width = 0.0;
};

// Where a line may stand: from the left indent to the right one, in the fragments' coordinates.
struct LineSpan {
    double left = 0.0;
    double right = 0.0;
};

// Reorders one line over the paragraph's levels (indexed by paragraph position); the widths of
// pieces cut from a fragment come from the measurer and add up to the fragment's width. With a
// `hyphen` (standing after the line's last fragment, in logical order) the hyphen goes with the
// word it ends, taking its room beside it, and `hyphen` tells where it is then drawn: a word
// broken at the end of a right-to-left line may stand anywhere in it.
void orderLine(std::vector<LineFragment>& line, const TextLevels& levels, Measurer& measurer, const LineSpan& span,
               HyphenSlot* hyphen = nullptr);

// Per paragraph: resolves its levels once, when the first line is finished, and only when it
// holds a right-to-left character.
class LineOrder {
public:
    void apply(std::vector<LineFragment>& line, const model::Block& block, Measurer& measurer, const LineSpan& span,
               HyphenSlot* hyphen = nullptr);

private:
    enum class State { Unknown, LeftToRight, Bidirectional };
    State state_ = State::Unknown;
    TextLevels levels_;
};

} // namespace nolvar::layout
