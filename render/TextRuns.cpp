// Text runs: colour, highlight, effects (gradient, outline, shadows), tracked changes,
// underline and strike-through, and formatting marks.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/Ascii.h"
#include "core/Unicode.h"
#include "layout/DisplayText.h"
#include "layout/LineBreaks.h"
#include "model/Color.h"
#include "render/PageRenderer.h"
#include "render/Palette.h"

namespace nolvar::render::detail {

namespace {

// Paints runs of text and the marks for tabs and paragraph ends. For a run, the format gives the
// font and baseline, the text is shaped, and its glyphs are adjusted before any width is read.
// Painting then goes from back to front: highlight, shadows, glyphs, outline stroke, underline and
// strike, and last the dots for spaces. Effects come as JSON and are turned into plain values
// first, with unusable parts dropped or replaced by defaults. Shaped text may be shared with other
// holders, so code that moves or removes glyphs takes its own copy first.
const juce::Colour kAuthorPalette[7] = {juce::Colour(0xffc0392bu), juce::Colour(0xff1f6fb2u), juce::Colour(0xff7d3c98u),
                                        juce::Colour(0xff117a65u), juce::Colour(0xffb9770eu), juce::Colour(0xff943126u),
                                        juce::Colour(0xff1a5276u)};

// Pieces separated by `separator` outside parentheses; a closing parenthesis never takes the
// depth below 0.
template <typename IsSeparator> std::vector<std::string_view> splitOutsideParens(std::string_view text, IsSeparator isSeparator)
{
    std::vector<std::string_view> pieces;
    int depth = 0;
    std::size_t start = 0;
    // The loop runs one step past the end so that the last piece is closed there, even when a
    // parenthesis was left open.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size()) {
            const char c = text[i];
            if (c == '(') ++depth;
            else if (c == ')') depth = std::max(depth - 1, 0);
            // Separators inside parentheses do not split, so "rgba(0, 0, 0, 0.5) 1px 2px" split at
            // spaces gives three pieces, not six.
            if (depth > 0 || !isSeparator(c)) continue;
        }
        // Empty pieces are dropped, so repeated separators, or ones at either end, add nothing.
        if (i > start) pieces.push_back(text.substr(start, i - start));
        start = i + 1;
    }
    return pieces;
}

// Ordinary and no-break spaces. Both the stretching of justified text and the dots for formatting
// marks rely on this test, so a change here affects both.
bool isSpaceChar(juce::juce_wchar c) { return c == 0x20 || c == 0xA0; }

// The size a sub- or superscript run's shift is measured from: the run's size unscripted.
double unscriptedPixelSize(const model::CharFormat& format)
{
    model::CharFormat unscripted = format;
    unscripted.sub = unscripted.sup = false;
    return layout::fontPixelSize(unscripted);
}

// A shaped text to move glyphs in: the object itself when nothing else holds it (a line shaped
// only to be drawn, which no cache kept), else a copy. Every shaped text is made non-const, so
// taking the const away from the only holder is sound.
std::shared_ptr<fonts::ShapedText> ownedOrCopied(std::shared_ptr<const fonts::ShapedText> shaped)
{
    // The count is 1 only if the caller moved its pointer in; a copy left behind in the caller
    // would force the text to be duplicated.
    if (shaped.use_count() == 1) return std::const_pointer_cast<fonts::ShapedText>(std::move(shaped));
    return std::make_shared<fonts::ShapedText>(*shaped);
}

// A soft hyphen left in a run's text is one its line does not break at: it shows nothing and is
// no text of the page, so a reader of the PDF finds its word whole. Shaping gives it a glyph
// that takes no room (the face's space), which the PDF would still map back to U+00AD; the
// glyphs keep their places, so dropping it moves no other.
std::shared_ptr<const fonts::ShapedText> withoutSoftHyphens(std::shared_ptr<const fonts::ShapedText> shaped)
{
    const auto isSoftHyphen = [](const fonts::ShapedGlyph& glyph) { return glyph.getCharacter() == layout::kSoftHyphen; };
    // Checked first so that a shared text with nothing to remove is handed back without a copy.
    if (std::none_of(shaped->glyphs.begin(), shaped->glyphs.end(), isSoftHyphen)) return shaped;
    std::shared_ptr<fonts::ShapedText> kept = ownedOrCopied(std::move(shaped));
    std::erase_if(kept->glyphs, isSoftHyphen);
    return kept;
}

