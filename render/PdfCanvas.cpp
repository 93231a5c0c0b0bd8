#include "render/PdfCanvas.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/Unicode.h"
#include "render/GraphicsCanvas.h"
#include "render/PdfOperands.h"
#include "render/PdfTextSpans.h"

namespace nolvar::render::detail {

namespace {

constexpr float kInvisibleAlpha = 0.0005f;
constexpr float kOpaqueAlpha = 0.9995f;
// How far inside a box's outline a glyph's ink must stay for the box's clip to be left out.
// Readers draw a Type3 glyph from a picture they place on whole device pixels, half a pixel off
// at worst: at 72 dpi that is two thirds of a CSS pixel, which the clip would have cut away.
constexpr double kClipMargin = 1.0;

float colourAlpha(juce::Colour colour) { return static_cast<float>(colour.getAlpha()) / 255.0f; }

float clampUnit(float v) { return v > 1.0f ? 1.0f : (v >= 0.0f ? v : 0.0f); }

void appendNumber(std::string& out, double value) { appendPdfNumber(out, value); }

void appendRect(std::string& out, const juce::Rectangle<float>& r)
{
    appendNumber(out, r.getX());
    out += ' ';
    appendNumber(out, r.getY());
    out += ' ';
    appendNumber(out, r.getWidth());
    out += ' ';
    appendNumber(out, r.getHeight());
}

// The size a text's glyph was asked in (at least 0.01), looked up again only when the glyph's
// font changes: a run's glyphs come in long stretches of one.
class AskedSize {
public:
    explicit AskedSize(const fonts::ShapedText& text) : text_(text), font_(text.fonts.size()) {}
    // Moves to the glyph's size and answers whether a stream can carry it.
    bool of(const fonts::ShapedGlyph& glyph)
    {
        if (glyph.askedWith != font_) {
            font_ = glyph.askedWith;
            size_ = static_cast<double>(text_.askedFont(glyph).getHeight());
            if (!(size_ >= 0.01)) size_ = 0.01;
            inRange_ = coordinateInRange(static_cast<float>(size_));
        }
        return inRange_;
    }
    double size() const { return size_; }

private:
    const fonts::ShapedText& text_;
    std::size_t font_;
    double size_ = 0;
    bool inRange_ = false;
};

// A dash pattern a viewer accepts: finite, within the canvas limit, none negative, not all zero.
// Anything else is drawn solid, as the raster canvas does.
bool dashesWritable(const std::vector<float>& dashes)
{
    if (dashes.size() < 2) return false;
    double sum = 0;
    for (const float d : dashes) {
        if (!coordinateInRange(d) || d < 0) return false;
        sum += d;
    }
    return sum > 0;
}

// "1 0 0 1 x y cm": the origin moved by x and y, in ten-thousandths of a pixel.
void appendTranslation(std::string& out, std::int64_t x, std::int64_t y)
{
    out += "1 0 0 1 ";
    appendPdfTenThousandths(out, x);
    out += ' ';
    appendPdfTenThousandths(out, y);
    out += " cm";
}

} // namespace

PdfCanvas::PdfCanvas(PdfResources* resources, double pageHeightPx, float scale, std::string buffer)
    : resources(resources), scale(scale), content(std::move(buffer))
{
    content.clear();
    content += "0.75 0 0 -0.75 0 ";
    appendNumber(content, pageHeightPx * 0.75);
    content += " cm\n";
}

void PdfCanvas::save()
{
    beforeOtherDrawing();
    content += "q\n";
}

void PdfCanvas::restore()
{
    // A clip still pending here was never needed: everything drawn since lay inside it.
    pendingClip_.reset();
    // The save's "Q" brings the page's origin back with the rest of its state.
    textOrigin_.reset();
    content += "Q\n";
}

void PdfCanvas::concatTransform(const juce::AffineTransform& t)
{
    lastText_.known = false;
    for (const float v : {t.mat00, t.mat01, t.mat02, t.mat10, t.mat11, t.mat12})
        if (!coordinateInRange(v)) return;
    beforeOtherDrawing();
    for (const float v : {t.mat00, t.mat10, t.mat01, t.mat11, t.mat02}) {
        appendNumber(content, v);
        content += ' ';
    }
    appendNumber(content, t.mat12);
    content += " cm\n";
}

void PdfCanvas::clipRect(const juce::Rectangle<float>& rect)
{
    if (!rectInRange(rect)) return;
    beforeOtherDrawing();
    appendRect(content, rect);
    content += " re W n\n";
}

void PdfCanvas::clipPath(const juce::Path& path)
{
    if (!pathIsDrawable(path) || deferClip(path)) return;
    beforeOtherDrawing();
    if (clipToLastFill(path)) return;
    appendWindingClip(path);
}

bool PdfCanvas::deferClip(const juce::Path& path)
{
    static constexpr std::string_view kSave = "q\n";
    if (pendingClip_ || textOrigin_ || !lastFill_ || lastFill_->form == nullptr || lastFill_->end + kSave.size() != content.size()
        || !content.ends_with(kSave) || !pathShapeOf(path, shape_) || shape_.originX != lastFill_->originX
        || shape_.originY != lastFill_->originY || shape_.key != *lastFill_->form->key)
        return false;
    pendingClip_ = PendingClip{*lastFill_, content.size()};
    lastFill_.reset();
    return true;
}

void PdfCanvas::writePendingClip()
{
    if (!pendingClip_) return;
    const PendingClip pending = *pendingClip_;
    pendingClip_.reset();
    const WrittenFill& fill = pending.fill;
    // The fill and the clip become the one path clipToLastFill makes of them, and the text drawn
    // since the save (all of it inside the clip) moves behind it: the stream today's boxes have.
    std::string& merged = scratch_;
    merged.assign(content, fill.start, fill.pathStart - fill.start);
    if (fill.placed) {
        appendShapePath(merged, *fill.form->key, fill.originX, fill.originY);
        --fill.form->placements;
    }
    else merged.append(content, fill.pathStart, fill.pathEnd - fill.pathStart);
    merged += fill.nonZero ? "W f\n" : "W* f*\n";
    merged.append(content, pending.saveEnd, content.size() - pending.saveEnd);
    const std::size_t before = content.size();
    content.resize(fill.start);
    content += "q\n";
    content += merged;
    if (lastTextObject_ && lastTextObject_->end > fill.start) lastTextObject_->end += content.size() - before;
}

void PdfCanvas::writePendingClipForText()
{
    if (!pendingClip_) return;
    if (pendingClip_->saveEnd != content.size()) {
        writePendingClip();
        return;
    }
    const PendingClip pending = *pendingClip_;
    pendingClip_.reset();
    const WrittenFill& fill = pending.fill;
    if (fill.placed) --fill.form->placements;
    std::string& colour = scratch_;
    colour.assign(content, fill.start, fill.pathStart - fill.start);
    content.resize(fill.start);
    content += "q ";
    appendTranslation(content, fill.originX, fill.originY);
    content += '\n';
    content += colour;
    appendShapePath(content, *fill.form->key, 0, 0);
    content += fill.nonZero ? "W f\n" : "W* f*\n";
    textOrigin_ = Origin{fill.originX, fill.originY};
}

void PdfCanvas::leaveTextOrigin()
{
    if (!textOrigin_) return;
    appendTranslation(content, -textOrigin_->x, -textOrigin_->y);
    content += '\n';
    textOrigin_.reset();
}

void PdfCanvas::beforeOtherDrawing()
{
    leaveTextOrigin();
    writePendingClip();
}

void PdfCanvas::keepClipFor(const fonts::ShapedText& text, float x, float y)
{
    if (!pendingClip_) return;
    const std::vector<OutlineEdge>& outline = resources->pathFormOutline(*pendingClip_->fill.form);
    if (outline.empty()) {
        writePendingClipForText();
        return;
    }
    const double originX = static_cast<double>(pendingClip_->fill.originX) / 10000.0;
    const double originY = static_cast<double>(pendingClip_->fill.originY) / 10000.0;
    // Each glyph's ink box, placed as drawGlyphs places the glyph, in the outline's coordinates.
    const auto forEachInk = [&](const auto& visit) {
        AskedSize asked(text);
        for (const fonts::ShapedGlyph& glyph : text.glyphs) {
            const bool sizeInRange = asked.of(glyph);
            const double size = asked.size();
            const float left = x + glyph.getLeft();
            const float baseline = y + glyph.getBaselineY();
            if (!coordinateInRange(left) || !coordinateInRange(baseline) || !sizeInRange) continue; // not drawn
            const juce::Rectangle<float> box = resources->glyphBox(resources->glyphSlot(text, glyph));
            if (box.isEmpty()) continue;
            const double k = size / 1000;
            if (!visit(juce::Rectangle<double>::leftTopRightBottom(
                    left + box.getX() * k - originX, baseline - box.getBottom() * k - originY,
                    left + box.getRight() * k - originX, baseline - box.getY() * k - originY)))
                return false;
        }
        return true;
    };
    // The box of all the ink first, which a line inside its shape fits: whatever is inside a
    // convex outline, each part of it is too.
    std::optional<juce::Rectangle<double>> all;
    forEachInk([&all](const juce::Rectangle<double>& ink) {
        all = all ? all->getUnion(ink) : ink;
        return true;
    });
    if (!all || convexOutlineHolds(outline, *all, kClipMargin)) return;
    if (!forEachInk([&outline](const juce::Rectangle<double>& ink) { return convexOutlineHolds(outline, ink, kClipMargin); }))
        writePendingClipForText();
}

bool PdfCanvas::clipToLastFill(const juce::Path& path)
{
    static constexpr std::string_view kSave = "q\n";
    if (!lastFill_ || lastFill_->end + kSave.size() != content.size() || !content.ends_with(kSave) ||
        lastFill_->nonZero != path.isUsingNonZeroWinding())
        return false;
    const WrittenFill fill = *lastFill_;
    lastFill_.reset();
    const std::size_t mark = content.size();
    appendPath(path);
    const std::size_t length = fill.pathEnd - fill.pathStart;
    const bool same = content.size() - mark == length && content.compare(mark, length, content, fill.pathStart, length) == 0;
    content.resize(mark);
    if (!same) return false;
    content.resize(fill.pathEnd);
    content += fill.nonZero ? "W f\n" : "W* f*\n";
    content.insert(fill.start, kSave);
    return true;
}

void PdfCanvas::beginLayer(float opacity) { opacityStack.push_back(clampUnit(opacity) * currentOpacity()); }

void PdfCanvas::endLayer()
{
    if (opacityStack.size() >= 2) opacityStack.pop_back();
}

bool PdfCanvas::pushOpacity(float alpha)
{
    if (alpha >= kOpaqueAlpha) return false;
    content += "q /";
    content += resources->graphicsState(alpha);
    content += " gs\n";
    return true;
}

void PdfCanvas::appendPath(const juce::Path& path) { appendPdfPath(content, path); }

void PdfCanvas::appendWindingClip(const juce::Path& path)
{
    appendPath(path);
    content += path.isUsingNonZeroWinding() ? "W n\n" : "W* n\n";
}

void PdfCanvas::fillRect(const juce::Rectangle<float>& rect, juce::Colour colour)
{
    const float alpha = colourAlpha(colour) * currentOpacity();
    if (alpha <= kInvisibleAlpha || !(rect.getWidth() > 0) || !(rect.getHeight() > 0) || !rectInRange(rect)) return;
    beforeOtherDrawing();
    const bool pushed = pushOpacity(alpha);
    content += pdfColor(colour, "rg");
    appendRect(content, rect);
    content += " re f\n";
    if (pushed) content += "Q\n";
}

void PdfCanvas::fillPath(const juce::Path& path, juce::Colour colour)
{
    const float alpha = colourAlpha(colour) * currentOpacity();
    if (alpha <= kInvisibleAlpha || path.isEmpty() || !pathIsDrawable(path)) return;
    beforeOtherDrawing();
    const bool pushed = pushOpacity(alpha);
    WrittenFill fill;
    fill.start = content.size();
    content += pdfColor(colour, "rg");
    fill.pathStart = content.size();
    fill.nonZero = path.isUsingNonZeroWinding();
    if (pathShapeOf(path, shape_)) {
        fill.form = resources->pathForm(shape_);
        fill.originX = shape_.originX;
        fill.originY = shape_.originY;
    }
    // A placement a clip then undoes costs less than the inline path: the clip writes the
    // shape's numbers anyway.
    if (fill.form != nullptr && !fill.form->name.empty()) {
        // The shape filled before: its form, moved to this path's place, in the colour just set.
        fill.placed = true;
        ++fill.form->placements;
        content += "q ";
        appendTranslation(content, fill.originX, fill.originY);
        content += " /";
        content += fill.form->name;
        content += " Do Q\n";
        fill.pathEnd = fill.end = content.size();
    } else {
        appendPath(path);
        fill.pathEnd = content.size();
        content += fill.nonZero ? "f\n" : "f*\n";
        fill.end = content.size();
    }
    if (pushed) content += "Q\n";
    else lastFill_ = fill;
}

void PdfCanvas::fillPathGradient(const juce::Path& path, const juce::ColourGradient& gradient)
{
    // The stops' own alpha is not used, only the layer opacity.
    if (path.isEmpty() || gradient.getNumColours() == 0 || !pathIsDrawable(path)) return;
    for (const float v : {gradient.point1.x, gradient.point1.y, gradient.point2.x, gradient.point2.y})
        if (!coordinateInRange(v)) return;
    beforeOtherDrawing();
    const std::string name = resources->addShading(gradient);
    content += "q\n";
    if (currentOpacity() < kOpaqueAlpha) {
        content += '/';
        content += resources->graphicsState(currentOpacity());
        content += " gs\n";
    }
    appendWindingClip(path);
    content += '/';
    content += name;
    content += " sh\nQ\n";
}

void PdfCanvas::strokePath(const juce::Path& path, float width, juce::Colour colour, const std::vector<float>& dashes,
                           bool roundCap)
{
    const float alpha = colourAlpha(colour) * currentOpacity();
    if (alpha <= kInvisibleAlpha || path.isEmpty() || !(width > 0) || !coordinateInRange(width) ||
        !pathIsDrawable(path))
        return;
    beforeOtherDrawing();
    content += "q\n";
    if (alpha < kOpaqueAlpha) {
        content += '/';
        content += resources->graphicsState(alpha);
        content += " gs\n";
    }
    appendNumber(content, width);
    content += roundCap ? " w 1 J 0 j\n" : " w 0 J 0 j\n";
    if (dashesWritable(dashes)) {
        content += '[';
        for (const float d : dashes) {
            appendNumber(content, d);
            content += ' ';
        }
        content += "] 0 d\n";
    }
    content += pdfColor(colour, "RG");
    appendPath(path);
    content += "S\nQ\n";
}

void PdfCanvas::drawImage(const juce::Image& image, const juce::Rectangle<float>& dest, float opacity,
                          const model::MediaItem* source)
{
    if (!image.isValid() || !(dest.getWidth() > 0) || !(dest.getHeight() > 0) || !rectInRange(dest)) return;
    const float alpha = clampUnit(opacity) * currentOpacity();
    if (alpha <= kInvisibleAlpha) return;
    placeImage(resources->addImage(image, source), dest, alpha);
}

void PdfCanvas::drawMadeImage(const std::string& key, const std::function<juce::Image()>& make,
                              const juce::Rectangle<float>& dest)
{
    if (!(dest.getWidth() > 0) || !(dest.getHeight() > 0) || !rectInRange(dest)) return;
    const float alpha = currentOpacity();
    if (alpha <= kInvisibleAlpha) return;
    const std::string name = resources->madeImage(key, make);
    if (!name.empty()) placeImage(name, dest, alpha);
}

void PdfCanvas::placeImage(const std::string& name, const juce::Rectangle<float>& dest, float alpha)
{
    beforeOtherDrawing();
    content += "q\n";
    if (alpha < kOpaqueAlpha) {
        content += '/';
        content += resources->graphicsState(alpha);
        content += " gs\n";
    }
    appendNumber(content, dest.getWidth());
    content += " 0 0 ";
    appendNumber(content, -dest.getHeight());
    content += ' ';
    appendNumber(content, dest.getX());
    content += ' ';
    appendNumber(content, dest.getY() + dest.getHeight());
    content += " cm /";
    content += name;
    content += " Do\nQ\n";
}

bool PdfCanvas::followsLeftToRight(float x, float baseline) const
{
    // Half a pixel of the baseline, and the text's start a pixel left of the last one's end at
    // most, for the rounding of the pieces' places.
    return lastText_.known && lastText_.leftToRight && std::abs(lastText_.baseline - baseline) <= 0.5f
        && lastText_.right <= x + 1.0f;
}

void PdfCanvas::noteText(const fonts::ShapedText& text, float x, float baseline)
{
    for (auto glyph = text.glyphs.rbegin(); glyph != text.glyphs.rend(); ++glyph) {
        if (glyph->isWhitespace()) continue;
        lastText_ = {true, baseline, x + static_cast<float>(text.width), !glyph->rightToLeft};
        return;
    }
}

void PdfCanvas::drawGlyphs(const fonts::ShapedText& text, float x, float y, juce::Colour colour, bool visible)
{
    if (text.glyphs.empty()) return;
    if (!coordinateInRange(x) || !coordinateInRange(y) || !coordinateInRange(x + static_cast<float>(text.width))) return;
    float alpha = 0;
    if (visible) {
        alpha = colourAlpha(colour) * currentOpacity();
        if (alpha <= kInvisibleAlpha) return;
    }
    keepClipFor(text, x, y);
    const bool pushed = pushOpacity(alpha);
    static constexpr std::string_view kEndText = "ET\n";
    const bool continues = !pushed && lastTextObject_ && lastTextObject_->end == content.size() && colour == textColour_;
    if (continues) {
        content.resize(content.size() - kEndText.size());
    } else {
        content += "BT\n";
        if (textColourOperator_.empty() || colour != textColour_) {
            textColour_ = colour;
            textColourOperator_ = pdfColor(colour, "rg");
        }
        content += textColourOperator_;
    }

    static constexpr char kHex[] = "0123456789ABCDEF";
    bool onLine = false, arrayOpen = false, hexOpen = false;
    double lastY = 0, lastSize = continues ? lastTextObject_->size : -1, penX = 0;
    int lastFont = continues ? lastTextObject_->font : -1;
    std::optional<LineOrigin> lineOrigin = continues ? lastTextObject_->line : std::nullopt;
    // Writes a number less `origin` (ten-thousandths) and answers the value a reader takes from
    // it plus the origin: the same as without the origin, since both are exact decimals.
    const auto appendWritten = [this](double value, std::int64_t origin = 0) {
        const std::int64_t written = pdfTenThousandths(value);
        appendPdfTenThousandths(content, written - origin);
        return static_cast<double>(written) / 10000.0;
    };
    // The codes of the open hex string, written to the stream in one piece: a run's glyphs
    // are mostly codes alone, and the stream is the export's largest string.
    char codes[256];
    std::size_t codeCount = 0;
    const auto flushCodes = [&] {
        content.append(codes, codeCount);
        codeCount = 0;
    };
    const auto closeArray = [&] {
        flushCodes();
        if (hexOpen) content += '>';
        if (arrayOpen) content += "] TJ\n";
        hexOpen = arrayOpen = false;
    };

    AskedSize asked(text);
    const auto place = [&](const fonts::ShapedGlyph& glyph) {
        const bool sizeInRange = asked.of(glyph);
        const double size = asked.size();
        const float left = x + glyph.getLeft();
        const float baseline = y + glyph.getBaselineY();
        if (!coordinateInRange(left) || !coordinateInRange(baseline) || !sizeInRange) return;
        const GlyphSlotRef ref = resources->glyphSlot(text, glyph);
        const double gx = static_cast<double>(left);
        const double gy = static_cast<double>(baseline);

        // A gap no adjustment number can carry (a tiny font far from its pen) starts a new
        // text matrix instead. A glyph within a thousandth of its pen, as most are, is never
        // that far: the limit is far above a thousandth of the smallest size.
        const double gap = std::abs(gx - penX);
        const bool farGap = gap > 0.001 && gap * 1000 / size > kCanvasCoordinateLimit;
        if (!onLine || std::abs(gy - lastY) > 0.0005 || farGap) {
            closeArray();
            if (lineOrigin && coordinateInRange(static_cast<float>(gx - lineOrigin->x))
                && coordinateInRange(static_cast<float>(lineOrigin->y - gy))) {
                // The next line moves from the one before, as the reader placed it: shorter
                // than a new matrix, and the rounding of one move never adds to the next.
                const double dx = appendWritten(gx - lineOrigin->x);
                content += ' ';
                const double dy = appendWritten(lineOrigin->y - gy);
                content += " Td\n";
                lineOrigin->x += dx;
                lineOrigin->y -= dy;
            } else {
                // Line origins are kept in the page's numbers: only a new matrix's own numbers
                // are written from the origin a box's clip moved to.
                content += "1 0 0 -1 ";
                const double ox = appendWritten(gx, textOrigin_ ? textOrigin_->x : 0);
                content += ' ';
                const double oy = appendWritten(gy, textOrigin_ ? textOrigin_->y : 0);
                content += " Tm\n";
                lineOrigin = LineOrigin{ox, oy};
            }
            onLine = true;
            lastY = gy;
            penX = gx;
        }
        if (ref.fontIndex != lastFont || std::abs(size - lastSize) > 0.000001) {
            closeArray();
            content += '/';
            content += resources->fonts()[static_cast<std::size_t>(ref.fontIndex)].name;
            content += ' ';
            appendNumber(content, size);
            content += " Tf\n";
            lastFont = ref.fontIndex;
            lastSize = size;
        }
        if (!arrayOpen) {
            content += '[';
            arrayOpen = true;
        }
        if (std::abs(gx - penX) > 0.001) {
            flushCodes();
            if (hexOpen) content += '>';
            hexOpen = false;
            appendNumber(content, -(gx - penX) * 1000 / size);
            content += ' ';
        }
        if (!hexOpen) {
            content += '<';
            hexOpen = true;
        }
        const int code = ref.code & 0xFF;
        if (codeCount + 2 > sizeof codes) flushCodes();
        codes[codeCount++] = kHex[code >> 4];
        codes[codeCount++] = kHex[code & 0xF];
        penX = ref.advance * size / 1000 + gx;
    };

    // Stretches of glyphs whose text is given whole (a character drawn with several glyphs, a
    // right-to-left word with marks): most texts have none.
    const std::vector<ActualTextSpan> spans = actualTextSpans(text, followsLeftToRight(x, y));
    noteText(text, x, y);
    std::size_t nextSpan = 0;
    for (std::size_t index = 0; index < text.glyphs.size();) {
        if (nextSpan == spans.size() || spans[nextSpan].begin != index) {
            place(text.glyphs[index++]);
            continue;
        }
        const ActualTextSpan& span = spans[nextSpan++];
        closeArray();
        content += "/Span <</ActualText ";
        content += pdfTextString(core::utf32ToUtf8(span.text));
        content += ">> BDC\n";
        place(text.glyphs[span.first]);
        for (std::size_t k = span.begin; k < span.end; ++k)
            if (k != span.first) place(text.glyphs[k]);
        closeArray();
        content += "EMC\n";
        index = span.end;
    }
    closeArray();
    content += kEndText;
    if (pushed) content += "Q\n";
    else lastTextObject_ = WrittenText{content.size(), lastFont, lastSize, lineOrigin};
}

} // namespace nolvar::render::detail
