// The document's watermark: a picture or a bold text, centred on the page, by default rotated
// 35 degrees so that it rises from left to right, painted under everything but the page colour.
#include <algorithm>
#include <cmath>

#include "core/Unicode.h"
#include "render/PageRenderer.h"
#include "render/Palette.h"

namespace nolvar::render::detail {

namespace {

// A missing or null opacity is the default 0.4; any other value that is not a number (a
// string, say) is fully opaque.
float watermarkOpacity(const core::Json& value)
{
    if (value.isNull()) return 0.4f;
    if (!value.isNumber() || std::isnan(value.number)) return 1.0f;
    return static_cast<float>(std::clamp(value.number, 0.0, 1.0));
}

const std::string& stringMember(const core::Json& object, std::string_view key)
{
    static const std::string empty;
    const core::Json& value = object[key];
    return value.isString() ? value.stringRef() : empty;
}

} // namespace

void PageRenderer::paintWatermark()
{
    const core::Json& mark = document.watermark;
    if (!mark.isObject()) return;
    const std::string& text = stringMember(mark, "text");
    const std::string& rid = stringMember(mark, "rid");
    if (text.empty() && rid.empty()) return;

    const float opacity = watermarkOpacity(mark["opacity"]);
    const bool diagonal = !(mark["diagonal"].isBool() && !mark["diagonal"].boolValue);
    const float cx = static_cast<float>(page.width * 0.5);
    const float cy = static_cast<float>(page.height * 0.5);

    canvas.save();
    if (diagonal) canvas.concatTransform(juce::AffineTransform::rotation(-0.61086524f, cx, cy));
    if (!rid.empty()) {
        // A picture that cannot be found leaves no watermark: the text is not a fallback.
        const juce::Image* image = imageResolver ? imageResolver(rid) : nullptr;
        if (image && image->isValid()) {
            const float iw = static_cast<float>(image->getWidth());
            const float ih = static_cast<float>(image->getHeight());
            const float s = std::min({1.0f, static_cast<float>(page.width) * 0.7f / iw, static_cast<float>(page.height) * 0.7f / ih});
            canvas.drawImage(*image, {cx - s * iw / 2, cy - s * ih / 2, s * iw, s * ih}, opacity, findMedia(rid));
        }
    } else {
        const std::string& font = stringMember(mark, "font");
        fonts::FontSpec spec;
        spec.family = measurer.resolveFamily(font.empty() ? "Aptos" : font);
        // A size that is not a finite positive number takes the default, as a missing one does.
        const core::Json& size = mark["size"];
        const bool ownSize = size.isNumber() && size.number > 0 && std::isfinite(size.number);
        spec.sizePx = ownSize ? size.number : std::round(page.width * 0.125);
        spec.bold = true;
        const auto shaped = measurer.shapeWithSpec(core::utf8ToUtf16(text), spec);
        const layout::FontMetrics metrics = measurer.specMetrics(spec);
        const juce::Colour base = colorFromJsonOr(mark["color"], watermarkColour);
        const juce::Colour colour = base.withAlpha(alphaByte(base.getFloatAlpha() * opacity));
        canvas.drawGlyphs(*shaped, cx - static_cast<float>(shaped->width * 0.5),
                          cy + static_cast<float>((metrics.ascent - metrics.descent) * 0.5), colour, true);
    }
    canvas.restore();
}

} // namespace nolvar::render::detail