// The gradient is either empty or has at least two colours. The stroke is a colour with a width
// above 0. Shadows keep their written order, the first being the topmost.
struct RunEffects {
    std::vector<juce::Colour> gradient;
    std::optional<std::pair<juce::Colour, float>> stroke;
    std::vector<TextShadow> shadows;
};

RunEffects readEffects(const core::Json& effect)
{
    RunEffects fx;
    if (!effect.isObject()) return fx;
    if (const core::Json& gradient = effect["gradient"]; gradient.isArray()) {
        // An entry that gives no colour becomes ink instead of being skipped, so the other colours
        // keep their places along the gradient.
        for (const core::Json& entry : gradient.arrayRef()) fx.gradient.push_back(colorFromJsonOr(entry, inkColour));
        if (fx.gradient.size() < 2) fx.gradient.clear();
    }
    if (const core::Json& stroke = effect["stroke"]; stroke.isObject()) {
        const core::Json& colour = stroke["color"];
        if (colour.isString() && !colour.stringRef().empty()) {
            const double width = stroke["width"].asNumber(1.0);
            // A width of zero, below zero or NaN fails the comparison and becomes 1.
            fx.stroke = std::make_pair(colorFromJsonOr(colour, inkColour), static_cast<float>(width > 0 ? width : 1.0));
        }
    }
    if (const core::Json& shadow = effect["shadow"]; shadow.isString()) fx.shadows = parseTextShadow(shadow.stringRef());
    return fx;
}

} // namespace

// Reads a number with an optional "px" in either case, and returns nothing unless the whole text
// is used: "12px" gives 12, "3em" gives nothing.
std::optional<float> parsePixelLength(std::string_view text)
{
    // The length test leaves a bare "px" whole, so it fails as a number below.
    if (text.size() >= 3 && core::equalsIgnoreCase(text.substr(text.size() - 2), "px")) text.remove_suffix(2);
    if (text.empty()) return std::nullopt;
    // strtod reads what the grammar allows (signs, exponents, hex floats); only finite values
    // are lengths, so inf and nan never reach a shadow's geometry.
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    const float f = static_cast<float>(value);
    // Tested after narrowing, because a value such as 1e300 is finite as a double but too large
    // for a float.
    if (!std::isfinite(f)) return std::nullopt;
    return f;
}

// Reads a comma-separated list of shadows. A shadow that cannot be read is left out on its own and
// the rest are kept: in "2px 3px 4px, 1px" the first gives dx 2, dy 3 and blur 4, and the second
// is dropped for having one length.
std::vector<TextShadow> parseTextShadow(std::string_view text)
{
    std::vector<TextShadow> shadows;
    text = core::trimAsciiSpace(text);
    if (text.empty() || core::equalsIgnoreCase(text, "none")) return shadows;
    for (std::string_view piece : splitOutsideParens(text, [](char c) { return c == ','; })) {
        piece = core::trimAsciiSpace(piece);
        std::vector<float> lengths;
        TextShadow shadow;
        bool valid = true;
        for (std::string_view token : splitOutsideParens(piece, core::isAsciiSpace)) {
            if (auto length = parsePixelLength(token)) {
                lengths.push_back(*length);
                continue;
            }
            // Lengths and colour may come in any order, but a second colour is not accepted: it
            // falls through and makes the shadow invalid.
            if (!shadow.hasColour) {
                if (auto colour = model::parseColorString(std::string(token))) {
                    shadow.colour = juce::Colour(static_cast<juce::uint32>(*colour));
                    shadow.hasColour = true;
                    continue;
                }
            }
            // Leaves hasColour unset, and the painter then uses the run's own fill colour.
            if (core::equalsIgnoreCase(token, "currentcolor")) continue;
            valid = false;
            break;
        }
        if (!valid || lengths.size() < 2 || lengths.size() > 3) continue;
        shadow.dx = lengths[0];
        shadow.dy = lengths[1];
        // A negative blur is raised to 0 and does not reject the shadow.
        shadow.blur = lengths.size() == 3 ? std::max(lengths[2], 0.0f) : 0.0f;
        shadows.push_back(shadow);
    }
    return shadows;
}

