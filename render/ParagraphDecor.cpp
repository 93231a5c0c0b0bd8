// Paragraph shading and borders, one slice per line: each line of a decorated paragraph paints
// its part of the box, so the side borders are continuous pieces and the top and bottom borders
// come with the paragraph's first and last lines.
#include "render/Borders.h"
#include "render/PageRenderer.h"
#include "render/Palette.h"

namespace nolvar::render::detail {

void PageRenderer::drawBorderLine(const juce::Rectangle<float>& rect, bool horizontal, BorderKind kind, juce::Colour colour)
{
    detail::drawBorderLine(canvas, rect, horizontal, kind, colour);
}

void PageRenderer::paintParagraphDecor(const layout::LayoutLine& line)
{
    if (!line.decoration) return;
    const layout::LineDecoration& decor = *line.decoration;
    const juce::Rectangle<float> box{static_cast<float>(decor.decorationX) + contentLeft, static_cast<float>(line.y),
                                     static_cast<float>(decor.decorationWidth), static_cast<float>(line.height)};
    if (!decor.shading.empty() && decor.shading != "auto") canvas.fillRect(box, colorFromString(decor.shading, inkColour));

    const auto side = [&](const std::optional<model::Border>& border, double width, auto rectOf, bool horizontal) {
        const float w = static_cast<float>(width);
        if (!border || !(w > 0)) return;
        drawBorderLine(rectOf(w), horizontal, borderKindFromWord(border->style), borderColour(*border));
    };
    const model::BorderSet& b = decor.borders;
    const auto& widths = decor.borderWidths; // top, left, bottom, right
    side(b.left, widths[1], [&](float w) { return juce::Rectangle<float>{box.getX(), box.getY(), w, box.getHeight()}; },
         false);
    side(b.right, widths[3],
         [&](float w) { return juce::Rectangle<float>{box.getX() + box.getWidth() - w, box.getY(), w, box.getHeight()}; },
         false);
    if (decor.firstLine)
        side(b.top, widths[0], [&](float w) { return juce::Rectangle<float>{box.getX(), box.getY(), box.getWidth(), w}; },
             true);
    if (decor.lastLine)
        side(b.bottom, widths[2],
             [&](float w) { return juce::Rectangle<float>{box.getX(), box.getY() + box.getHeight() - w, box.getWidth(), w}; },
             true);
}

} // namespace nolvar::render::detail
