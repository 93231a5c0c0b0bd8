// Border kinds and their drawing (see Borders.h).
#include <algorithm>
#include <cmath>

#include "render/Borders.h"
#include "render/Palette.h"

namespace nolvar::render::detail {

// Compares whole words. The unequal thin-thick pairs become Double and so are drawn as two equal
// strips, and an unlisted word falls through to Solid, so "none" would paint a full band if a
// caller let it through.
BorderKind borderKindFromWord(std::string_view style)
{
    if (style == "double" || style == "triple" || style == "thinThickSmallGap" || style == "thickThinSmallGap" ||
        style == "thinThickMediumGap" || style == "thickThinMediumGap")
        return BorderKind::Double;
    if (style == "dotted") return BorderKind::Dotted;
    if (style == "dashed" || style == "dashSmallGap" || style == "dotDash" || style == "dotDotDash" ||
        style == "dashDotStroked")
        return BorderKind::Dashed;
    return BorderKind::Solid;
}

BorderKind borderKindFromCss(std::string_view style)
{
    if (style.empty() || style == "none" || style == "hidden") return BorderKind::None;
    if (style == "double") return BorderKind::Double;
    if (style == "dotted") return BorderKind::Dotted;
    if (style == "dashed") return BorderKind::Dashed;
    // Both words share one drawing, so a ridge looks the same as a groove.
    if (style == "groove" || style == "ridge") return BorderKind::Groove;
    return BorderKind::Solid;
}

namespace {

// A strip `thickness` thick at the band's start edge.
juce::Rectangle<float> startStrip(const juce::Rectangle<float>& rect, bool horizontal, float thickness)
{
    // A negative thickness becomes an empty strip instead of a rectangle with negative size.
    thickness = std::max(thickness, 0.0f);
    if (horizontal) return {rect.getX(), rect.getY(), rect.getWidth(), thickness};
    return {rect.getX(), rect.getY(), thickness, rect.getHeight()};
}

// The strip from `offset` across the band to its far edge.
juce::Rectangle<float> farStrip(const juce::Rectangle<float>& rect, bool horizontal, float offset)
{
    if (horizontal) {
        const float top = rect.getY() + offset;
        // The size is measured back from the band's own far edge, so the strip ends exactly there;
        // an offset beyond the band gives size 0.
        return {rect.getX(), top, rect.getWidth(), std::max(rect.getBottom() - top, 0.0f)};
    }
    const float left = rect.getX() + offset;
    return {left, rect.getY(), std::max(rect.getRight() - left, 0.0f), rect.getHeight()};
}

} // namespace

void drawBorderLine(Canvas& canvas, const juce::Rectangle<float>& rect, bool horizontal, BorderKind kind,
                    juce::Colour colour)
{
    // Written as negated comparisons so that a NaN size is turned away too, which `<= 0` would let
    // through.
    if (!(rect.getWidth() > 0) || !(rect.getHeight() > 0) || kind == BorderKind::None) return;
    const float t = horizontal ? rect.getHeight() : rect.getWidth();
    switch (kind) {
    case BorderKind::Double: {
        // Two strips need a gap between them: at t = 2 the formula below gives s = 1, and the
        // strips would touch.
        if (t < 3) {
            canvas.fillRect(rect, colour);
            return;
        }
        // Whole-pixel strips with the remainder as the gap: t = 3 gives 1 + 1 + 1, t = 4 gives 1 +
        // 2 + 1, t = 5 gives 2 + 1 + 2.
        const float s = std::floor((t + 1) / 3);
        canvas.fillRect(startStrip(rect, horizontal, s), colour);
        canvas.fillRect(farStrip(rect, horizontal, t - s), colour);
        return;
    }
    case BorderKind::Dotted:
    case BorderKind::Dashed: {
        juce::Path centre;
        if (horizontal) {
            centre.startNewSubPath(rect.getX(), rect.getCentreY());
            centre.lineTo(rect.getRight(), rect.getCentreY());
        } else {
            centre.startNewSubPath(rect.getCentreX(), rect.getY());
            centre.lineTo(rect.getCentreX(), rect.getBottom());
        }
        // A dash as long as the line is thick makes square dots: t = 2 gives 2 on, 2 off when
        // dotted and 6 on, 6 off when dashed. Round caps stay off because they would add t / 2 to
        // both ends of each dot and close the gaps.
        const float dash = kind == BorderKind::Dotted ? t : 3 * t;
        canvas.strokePath(centre, t, colour, {dash, dash}, false);
        return;
    }
    case BorderKind::Groove:
        canvas.fillRect(startStrip(rect, horizontal, t / 2), colour);
        canvas.fillRect(farStrip(rect, horizontal, t / 2), colour.interpolatedWith(juce::Colours::white, 0.5f));
        return;
    case BorderKind::Solid: canvas.fillRect(rect, colour); return;
    case BorderKind::None: return;
    }
}

juce::Colour borderColour(const model::Border& border)
{
    if (border.color.empty() || border.color == "auto") return inkColour;
    return colorFromString(border.color, inkColour);
}

float cellBorderWidth(const model::Border& border)
{
    if (border.sz <= 0) return 0.75f;
    // An eighth of a point is 0.125 pt, and a point is 4/3 px at 96 px per inch. So sz = 12 gives
    // 2 px, while sz = 4 gives 0.67 px and is raised to 0.75.
    return std::max(static_cast<float>(border.sz * 0.125 * 4.0 / 3.0), 0.75f);
}

} // namespace nolvar::render::detail
