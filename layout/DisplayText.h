// The two text rules that the layout, the measurer and the painters share, so that what is
// measured is exactly what is drawn.
#pragma once

#include <string>
#include <string_view>

#include "model/Props.h"

namespace nolvar::layout {

// The text as it is measured and drawn: upper-cased when the format asks for all capitals.
// Small capitals are not applied here; shaping draws them.
std::u16string displayText(std::u16string_view text, const model::CharFormat& format);

// The em size in px: the size in points (11 when not a positive finite number) at 96/72 px per
// point, times 0.65 for sub- and superscripts, rounded to hundredths.
double fontPixelSize(const model::CharFormat& format);

} // namespace nolvar::layout
