// The text rules that the layout, the measurer and the painters share, so that what is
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

// The px added after every glyph: the effect's "spacing" when the effect is an object and it is a
// finite number, else 0.
double effectLetterSpacing(const model::CharFormat& format);
inline double letterSpacing(const model::CharFormat& format)
{
    return format.effect.isObject() ? effectLetterSpacing(format) : 0.0;
}

} // namespace nolvar::layout
