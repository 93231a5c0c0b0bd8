// Ruled lines: the kinds of border line, the two vocabularies that name them (Word words for
// paragraph and table borders, CSS words for the page border), and the one routine that turns
// a border rectangle and a kind into canvas calls.
//
// A border rectangle is the whole band the line covers; its thickness is its height for a
// horizontal line and its width for a vertical one. Its "start edge" is the top edge of a
// horizontal band and the left edge of a vertical one.
#pragma once

#include <string_view>

#include <juce_graphics/juce_graphics.h>

#include "model/Props.h"
#include "render/Canvas.h"

namespace nolvar::render::detail {

enum class BorderKind { Solid = 0, Double = 1, Dotted = 2, Dashed = 3, Groove = 4, None = 5 };

// Word border words, case-sensitive; "" counts as "single". Never Groove or None: callers drop
// "none" borders before asking.
BorderKind borderKindFromWord(std::string_view style);
// CSS border-style words, case-sensitive: "none", "hidden" and "" are None; unknown words Solid.
BorderKind borderKindFromCss(std::string_view style);

// Solid: the band. Double: two strips of floor((t + 1) / 3) at both edges (one solid band
// under 3 px). Dotted and Dashed: the centre line stroked t wide with dashes {t, t} or
// {3t, 3t}. Groove: the start half in the colour, the far half lightened halfway to white.
// Nothing for an empty band or None.
void drawBorderLine(Canvas& canvas, const juce::Rectangle<float>& rect, bool horizontal, BorderKind kind,
                    juce::Colour colour);

// A paragraph or cell border's colour: its own unless empty or "auto", then ink.
juce::Colour borderColour(const model::Border& border);
// A table cell border's drawn width in px: sz eighths of a point, at least 0.75.
float cellBorderWidth(const model::Border& border);

} // namespace nolvar::render::detail
