#include "layout/DisplayText.h"

#include <cmath>

#include "core/Unicode.h"

namespace nolvar::layout {

std::u16string displayText(std::u16string_view text, const model::CharFormat& format)
{
    if (format.allCaps) return core::toUpperText(text);
    return std::u16string(text);
}

double fontPixelSize(const model::CharFormat& format)
{
    // A size that is not a positive finite number would give an invisible or unbounded font.
    const double points = (std::isfinite(format.size) && format.size > 0) ? format.size : 11.0;
    double px = points * 96.0 / 72.0;
    if (format.sub || format.sup) px *= 0.65;
    return std::floor(px * 100.0 + 0.5) / 100.0;
}

double effectLetterSpacing(const model::CharFormat& format)
{
    const double x = format.effect["spacing"].asNumber(0.0);
    return std::isfinite(x) ? x : 0.0;
}

} // namespace nolvar::layout
