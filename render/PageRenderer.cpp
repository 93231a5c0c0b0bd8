#include "render/PageRenderer.h"

#include <algorithm>
#include <cmath>

#include "render/Palette.h"

namespace nolvar::render::detail {

namespace {

bool hasBlocks(const std::optional<layout::PageArea>& area) { return area && !area->blocks.empty(); }

// Rounding half away from zero.
double roundAway(double v) { return std::round(v); }

} // namespace

void renderPage(Canvas& canvas, const model::Document& document, const layout::Page& page,
                const PaintOptions& options, fonts::JuceMeasurer& measurer, const ImageResolver& imageResolver)
{
    PageRenderer(canvas, document, page, options, measurer, imageResolver).paint();
}

PageRenderer::PageRenderer(Canvas& canvas, const model::Document& document, const layout::Page& page,
                           const PaintOptions& options, fonts::JuceMeasurer& measurer, const ImageResolver& imageResolver)
    : canvas(canvas), document(document), page(page), options(options), measurer(measurer),
      imageResolver(imageResolver), labelWraps(options.labelWraps ? *options.labelWraps : ownLabelWraps)
{
}

void PageRenderer::paint()
{
    contentLeft = static_cast<float>(page.marginLeft);
    showRevisions = options.showRevisions && document.tracking.showMarks;

    canvas.save();
    const juce::Rectangle<float> pageRect{0, 0, static_cast<float>(page.width), static_cast<float>(page.height)};
    canvas.clipRect(pageRect);
    canvas.fillRect(pageRect, colorFromJsonOr(document.pageColor, juce::Colour(0xffffffffu)));

    paintWatermark();
    paintFloatsBehind();
    paintBody();

    if (hasBlocks(page.header) || hasBlocks(page.footer)) {
        if (options.dimHeadersFooters) canvas.beginLayer(0.65f);
        if (page.header) paintBlocks(*page.header, false);
        if (page.footer) paintBlocks(*page.footer, false);
        if (options.dimHeadersFooters) canvas.endLayer();
    }
    if (hasBlocks(page.footnotes)) {
        const double contentWidth = page.width - page.marginLeft - page.marginRight;
        canvas.fillRect({contentLeft, static_cast<float>(roundAway(page.footnotes->top - 8)),
                         static_cast<float>(contentWidth * 0.33), 1.0f},
                        ruleColour);
        paintBlocks(*page.footnotes, true);
    }
    if (hasBlocks(page.endnotes)) paintBlocks(*page.endnotes, true);

    paintPageBorder();
    if (!options.printing) paintSquiggles();
    canvas.restore();
}

void PageRenderer::paintFloatsBehind()
{
    if (!hasBlocks(page.header) && !hasBlocks(page.footer)) return;
    if (options.dimHeadersFooters) canvas.beginLayer(0.65f);
    for (const auto* area : {&page.header, &page.footer}) {
        if (!*area) continue;
        for (const layout::PageBlock& block : (*area)->blocks)
            for (const layout::LayoutLine& line : block.lines) paintLine(line, LinePass::Behind);
    }
    if (options.dimHeadersFooters) canvas.endLayer();
}

void PageRenderer::paintBody()
{
    if (options.dimBody) canvas.beginLayer(0.4f);
    canvas.save();
    canvas.clipRect({0, static_cast<float>(page.bodyTop), static_cast<float>(page.width),
                     static_cast<float>(std::max(page.bodyBottom - page.bodyTop, 0.0))});

    for (const layout::PageBlock& block : page.body)
        for (const layout::LayoutLine& line : block.lines) paintLine(line, LinePass::Behind);

    // A rule between two columns, kept within the body.
    const auto paintColumnRule = [&](const layout::ColumnRule& rule) {
        const float x = std::round(static_cast<float>(rule.x) + contentLeft);
        const double top = std::clamp(rule.top, page.bodyTop, page.bodyBottom);
        const double bottom = std::clamp(rule.bottom, top, page.bodyBottom);
        canvas.fillRect({x, static_cast<float>(top), 1.0f, static_cast<float>(bottom - top)}, ruleColour);
    };
    for (const layout::ColumnRule& rule : page.earlierColumnRules) paintColumnRule(rule);
    if (page.columnCount > 1 && page.columnSeparator) {
        // From where the columns start: above them may stand the text of a continuous section start.
        for (std::size_t i = 1; i < static_cast<std::size_t>(page.columnCount) && i < page.columnX.size(); ++i)
            paintColumnRule({page.columnX[i] - page.columnSpacing * 0.5, page.columnTop, page.bodyBottom});
    }
    paintTables();
    for (const layout::PlacedDiagram& diagram : page.diagrams) paintDiagram(diagram);
    for (const layout::PageBlock& block : page.body)
        for (const layout::LayoutLine& line : block.lines) paintLine(line, LinePass::Text);
    for (const layout::PageBlock& block : page.body)
        for (const layout::LayoutLine& line : block.lines) paintLine(line, LinePass::Front);

    canvas.restore();
    if (options.dimBody) canvas.endLayer();
}

void PageRenderer::paintBlocks(const layout::PageArea& area, bool withBehind)
{
    for (LinePass pass : {LinePass::Behind, LinePass::Text, LinePass::Front}) {
        if (pass == LinePass::Behind && !withBehind) continue;
        for (const layout::PageBlock& block : area.blocks)
            for (const layout::LayoutLine& line : block.lines) paintLine(line, pass);
    }
}

void PageRenderer::paintLine(const layout::LayoutLine& line, LinePass pass)
{
    const auto objectRect = [&](const layout::AnchoredObject& object) {
        return juce::Rectangle<float>{static_cast<float>(object.x) + contentLeft, static_cast<float>(object.y + line.y),
                                      static_cast<float>(object.width), static_cast<float>(object.height)};
    };
    if (pass != LinePass::Text) {
        const char* wrap = pass == LinePass::Behind ? "behind" : "front";
        for (const layout::AnchoredObject& object : line.objects)
            if (object.wrap == wrap) paintImage(object.mediaId, objectRect(object));
        return;
    }

    if (line.decoration) paintParagraphDecor(line);
    for (const layout::AnchoredObject& object : line.objects)
        if (object.wrap != "behind" && object.wrap != "front") paintImage(object.mediaId, objectRect(object));
    if (line.label && !line.label->text.empty())
        paintTextRun(line.label->x, line.label->text, line.label->format, 0, false, line);

    for (const layout::LineFragment& fragment : line.fragments) {
        switch (fragment.kind) {
        case layout::FragmentKind::Text:
        case layout::FragmentKind::Field: {
            const std::u16string_view text = layout::drawnText(line, fragment);
            std::optional<layout::TextContext> context =
                fragment.context ? std::optional(fragment.context->view()) : std::nullopt;
            // Its end left out, the text no longer runs into the side after it.
            if (context && text.size() != fragment.text.size()) context = context->beforeOnly();
            paintTextRun(fragment.x, text, fragment.format, fragment.spaceExtra, false, line, 0,
                         fragment.rightToLeft, context ? &*context : nullptr);
            break;
        }
        case layout::FragmentKind::Tab:
            if (options.showFormattingMarks && !options.printing) paintTabMark(fragment, line);
            break;
        case layout::FragmentKind::Image:
            paintImage(fragment.mediaId,
                       {static_cast<float>(fragment.x) + contentLeft,
                        static_cast<float>(line.y + line.baseline - fragment.height), static_cast<float>(fragment.width),
                        static_cast<float>(fragment.height)});
            break;
        case layout::FragmentKind::Equation: paintMath(fragment, line); break;
        case layout::FragmentKind::DropCap:
            // The layout gives the cap's own ascent: it hangs from the first line's top, so
            // it never rises into the paragraph above.
            paintTextRun(fragment.x, fragment.text, fragment.format, fragment.spaceExtra, false, line,
                         fragment.dropCapAscent > 0 ? fragment.dropCapAscent : 0);
            break;
        }
    }
    if (line.hyphen) paintTextRun(line.hyphen->hyphenX, u"-", line.hyphen->hyphenFormat, 0, false, line);
    if (line.paragraphEnd && options.showFormattingMarks && !options.printing) paintParagraphMark(line);
}

void PageRenderer::paintImage(const std::string& mediaId, const juce::Rectangle<float>& rect)
{
    if (!mediaId.empty() && imageResolver) {
        // The pointer is used before the next lookup: the cache may drop entries on lookup.
        if (const juce::Image* image = imageResolver(mediaId)) {
            canvas.drawImage(*image, rect, 1.0f, findMedia(mediaId));
            return;
        }
    }
    juce::Path frame;
    frame.addRectangle(rect.getX() + 0.5f, rect.getY() + 0.5f, std::max(rect.getWidth() - 1.0f, 0.0f),
                       std::max(rect.getHeight() - 1.0f, 0.0f));
    canvas.strokePath(frame, 1.0f, placeholderColour, {3.0f, 3.0f}, false);
}

const model::MediaItem* PageRenderer::findMedia(const std::string& mediaId) const
{
    const auto it = document.media.find(mediaId);
    return it == document.media.end() ? nullptr : &it->second;
}

} // namespace nolvar::render::detail
