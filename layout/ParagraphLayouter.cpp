/*
 * Lays out one paragraph by building a short-lived layouter and calling its run once. The
 * constructor resolves the paragraph's format into pixel indents, line rule, tab stops and
 * decoration, which the later steps read. From there run collects the items, prepares what belongs
 * to the first line, feeds the items in one by one and closes the last line. lineBox gives the
 * horizontal room of a line and reads the lines finished so far, so its answer depends on when it
 * is asked.
 */
#include "layout/ParagraphLayouter.h"

#include <algorithm>

#include "layout/LineBytes.h"
#include "layout/SectionGeometry.h"

namespace nolvar::layout {

namespace {

double pointsToPx(double points) { return points * 4.0 / 3.0; }

} // namespace

std::optional<ParagraphDecoration> paragraphDecoration(const model::ParaFormat& para, double leftIndent,
                                                       double rightIndent, double width)
{
    // This order (top, left, bottom, right) fixes the indices used for the widths and spaces below
    // and in `borderWidths`.
    const std::optional<model::Border>* sides[4] = {&para.borders.top, &para.borders.left, &para.borders.bottom,
                                                    &para.borders.right};
    std::array<double, 4> widths{};
    std::array<double, 4> spaces{};
    bool anySide = false;
    for (int i = 0; i < 4; ++i) {
        if (!*sides[i]) continue;
        anySide = true;
        const model::Border& border = **sides[i];
        // `sz` counts eighths of a point: 12 gives 1.5 points, or 2 px. A size of 4 gives 0.67 px
        // and is raised to 0.75, as is a present border of size 0.
        const double w = border.sz * 0.125 * 4.0 / 3.0;
        widths[i] = (border.sz > 0 && w > 0.75) ? w : 0.75;
        spaces[i] = border.space >= 1 ? pointsToPx(border.space) : 0.0;
    }
    if (para.shading.empty() && !anySide) return std::nullopt;
    ParagraphDecoration d;
    // The side borders grow outwards from the indents, so the text does not move. With a left
    // indent of 20, a 2 px border and 4 px of space, the decoration starts at 14 and is 6 wider.
    const double leftExt = para.borders.left ? spaces[1] + widths[1] : 0.0;
    const double rightExt = para.borders.right ? spaces[3] + widths[3] : 0.0;
    d.topExtent = para.borders.top ? widths[0] + spaces[0] : 0.0;
    d.bottomExtent = para.borders.bottom ? spaces[2] + widths[2] : 0.0;
    d.decorationX = leftIndent - leftExt;
    d.decorationWidth = std::max(1.0, width - rightIndent - leftIndent + leftExt + rightExt);
    d.shading = para.shading;
    d.borders = para.borders;
    d.borderWidths = widths;
    return d;
}

std::string relativeToValue(const std::optional<std::string>& value)
{
    if (value && (*value == "page" || *value == "margin")) return *value;
    return {};
}

// The block, measurer and resolver are kept as pointers and must outlive the layouter. `para` is
// resolved first because the settings after it derive from it.
ParagraphLayouter::ParagraphLayouter(const model::Block& b, double givenWidth, Measurer* m, Resolver* r, bool hyph,
                                     int from, int before)
    : block(&b), measurer(m), resolver(r), hyphenate(hyph), resumeFrom(std::max(from, 0)), linesBefore(std::max(before, 0))
{
    para = resolver->paraFormat(b);
    alignment = para.align.empty() ? std::string("left") : para.align;
    mergesAsItGoes = alignment != "justify";
    lineRule = (para.lineRule == "exact" || para.lineRule == "atLeast") ? para.lineRule : std::string("auto");
    // Under the "auto" rule 240 means single spacing, so 360 gives a multiplier of 1.5; under the
    // other rules the value is a length in twips.
    const int line = para.line > 0 ? para.line : 240;
    lineMultiplier = lineRule == "auto" ? line / 240.0 : 1.0;
    lineValue = lineRule == "auto" ? 0.0 : twipsToPx(line);
    leftIndent = twipsToPx(para.left);
    rightIndent = twipsToPx(para.right);
    firstLineIndent = twipsToPx(para.first);
    width = givenWidth > 0 ? givenWidth : 0.0;
    decoration = paragraphDecoration(para, leftIndent, rightIndent, width);
    for (const auto& stop : para.tabs) {
        // A "clear" entry takes away a stop the style had, and text never stops at a "bar": a
        // line is drawn there instead. Neither is a place for text.
        if (stop.type == "clear" || stop.type == "bar") continue;
        const double px = twipsToPx(stop.pos);
        if (px > 0) tabStops.push_back(px);
    }
    std::sort(tabStops.begin(), tabStops.end());
    paragraphFormat = resolver->sharedCharFormat(b, nullptr);
}

LineBox ParagraphLayouter::lineBox(int index) const
{
    // Counting the lines laid out before keeps a continuation from taking the first-line indent
    // again, and lets the drop cap's line count run on.
    const int n = index + linesBefore;
    double start = n == 0 ? firstLineIndent : 0.0;
    if (n == 0 && label) start = labelTextStart;
    else start += leftIndent;
    if (dropCapIndent != 0 && n < dropCapLines) start += dropCapIndent;
    // Indents that reach past the text area's right edge (a first-line indent wider than the
    // column, say) would put the line's text beside the page where nothing shows it: the line
    // starts at that edge instead, which still holds one character a line.
    start = std::min(start, std::max(width, width - rightIndent));
    double available = std::max(width - rightIndent - start, 1.0);
    if (!anchored.empty()) {
        // The top is the bottom of the last finished line, whatever `index` says, so the result
        // holds for the line about to be filled.
        const double top = lines.empty() ? 0.0 : lines.back().y + lines.back().height;
        for (const auto& object : anchored) {
            if (object.wrap != "square" || !(top < object.height - 0.01)) continue;
            // A picture 200 wide takes 210 with its gap: 600 available becomes 390, and the start
            // moves right by 210 unless the picture is aligned right.
            const double ext = object.width + 10;
            available -= ext;
            if (object.alignH != "right") start += ext;
            available = std::max(available, 1.0);
        }
    }
    return {start, available};
}

ParagraphLayout ParagraphLayouter::run()
{
    collectItems();
    extractAnchoredObjects();
    if (resumeFrom > 0) {
        // The first line, with its label, drop cap and floating images, was laid out before.
        anchored.clear();
        dropItemsBefore(resumeFrom);
        lineStart = resumeFrom;
    } else {
        prepareDropCap();
        prepareListLabel();
    }
    for (const auto& item : items) addItem(item);
    finishLine(positionCount, true);
    if (dropCap) placeDropCap();
    if (label) placeListLabel();
    // Copied, not moved: the height loop below still reads `anchored`.
    if (!anchored.empty()) lines.front().objects = anchored;

    ParagraphLayout result;
    for (const auto& line : lines) result.height += line.height;
    for (const auto& object : anchored)
        if (object.wrap == "square") result.height = std::max(result.height, object.height);
    lines.shrink_to_fit();
    result.lines = std::move(lines);
    return result;
}

ParagraphLayout layoutParagraph(const model::Block& block, double width, Measurer& measurer, Resolver& resolver,
                                bool hyphenate)
{
    // A named local, so it lasts until run has returned.
    const core::WorkCharge items(paragraphWorkBytes(block));
    ParagraphLayouter layouter(block, width, &measurer, &resolver, hyphenate);
    return layouter.run();
}

ParagraphLayout layoutParagraphFrom(const model::Block& block, double width, Measurer& measurer, Resolver& resolver,
                                    bool hyphenate, int from, int linesBefore)
{
    ParagraphLayouter layouter(block, width, &measurer, &resolver, hyphenate, from, linesBefore);
    return layouter.run();
}

} // namespace nolvar::layout
