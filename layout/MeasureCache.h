// The measure cache: every body block measured once at its section's first column width and
// kept, with what the measurement depended on (width, kind, hyphenation, list labels), so a
// later layout reuses it while none of those changed.
#pragma once

#include <string>
#include <vector>

#include "layout/Diagram.h"
#include "layout/Page.h"
#include "layout/TableLayout.h"

namespace nolvar::layout {

struct CachedBlockLayout {
    int kind = 0; // 0 paragraph, 1 table, 2 diagram
    double width = 0.0;
    bool hyphenate = false;
    std::u16string signature; // the list labels measured with
    std::vector<LayoutLine> lines; // paragraph
    double height = 0.0;           // paragraph
    TableLayout table;             // table
    DiagramShapes shapes;          // diagram
    double diagramWidth = 0.0;
    double diagramHeight = 0.0;
};

// A cache entry in its hash map: the node, the key and the value (its contents apart).
inline constexpr std::uint64_t kCachedBlockBytes = sizeof(CachedBlockLayout) + 64;

// Widths within this of the cached one reuse the entry.
inline constexpr double kMeasureReuseTolerance = 0.01;

} // namespace nolvar::layout
