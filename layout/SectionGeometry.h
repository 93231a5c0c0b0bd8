// Section geometry: a section's page in pixels (96 per inch; 15 twips a pixel), with its
// columns, or one screen-sized sheet in web view. Every layout phase works on this, never on
// the section's twips.
#pragma once

#include <vector>

#include "model/Section.h"

namespace nolvar::layout {

struct ViewSettings {
    bool webView = false;
    double viewportWidth = 900.0;
    double viewportHeight = 1200.0;
};

struct SectionGeometry {
    double pageWidth = 0.0;
    double pageHeight = 0.0;
    double marginTop = 0.0;
    double marginRight = 0.0;
    double marginBottom = 0.0;
    double marginLeft = 0.0;
    double contentWidth = 0.0; // at least 1
    double firstColumnWidth = 0.0;
    double bodyBottom = 0.0;
    int columnCount = 1; // 1..12
    double columnSpacing = 0.0;
    std::vector<double> columnWidths;
    std::vector<double> columnX; // left edges from the left margin
    bool columnSeparator = false;
};

// Twips to px.
inline double twipsToPx(double twips) { return twips * 0.05 * 4.0 / 3.0; }

// A page size below 1 twip is taken as A4. Margins are used as they are; the content width is
// at least 1 px, so margins wider than the page leave a 1 px column.
SectionGeometry sectionGeometry(const model::Section& section, const ViewSettings& view);

// The least body a laid-out page gets across and down, px (one inch).
inline constexpr double kMinimumBody = 96.0;

// The geometry the layout works on: sectionGeometry, except that margins leaving less than
// kMinimumBody across or down are narrowed in proportion until that much is left (to 0 on a
// page smaller than it), and the columns of such a page share the widened body. A page of
// margins wider than itself would otherwise take one character a line and one line a page.
SectionGeometry layoutGeometry(const model::Section& section, const ViewSettings& view);

} // namespace nolvar::layout
