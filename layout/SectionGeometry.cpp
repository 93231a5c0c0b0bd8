/*
 * Turns a section's page setup into pixel geometry: sectionGeometry converts the sizes as given,
 * and layoutGeometry starts from that result and corrects it where the margins leave too little
 * body. Both fill the columns through setColumns, which reads the content width and appends to the
 * column lists, so the width must be set and the lists empty before it runs.
 */
#include "layout/SectionGeometry.h"

#include <algorithm>
#include <cmath>

namespace nolvar::layout {

namespace {

// The columns of a content width: explicit widths when their number matches, else equal ones.
void setColumns(SectionGeometry& g, const model::PageSetup& page);

} // namespace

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
        // A twentieth of the width, rounded to whole pixels: 900 gives 45, while 320 gives 16 and
        // is raised to 24.
        g.marginLeft = g.marginRight = std::clamp(std::floor(g.pageWidth * 0.05 + 0.5), 24.0, 96.0);
    }
    g.contentWidth = std::max(1.0, g.pageWidth - g.marginLeft - g.marginRight);
    g.bodyBottom = g.pageHeight - g.marginBottom;

    setColumns(g, page);
    return g;
}

namespace {

// Narrows two margins in proportion so that at least kMinimumBody is left of `extent`.
void narrowMargins(double extent, double& first, double& second)
{
    const double room = std::max(extent - kMinimumBody, 0.0);
    const double sum = std::max(first, 0.0) + std::max(second, 0.0);
    if (sum <= 0.0) {
        first = second = 0.0;
        return;
    }
    // With an extent of 200 and margins of 150 and 50, room is 104 and share 0.52, so they become
    // 78 and 26 and leave 96.
    const double share = room / sum;
    first = std::max(first, 0.0) * share;
    second = std::max(second, 0.0) * share;
}

} // namespace

SectionGeometry layoutGeometry(const model::Section& section, const ViewSettings& view)
{
    SectionGeometry g = sectionGeometry(section, view);
    if (g.pageHeight - g.marginTop - g.marginBottom < kMinimumBody) {
        narrowMargins(g.pageHeight, g.marginTop, g.marginBottom);
        // On a page 60 px high both margins drop to 0 and the body still ends at 96, below the
        // page's edge.
        g.bodyBottom = std::max(g.pageHeight - g.marginBottom, g.marginTop + kMinimumBody);
    }
    if (g.pageWidth - g.marginLeft - g.marginRight < kMinimumBody) {
        narrowMargins(g.pageWidth, g.marginLeft, g.marginRight);
        g.contentWidth = std::max(g.pageWidth - g.marginLeft - g.marginRight, kMinimumBody);
        g.columnWidths.clear();
        g.columnX.clear();
        // Explicit widths would not follow the widened body; without them setColumns takes its
        // equal-width branch, as the count is at least 1.
        model::PageSetup equal = section.page;
        equal.columns.widths.clear();
        setColumns(g, equal);
    }
    return g;
}

namespace {

void setColumns(SectionGeometry& g, const model::PageSetup& page)
{
    const int n = std::clamp(page.columns.count, 1, 12);
    g.columnCount = n;
    g.columnSpacing = twipsToPx(page.columns.spacing);
    if (page.columns.widths.size() == static_cast<std::size_t>(n)) {
        for (const int w : page.columns.widths) g.columnWidths.push_back(std::max(twipsToPx(w), 1.0));
    } else {
        // A content width of 600 with two columns and a spacing of 40 gives 280 each, at x 0 and
        // 320.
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
}

} // namespace

} // namespace nolvar::layout
