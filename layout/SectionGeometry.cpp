#include "layout/SectionGeometry.h"

#include <algorithm>
#include <cmath>

namespace nolvar::layout {

SectionGeometry sectionGeometry(const model::Section& section, const ViewSettings& view)
{
    const model::PageSetup& page = section.page;
    SectionGeometry g;
    g.pageWidth = twipsToPx(page.w >= 1 ? page.w : 11906);
    g.pageHeight = twipsToPx(page.h >= 1 ? page.h : 16838);
    g.marginTop = twipsToPx(page.marginTop);
    g.marginRight = twipsToPx(page.marginRight);
    g.marginBottom = twipsToPx(page.marginBottom);
    g.marginLeft = twipsToPx(page.marginLeft);
    if (view.webView) {
        g.pageWidth = std::max(view.viewportWidth > 0 ? view.viewportWidth : g.pageWidth, 320.0);
        g.pageHeight = std::max(view.viewportHeight > 0 ? view.viewportHeight : 1200.0, 400.0);
        g.marginTop = g.marginBottom = 24.0;
        g.marginLeft = g.marginRight = std::clamp(std::floor(g.pageWidth * 0.05 + 0.5), 24.0, 96.0);
    }
    g.contentWidth = std::max(1.0, g.pageWidth - g.marginLeft - g.marginRight);

    const int n = std::clamp(page.columns.count, 1, 12);
    g.columnCount = n;
    g.columnSpacing = twipsToPx(page.columns.spacing);
    if (page.columns.widths.size() == static_cast<std::size_t>(n)) {
        for (const int w : page.columns.widths) g.columnWidths.push_back(std::max(twipsToPx(w), 1.0));
    } else {
        const double each = std::max(1.0, g.contentWidth - (n - 1) * g.columnSpacing) / n;
        g.columnWidths.assign(static_cast<std::size_t>(n), each);
    }
    double x = 0.0;
    for (const double w : g.columnWidths) {
        g.columnX.push_back(x);
        x += w + g.columnSpacing;
    }
    g.columnSeparator = page.columns.sep.value_or(false);
    g.firstColumnWidth = g.columnWidths.front();
    g.bodyBottom = g.pageHeight - g.marginBottom;
    return g;
}

} // namespace nolvar::layout