// The same name gives the same colour on each call, since it depends on the UTF-16 units alone.
// "AB" gives 65 * 31 + 66 = 2081, and 2081 % 7 is 2, the third colour. The unsigned sum wraps for
// long names, and an empty name takes the first colour.
juce::Colour authorColour(std::string_view author)
{
    std::uint32_t h = 0;
    for (char16_t unit : core::utf8ToUtf16(author)) h = h * 31u + unit;
    return kAuthorPalette[h % 7];
}

// Joins the glyph outlines into one path, placed with the text's origin at x and its baseline at
// y. Gradient, stroke and shadows share this path, so they line up with each other.
juce::Path glyphsToPath(const fonts::ShapedText& text, float x, float y)
{
    juce::Path path;
    for (const fonts::ShapedGlyph& shaped : text.glyphs) {
        juce::PositionedGlyph glyph = text.positioned(shaped);
        glyph.moveBy(x, y);
        juce::Path outline;
        glyph.createPath(outline);
        path.addPath(outline);
    }
    return path;
}

// `x` is measured from the content's left edge. A dropCapAscent above 0 replaces the line's
// baseline, and `justifyExtra` is the room added after each space.
void PageRenderer::paintTextRun(double x, std::u16string_view text, const model::CharFormat& format,
                                double justifyExtra, bool centred, const layout::LayoutLine& line,
                                double dropCapAscent, bool rightToLeft, const layout::TextContext* context)
{
    if (text.empty()) return;
    if (format.deleted && (options.printing || !showRevisions)) return;

    const fonts::FontSpec spec = measurer.fontSpecFor(format);
    const layout::FontMetrics metrics = measurer.specMetrics(spec);
    const double ascent = metrics.ascent;
    const double descent = metrics.descent;
    // A positive shift raises the text. For an unscripted size of 20 px a superscript goes up 6.6
    // and a subscript down 3.2; if both flags are set, superscript wins.
    const double shift = format.sup ? unscriptedPixelSize(format) * 0.33
                       : format.sub ? -unscriptedPixelSize(format) * 0.16
                                    : 0.0;

    double top = line.y + line.baseline - ascent - shift;
    // Puts the baseline at line.y + dropCapAscent, dropping any script shift.
    if (dropCapAscent > 0) top = line.y + dropCapAscent - ascent;
    double baseline = top + ascent;
    double height = ascent + descent;
    // Shrinks the box to the font size and takes half the difference off the baseline. With ascent
    // 15, descent 5 and size 16, the box goes from 20 to 16 high and the baseline moves from 15 to
    // 13 below its top.
    if (centred) {
        height = spec.sizePx;
        baseline += (spec.sizePx - (ascent + descent)) * 0.5;
    }

    std::shared_ptr<const fonts::ShapedText> shaped = measurer.shapeForDrawing(text, format, spec, rightToLeft, context);
    if (text.find(layout::kSoftHyphen) != std::u16string_view::npos) shaped = withoutSoftHyphens(std::move(shaped));
    if (justifyExtra != 0 && !shaped->glyphs.empty()) {
        // The shaped text may be in use elsewhere; moving its glyphs in place would add the shift
        // again each time it was drawn.
        std::shared_ptr<fonts::ShapedText> moved = ownedOrCopied(std::move(shaped));
        double extra = 0;
        for (fonts::ShapedGlyph& glyph : moved->glyphs) {
            glyph.moveBy(static_cast<float>(extra), 0);
            // The space itself stays put and the glyphs after it move. With an extra of 3, "a b c"
            // shifts b by 3 and c by 6, and the width grows by 6.
            if (isSpaceChar(glyph.getCharacter())) extra += justifyExtra;
        }
        moved->width += extra;
        shaped = std::move(moved);
    }

    const float X = static_cast<float>(x) + contentLeft;
    // Read after justification, so that highlight and underline also cover the stretched spaces.
    const float W = static_cast<float>(shaped->width);
    const float runTop = static_cast<float>(top);
    const float runBaseline = static_cast<float>(baseline);
    const float runHeight = static_cast<float>(height);

    bool explicitColour = false;
    juce::Colour colour = inkColour;
    if (!format.color.empty() && format.color != "auto") {
        colour = colorFromString(format.color, inkColour);
        explicitColour = true;
    }
    if (!format.link.empty() && !explicitColour) colour = linkColour;
    bool decorations = true;
    // A tracked change overrides both the run's own colour and the link colour. Deleted runs have
    // already returned when revisions are hidden, so the else branch is reached by inserted runs
    // alone, which then look like plain ink text.
    if (format.inserted || format.deleted) {
        if (showRevisions) {
            colour = authorColour(format.changeAuthor);
        } else {
            colour = inkColour;
            decorations = false;
        }
    }

    if (!format.highlight.empty() && format.highlight != "none")
        canvas.fillRect({X, runTop, W, runHeight}, colorFromString(format.highlight, juce::Colours::transparentBlack));

    const RunEffects fx = readEffects(format.effect);
    const bool gradient = !fx.gradient.empty();
    // With a gradient the plain fill is transparent, so shadows without a colour of their own are
    // too, and drawTextLine skips the underline and strike.
    const juce::Colour fill = gradient ? juce::Colours::transparentBlack : colour;
    juce::Path outline;
    if (gradient || fx.stroke || !fx.shadows.empty()) outline = glyphsToPath(*shaped, X, runBaseline);

    // Painted from last to first, so that the first shadow listed ends up on top.
    for (auto it = fx.shadows.rbegin(); it != fx.shadows.rend(); ++it)
        paintShadow(outline, it->dx, it->dy, it->blur, it->hasColour ? it->colour : fill);

    if (gradient) {
        juce::ColourGradient fillGradient(fx.gradient.front(), 0, runTop, fx.gradient.back(), 0, runTop + runHeight, false);
        const std::size_t n = fx.gradient.size();
        // The inner colours are spaced evenly: of four colours, the second sits at 1/3 and the
        // third at 2/3 of the height.
        for (std::size_t i = 1; i + 1 < n; ++i)
            fillGradient.addColour(static_cast<double>(i) / static_cast<double>(n - 1), fx.gradient[i]);
        canvas.fillPathGradient(outline, fillGradient);
        canvas.drawGlyphs(*shaped, X, runBaseline, colour, false);
    } else {
        canvas.drawGlyphs(*shaped, X, runBaseline, colour, true);
    }
    if (fx.stroke) canvas.strokePath(outline, fx.stroke->second, fx.stroke->first, {}, false);

    if (decorations) {
        const float size = static_cast<float>(spec.sizePx);
        // The thickness follows the font size but never drops below 1: size 40 gives 2.92, size 12
        // would give 0.876 and becomes 1.
        const float t = std::max(size * 0.073f, 1.0f);
        const bool underline = (!format.underline.empty() && format.underline != "none") || !format.link.empty() ||
                               (format.inserted && showRevisions);
        if (underline) {
            const std::string& word = format.underline;
            // Any other word draws a single line. This also covers links and shown insertions,
            // which are underlined even when the format has no underline.
            const std::string style = (word == "double" || word == "dotted" || word == "dash") ? word : "single";
            drawTextLine(X, X + W, runBaseline + size * 0.106f, t, style, fill);
        }
        if (format.strike || (format.deleted && showRevisions))
            drawTextLine(X, X + W, runBaseline - size * 0.259f, t, "single", fill);
    }

    if (options.showFormattingMarks && !options.printing) {
        const float size = static_cast<float>(spec.sizePx);
        const float r = std::max(size * 0.05f, 0.75f);
        for (const fonts::ShapedGlyph& glyph : shaped->glyphs) {
            if (!isSpaceChar(glyph.getCharacter())) continue;
            const float cx = X + glyph.getLeft() + glyph.advance * 0.5f;
            const float cy = runBaseline - size * 0.28f;
            juce::Path dot;
            dot.addEllipse(cx - r, cy - r, 2 * r, 2 * r);
            canvas.fillPath(dot, markColour);
        }
    }
}

