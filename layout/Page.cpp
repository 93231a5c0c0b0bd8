#include "layout/Page.h"

#include <algorithm>

#include "layout/LineBreaks.h"

namespace nolvar::layout {

std::u16string_view drawnText(const LayoutLine& line, const LineFragment& fragment)
{
    const std::u16string_view text = fragment.text.view();
    if (line.hyphen && fragment.kind == FragmentKind::Text && fragment.end == line.end && !text.empty()
        && text.back() == kSoftHyphen)
        return text.substr(0, text.size() - 1);
    return text;
}

void LayoutLine::shiftX(double dx)
{
    if (dx == 0.0) return;
    for (auto& fragment : fragments) fragment.x += dx;
    if (label) label->x += dx;
    for (auto& object : objects) object.x += dx;
    if (decoration) decoration->decorationX += dx;
    if (hyphen) hyphen->hyphenX += dx;
}

void LayoutLine::placeInRow(double rowY, double columnX, const SectionGeometry& geometry)
{
    y += rowY;
    column = 0;
    shiftX(columnX);
    placeAnchoredObjects(geometry);
}

void LayoutLine::placeAnchoredObjects(const SectionGeometry& g)
{
    for (auto& object : objects) {
        if (!object.relH.empty()) {
            const bool page = object.relH == "page";
            const double left = page ? 0.0 : g.marginLeft;
            const double room = (page ? g.pageWidth : g.contentWidth) - object.width;
            const double offset = object.alignH == "right" ? room : object.alignH == "center" ? room * 0.5 : 0.0;
            object.x = offset + left + object.dx - g.marginLeft;
        }
        if (!object.relV.empty()) {
            const bool page = object.relV == "page";
            const double top = page ? 0.0 : g.marginTop;
            const double room = (page ? g.pageHeight : g.pageHeight - g.marginTop - g.marginBottom) - object.height;
            const double offset = object.alignV == "bottom" ? room : object.alignV == "center" ? room * 0.5 : 0.0;
            object.y = offset + top + object.dy - y;
        }
    }
}

double pageAvailableBottom(const Page& page)
{
    return page.footnotesHeight != 0.0 ? page.bodyBottom - (page.footnotesHeight + kFootnoteGap) : page.bodyBottom;
}

bool pageHasContent(const Page& page)
{
    return !page.body.empty() || !page.tables.empty() || !page.diagrams.empty();
}

double pageContentBottom(const Page& page)
{
    double bottom = page.bodyTop;
    for (const auto& block : page.body)
        for (const auto& line : block.lines) bottom = std::max(bottom, line.y + line.height);
    for (const auto& row : page.tables) bottom = std::max(bottom, row.y + row.height);
    for (const auto& diagram : page.diagrams) bottom = std::max(bottom, diagram.y + diagram.height);
    return bottom;
}

} // namespace nolvar::layout
