// Equations: the laid-out box of an equation fragment, its texts then its rules, in the
// colour of the equation's format, over its highlight.
#include <cmath>

#include "render/PageRenderer.h"
#include "render/Palette.h"

namespace nolvar::render::detail {

// Box coordinates are relative to the fragment's left edge and the line's baseline, so each text
// and rule is shifted by (ox, by) and a negative y lies above the baseline. The highlight has to
// be filled first or it would cover the ink.
void PageRenderer::paintMath(const layout::LineFragment& fragment, const layout::LayoutLine& line)
{
    // A fragment without a box draws nothing, not even its highlight.
    if (!fragment.box) return;
    const layout::MathBox& box = *fragment.box;
    const float ox = static_cast<float>(fragment.x) + contentLeft;
    const float by = static_cast<float>(line.baseline + line.y);
    const model::CharFormat& format = fragment.format;
    const juce::Colour colour =
        !format.color.empty() && format.color != "auto" ? colorFromString(format.color, inkColour) : inkColour;

    // The band starts at the unrounded ascent above the baseline; only its width and height are
    // rounded up, so a box 40.2 px wide gets 41 px.
    if (!format.highlight.empty() && format.highlight != "none")
        canvas.fillRect({ox, by - static_cast<float>(fragment.ascent), static_cast<float>(std::ceil(box.width)),
                         static_cast<float>(std::ceil(fragment.ascent + fragment.descent))},
                        colorFromString(format.highlight, juce::Colours::transparentBlack));

    for (const layout::MathText& text : box.texts) {
        fonts::FontSpec spec;
        spec.family = measurer.resolveFamily(text.family.empty() ? "Cambria Math" : text.family);
        spec.sizePx = text.fontSize > 0 ? text.fontSize : 14.67;
        spec.bold = text.bold;
        spec.italic = text.italic;
        const auto shaped = measurer.shapeWithSpec(text.text, spec);
        const float x = static_cast<float>(text.x) + ox;
        const float y = static_cast<float>(text.y) + by;
        // Text that is not stretched, within rounding error, needs no transform and skips the save
        // and restore.
        if (std::fabs(text.scaleY - 1) < 1e-6) {
            canvas.drawGlyphs(*shaped, x, y, colour, true);
            continue;
        }
        // Stretched fences and signs grow about their baseline.
        canvas.save();
        // With (x, y) as the fixed point, the glyphs can still be drawn at x, y: at scaleY = 2 ink
        // 10 px above the baseline moves to 20 px above it, and widths stay the same. The restore
        // keeps the stretch from reaching the next text.
        canvas.concatTransform(juce::AffineTransform::scale(1.0f, static_cast<float>(text.scaleY), x, y));
        canvas.drawGlyphs(*shaped, x, y, colour, true);
        canvas.restore();
    }
    for (const layout::MathRule& rule : box.rules)
        canvas.fillRect({static_cast<float>(rule.x) + ox, static_cast<float>(rule.y) + by, static_cast<float>(rule.width),
                         static_cast<float>(rule.height)},
                        colour);
}

} // namespace nolvar::render::detail