// `y` is the centre of a single line, or of the upper line of a double one. An empty or NaN range
// draws nothing.
void PageRenderer::drawTextLine(float x1, float x2, float y, float t, const std::string& style, juce::Colour colour)
{
    if (!(x1 < x2) || colour.isTransparent()) return;
    const float w = x2 - x1;
    if (style == "double") {
        canvas.fillRect({x1, y - t / 2, w, t}, colour);
        // Leaves a gap as thick as the lines: for y 100 and t 2 they cover 99 to 101 and 103 to
        // 105.
        canvas.fillRect({x1, y + 1.5f * t, w, t}, colour);
    } else if (style == "dotted" || style == "dash") {
        juce::Path segment;
        segment.startNewSubPath(x1, y);
        segment.lineTo(x2, y);
        const std::vector<float> dashes = style == "dotted" ? std::vector<float>{t, t} : std::vector<float>{3 * t, 2 * t};
        canvas.strokePath(segment, t, colour, dashes, false);
    } else {
        canvas.fillRect({x1, y - t / 2, w, t}, colour);
    }
}

void PageRenderer::paintTabMark(const layout::LineFragment& tab, const layout::LayoutLine& line)
{
    const float x0 = static_cast<float>(tab.x) + contentLeft;
    const float w = static_cast<float>(tab.width);
    const float s = static_cast<float>(layout::fontPixelSize(tab.format));
    // The arrow is 80% of the font size long, or shorter to fit the tab with 1 px free at each
    // side. At size 16 a tab 40 wide gets 12.8; a tab 4 wide leaves 2, under the minimum of 3, and
    // gets no arrow.
    const float L = std::min(s * 0.8f, std::max(w - 2.0f, 0.0f));
    if (!(L >= 3.0f)) return;
    const float y = static_cast<float>(line.y + line.baseline) - s * 0.28f;
    const float cx = x0 + w * 0.5f;
    const float xe = cx + L / 2;
    juce::Path arrow;
    arrow.startNewSubPath(cx - L / 2, y);
    arrow.lineTo(xe, y);
    // A new subpath, so that the head is not joined to the shaft's end by a stray line.
    arrow.startNewSubPath(xe - 0.2f * s, y - 0.15f * s);
    arrow.lineTo(xe, y);
    arrow.lineTo(xe - 0.2f * s, y + 0.15f * s);
    canvas.strokePath(arrow, 1.0f, markColour, {}, false);
}

void PageRenderer::paintParagraphMark(const layout::LayoutLine& line)
{
    // The mark uses the default format, whatever the formatting of the line's text.
    const model::CharFormat plain;
    const auto shaped = measurer.shapeText(u"\u00B6", plain);
    // The position for a line without fragments; otherwise the mark follows the last fragment,
    // rounded to a whole pixel plus 1.
    float x = 1.0f + contentLeft;
    if (!line.fragments.empty()) {
        const layout::LineFragment& last = line.fragments.back();
        x = static_cast<float>(std::round(last.x + last.width) + 1) + contentLeft;
    }
    canvas.drawGlyphs(*shaped, x, static_cast<float>(line.y + line.baseline), markColour, true);
}

} // namespace nolvar::render::detail
