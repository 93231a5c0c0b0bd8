// Diagram shapes (boxes with wrapped text, trapezoids, arrows, bars) and the soft shadow that
// boxes and text runs share: an offscreen mask, blurred, drawn back as an image so raster and
// PDF output show the same shadow.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/Unicode.h"
#include "render/PageRenderer.h"
#include "render/Palette.h"

namespace nolvar::render::detail {

namespace {

// Cuts `cur` by characters while it is wider than maxWidth, emitting each cut; the rest stays
// in `cur`. Each line is the longest prefix that fits (one unit when none does), never ending
// inside a surrogate pair. One shaping of the rest gives every glyph's right edge; each cut is
// then confirmed by shaping just that line, stepping back while it does not fit, so a long
// word costs about one shaping per line instead of one per prefix.
void breakLongText(std::u16string& cur, const fonts::FontSpec& spec, double maxWidth, std::vector<std::u16string>& lines,
                   fonts::JuceMeasurer& measurer)
{
    const auto width = [&](std::u16string_view s) { return measurer.shapeWithSpec(s, spec)->width; };
    while (cur.size() >= 2) {
        // Nearly every line fits: the caller has just measured it through the cache, whose
        // shaping also carries the glyphs' edges a cut is found by.
        const auto shaped = measurer.shapeWithSpec(cur, spec);
        if (!(shaped->width > maxWidth)) return;
        // Glyph i stands for code point i when the counts agree; otherwise only one line is
        // cut from this shaping.
        std::vector<std::size_t> unitOf; // code point index -> unit offset
        for (std::size_t u = 0; u < cur.size(); u += (u + 1 < cur.size() && core::isLowSurrogate(cur[u + 1])) ? 2 : 1)
            unitOf.push_back(u);
        unitOf.push_back(cur.size());
        const bool mapped = shaped->glyphs.size() + 1 == unitOf.size();
        std::size_t u = 0, g = 0;
        bool stop = false;
        while (cur.size() - u >= 2) {
            const double x0 = g < shaped->glyphs.size() ? shaped->glyphs[g].getLeft() : shaped->width;
            if (mapped && !(shaped->width - x0 > maxWidth)) break; // the rest seems to fit: measure it whole
            std::size_t fit = g;
            while (mapped && fit < shaped->glyphs.size() && shaped->glyphs[fit].getRight() - x0 <= maxWidth) ++fit;
            const std::size_t rest = cur.size() - u;
            std::size_t k = mapped ? unitOf[fit] - u : rest - 1;
            k = std::clamp<std::size_t>(k, 2, rest - 1);
            const std::u16string_view tail = std::u16string_view(cur).substr(u);
            while (k > 2 && width(tail.substr(0, k)) > maxWidth) --k;
            if (k == 2 && width(tail.substr(0, 2)) > maxWidth) k = 1;
            if (core::isLowSurrogate(tail[k])) --k;
            if (k == 0) {
                stop = true;
                break;
            }
            lines.emplace_back(tail.substr(0, k));
            u += k;
            if (!mapped) break;
            while (g < unitOf.size() - 1 && unitOf[g] < u) ++g;
            if (unitOf[g] != u) break; // cut inside a glyph's units: reshape
        }
        cur.erase(0, u);
        if (stop) return;
    }
}

// What a blurred shadow's pixels depend on: the mask's size and scale, the blur, the colour,
// and the outline relative to the mask's corner. Coordinates go in steps of 1/1024 px, so boxes
// of one size anywhere on any page share one key; what float rounding could still tell apart
// at different places lies far below what a device pixel shows.
std::string shadowKey(const juce::Path& shifted, double ax, double ay, int width, int height, double scale,
                      float sigma, juce::Colour colour)
{
    std::string key;
    const auto put = [&key](auto value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
    put(width);
    put(height);
    put(scale);
    put(sigma);
    put(colour.getARGB());
    put(shifted.isUsingNonZeroWinding());
    const auto step = [&](float v, double origin) { put(static_cast<std::int64_t>(std::llround((v - origin) * 1024.0))); };
    juce::Path::Iterator it(shifted);
    while (it.next()) {
        put(static_cast<char>(it.elementType));
        switch (it.elementType) {
        case juce::Path::Iterator::cubicTo:
            step(it.x3, ax);
            step(it.y3, ay);
            [[fallthrough]];
        case juce::Path::Iterator::quadraticTo:
            step(it.x2, ax);
            step(it.y2, ay);
            [[fallthrough]];
        case juce::Path::Iterator::startNewSubPath:
        case juce::Path::Iterator::lineTo:
            step(it.x1, ax);
            step(it.y1, ay);
            break;
        case juce::Path::Iterator::closePath: break;
        }
    }
    return key;
}

// How far a shape's ink may reach past its box: the shadow (offset 1, blur margin 4) and an
// arrow of up to 18 px turned about the centre of a narrower box.
constexpr float kDiagramInkMargin = 24.0f;

} // namespace

void PageRenderer::paintDiagram(const layout::PlacedDiagram& diagram)
{
    if (!diagram.shapes) return;
    const float ox = static_cast<float>(diagram.x) + contentLeft;
    const float oy = static_cast<float>(diagram.y);
    const std::size_t drawn = std::min(diagram.shapes->size(), kMaxDiagramShapesDrawn);
    // A diagram taller than its page runs past the page's edge; what lies beyond it is never
    // seen, yet a PDF page would carry (and compress) every such shape.
    const juce::Rectangle<float> pageArea{0.0f, 0.0f, static_cast<float>(page.width), static_cast<float>(page.height)};
    for (std::size_t i = 0; i < drawn; ++i) {
        const layout::DiagramShape& shape = (*diagram.shapes)[i];
        const juce::Rectangle<float> rect{static_cast<float>(shape.x) + ox, static_cast<float>(shape.y) + oy,
                                          static_cast<float>(shape.width), static_cast<float>(shape.height)};
        if (!pageArea.isEmpty() && !rect.expanded(kDiagramInkMargin).intersects(pageArea)) continue;
        switch (shape.kind) {
        case layout::kDiagramBox: paintShape(shape, rect); break;
        case layout::kDiagramArrow: {
            const float t = std::min(rect.getHeight(), 18.0f);
            juce::Path arrow;
            arrow.addRoundedRectangle(-0.42f * t, -0.08f * t, 0.5f * t, 0.16f * t, 0.08f * t);
            arrow.addTriangle(0.02f * t, -0.3f * t, 0.44f * t, 0, 0.02f * t, 0.3f * t);
            const double degrees = std::round(shape.angle);
            arrow.applyTransform(juce::AffineTransform::rotation(static_cast<float>(degrees * juce::MathConstants<double>::pi / 180.0))
                                     .translated(rect.getCentreX(), rect.getCentreY()));
            canvas.fillPath(arrow, ruleColour);
            break;
        }
        case layout::kDiagramConnector: canvas.fillRect(rect, ruleColour); break;
        default: break;
        }
    }
}

void PageRenderer::paintShape(const layout::DiagramShape& shape, const juce::Rectangle<float>& rect)
{
    juce::Path outline;
    const float x = rect.getX(), y = rect.getY(), w = rect.getWidth(), h = rect.getHeight();
    if (shape.topRatio < 0.999) {
        const float r = static_cast<float>(shape.topRatio);
        outline.startNewSubPath(x + (1 - r) * w / 2, y);
        outline.lineTo(x + (1 + r) * w / 2, y);
        outline.lineTo(x + w, y + h);
        outline.lineTo(x, y + h);
        outline.closeSubPath();
    } else {
        const float corner = static_cast<float>(std::max(shape.cornerRadius, 0.0));
        outline.addRoundedRectangle(x, y, w, h, corner, corner);
        paintShadow(outline, 0, 1, 2, juce::Colour(0x2e000000u));
    }
    canvas.fillPath(outline, juce::Colour(static_cast<juce::uint32>(shape.fill)));
    if (shape.text.empty()) return;

    const BoxFont& font = boxFont(shape.fontSize > 0 ? shape.fontSize : 12.0);
    const fonts::FontSpec& spec = font.spec;
    const layout::FontMetrics& metrics = font.metrics;
    const double lh = spec.sizePx * 1.2;
    const double room = std::max(static_cast<double>(w) - 16, 1.0);
    const LabelWraps::Lines& lines = labelWraps.linesOf(shape.text, spec, room, [&] {
        std::vector<std::u16string> texts = wrapShapeText(shape.text, spec, room);
        LabelWraps::Lines made;
        made.reserve(texts.size());
        for (std::u16string& text : texts) {
            auto shaped = measurer.shapeWithSpec(text, spec);
            made.push_back({std::move(text), std::move(shaped)});
        }
        return made;
    });
    double lineTop = y + (h - static_cast<double>(lines.size()) * lh) * 0.5;
    canvas.save();
    canvas.clipPath(outline);
    for (const LabelLine& line : lines) {
        const fonts::ShapedText* shaped = line.shaped.get();
        const double baseline = lineTop + (lh - (metrics.ascent + metrics.descent)) * 0.5 + metrics.ascent;
        canvas.drawGlyphs(*shaped, static_cast<float>(x + (w - shaped->width) * 0.5), static_cast<float>(baseline),
                          juce::Colour(static_cast<juce::uint32>(shape.textColor)), true);
        lineTop += lh;
    }
    canvas.restore();
}

const PageRenderer::BoxFont& PageRenderer::boxFont(double sizePx)
{
    if (boxFont_.valid && std::bit_cast<std::uint64_t>(boxFont_.spec.sizePx) == std::bit_cast<std::uint64_t>(sizePx))
        return boxFont_;
    fonts::FontSpec spec;
    spec.family = measurer.resolveFamily("Aptos");
    spec.sizePx = sizePx;
    boxFont_ = {true, spec, measurer.specMetrics(spec)};
    return boxFont_;
}

std::vector<std::u16string> PageRenderer::wrapShapeText(const std::u16string& text, const fonts::FontSpec& spec,
                                                        double maxWidth)
{
    const auto width = [&](std::u16string_view s) { return measurer.shapeWithSpec(s, spec)->width; };
    std::vector<std::u16string> lines;
    std::u16string cur;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = text.find(u' ', start);
        const std::u16string word = text.substr(start, space == std::u16string::npos ? std::u16string::npos : space - start);
        std::u16string candidate = cur.empty() ? word : cur + u" " + word;
        if (!cur.empty() && width(candidate) > maxWidth) {
            lines.push_back(std::move(cur));
            cur = word;
        } else {
            cur = std::move(candidate);
        }
        breakLongText(cur, spec, maxWidth, lines, measurer);
        if (space == std::u16string::npos) break;
        start = space + 1;
    }
    lines.push_back(std::move(cur));
    return lines;
}

std::vector<float> gaussianKernel(float sigma)
{
    const int r = gaussianRadius(sigma);
    std::vector<float> weights(static_cast<std::size_t>(2 * r + 1));
    float sum = 0;
    for (int i = -r; i <= r; ++i) {
        const float w = std::exp(-static_cast<float>(i * i) / (2 * sigma * sigma));
        weights[static_cast<std::size_t>(i + r)] = w;
        sum += w;
    }
    for (float& w : weights) w /= sum;
    return weights;
}

juce::Image gaussianBlur(const juce::Image& mask, float sigma, juce::Colour colour)
{
    const int W = mask.getWidth(), H = mask.getHeight();
    std::vector<float> a(static_cast<std::size_t>(W) * static_cast<std::size_t>(H));
    {
        const juce::Image::BitmapData data(mask, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) a[static_cast<std::size_t>(y) * W + x] = data.getPixelColour(x, y).getFloatAlpha();
    }
    if (sigma > 0.05f) {
        const std::vector<float> k = gaussianKernel(sigma);
        const int R = static_cast<int>(k.size() / 2);
        const std::size_t w = static_cast<std::size_t>(W);
        // Both passes add one weighted, shifted row at a time (edges repeated), a loop the
        // compiler vectorises; the vertical pass walks rows, not columns, to stay in cache.
        std::vector<float> b(a.size(), 0.0f);
        std::vector<float> padded(w + 2 * static_cast<std::size_t>(R));
        for (int y = 0; y < H; ++y) {
            const float* row = &a[static_cast<std::size_t>(y) * w];
            for (int i = 0; i < R; ++i) {
                padded[static_cast<std::size_t>(i)] = row[0];
                padded[w + static_cast<std::size_t>(R + i)] = row[w - 1];
            }
            std::copy(row, row + w, padded.begin() + R);
            float* out = &b[static_cast<std::size_t>(y) * w];
            for (std::size_t j = 0; j < k.size(); ++j) {
                const float weight = k[j];
                const float* src = padded.data() + j;
                for (std::size_t x = 0; x < w; ++x) out[x] += weight * src[x];
            }
        }
        std::fill(a.begin(), a.end(), 0.0f);
        for (int y = 0; y < H; ++y) {
            float* out = &a[static_cast<std::size_t>(y) * w];
            for (int j = -R; j <= R; ++j) {
                const float weight = k[static_cast<std::size_t>(j + R)];
                const float* src = &b[static_cast<std::size_t>(std::clamp(y + j, 0, H - 1)) * w];
                for (std::size_t x = 0; x < w; ++x) out[x] += weight * src[x];
            }
        }
    }
    juce::Image out(juce::Image::ARGB, W, H, true, juce::SoftwareImageType());
    const juce::Image::BitmapData data(out, juce::Image::BitmapData::writeOnly);
    const float alpha = colour.getFloatAlpha();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            data.setPixelColour(x, y, colour.withAlpha(alphaByte(alpha * std::clamp(a[static_cast<std::size_t>(y) * W + x], 0.0f, 1.0f))));
    return out;
}

void PageRenderer::paintShadow(const juce::Path& path, float dx, float dy, float blur, juce::Colour colour)
{
    if (colour.isTransparent() || path.isEmpty()) return;
    if (!std::isfinite(dx) || !std::isfinite(dy) || !std::isfinite(blur)) return;
    juce::Path shifted = path;
    shifted.applyTransform(juce::AffineTransform::translation(dx, dy));
    if (blur <= 0.01f) {
        canvas.fillPath(shifted, colour);
        return;
    }
    const double sigma = blur * 0.5;
    const double m = 3 * sigma + 1;
    const juce::Rectangle<float> bounds = shifted.getBounds();
    const double ax = bounds.getX() - m, ay = bounds.getY() - m;
    const double aw = std::max(bounds.getWidth() + 2 * m, 0.0), ah = std::max(bounds.getHeight() + 2 * m, 0.0);
    const double s = std::clamp(static_cast<double>(canvas.pixelScale()), 1.0, 4.0);
    const double W = std::max(1.0, std::ceil(s * aw));
    const double H = std::max(1.0, std::ceil(s * ah));
    const double R = gaussianRadius(sigma * s);
    const double work = W * H * (2 * R + 1) * 2;
    // Sizes stay in double until they are known to be small; a mask or blur too big for its
    // budget (or for what is left of the page's) is drawn as a plain half-alpha fill.
    if (!std::isfinite(W * H) || W * H > kShadowMaskPixelCap || work > kShadowBlurWorkCap ||
        blurWork + work > blurWorkCap) {
        canvas.fillPath(shifted, colour.withAlpha(alphaByte(colour.getFloatAlpha() * 0.5)));
        return;
    }
    blurWork += work;
    const int maskW = static_cast<int>(W), maskH = static_cast<int>(H);
    const float maskSigma = static_cast<float>(sigma * s);
    const auto make = [&] {
        juce::Image mask(juce::Image::ARGB, maskW, maskH, true, juce::SoftwareImageType());
        {
            juce::Graphics g(mask);
            g.addTransform(juce::AffineTransform::translation(static_cast<float>(-ax), static_cast<float>(-ay))
                               .scaled(static_cast<float>(s)));
            g.setColour(juce::Colours::white);
            g.fillPath(shifted);
        }
        return gaussianBlur(mask, maskSigma, colour);
    };
    canvas.drawMadeImage(shadowKey(shifted, ax, ay, maskW, maskH, s, maskSigma, colour), make,
                         {static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(aw), static_cast<float>(ah)});
}

} // namespace nolvar::render::detail
