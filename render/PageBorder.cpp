// The document's page border: four lines of one CSS style, each `space` in from its page edge,
// drawn over the content. The sides overlap in the corners.
#include <algorithm>
#include <cmath>

#include "render/Borders.h"
#include "render/PageRenderer.h"
#include "render/Palette.h"

namespace nolvar::render::detail {

void PageRenderer::paintPageBorder()
{
    const core::Json& border = document.pageBorder;
    if (!border.isObject()) return;
    const core::Json& style = border["style"];
    const BorderKind kind = borderKindFromCss(style.isString() ? std::string_view(style.stringRef()) : std::string_view());
    if (kind == BorderKind::None) return;

    // A width that is missing, 0 or not finite is 1; a line never takes more than half the
    // page, whose rectangle would otherwise run to infinity.
    const core::Json& widthValue = border["width"];
    double width = widthValue.isNumber() && std::isfinite(widthValue.number) && widthValue.number != 0 ? widthValue.number : 1.0;
    width = std::min(std::max(width, 0.5), std::max(std::min(page.width, page.height), 1.0) / 2);
    const core::Json& spaceValue = border["space"];
    double space = spaceValue.isNumber() && spaceValue.number != 0 ? spaceValue.number : 24.0;
    space = std::max(space, 0.0);
    const juce::Colour colour = colorFromJsonOr(border["color"], juce::Colour(0xff000000u));

    const float w = static_cast<float>(width);
    const float s = static_cast<float>(space);
    const float innerW = static_cast<float>(page.width) - 2 * s;
    const float innerH = static_cast<float>(page.height) - 2 * s;
    if (!(innerW > 0) || !(innerH > 0)) return;
    drawBorderLine({s, s, innerW, w}, true, kind, colour);
    drawBorderLine({s, s + innerH - w, innerW, w}, true, kind, colour);
    drawBorderLine({s, s, w, innerH}, false, kind, colour);
    drawBorderLine({s + innerW - w, s, w, innerH}, false, kind, colour);
}

} // namespace nolvar::render::detail
