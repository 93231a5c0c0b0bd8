// Diagrams: a block of kind SmartArt (extras "kind", "items" tree of {"text", "children"} and
// "props" with the base "color") laid out into a flat list of shapes, relative to the
// diagram's top-left corner. Kinds "process", "cycle", "hierarchy" and "pyramid" (exact); any
// other kind is a list. Fills are shades of the base colour toward white by level; text is dark
// on light fills and white on dark ones. Nothing fails: missing items give an empty diagram,
// unreadable colours the default blue.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/Block.h"

namespace nolvar::layout {

enum DiagramShapeKind : int {
    kDiagramBox = 0,       // rounded rectangle with centred text, a trapezoid when topRatio < 0.999
    kDiagramArrow = 1,     // centred in its box, rotated by angle
    kDiagramConnector = 2, // filled rectangle
};

struct DiagramShape {
    int kind = kDiagramBox;
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    std::u16string text;
    std::uint32_t fill = 0xFF4472C4;      // 0xAARRGGBB
    std::uint32_t textColor = 0xFFFFFFFF; // 0xAARRGGBB
    double fontSize = 12.0;
    double cornerRadius = 6.0;
    double topRatio = 1.0; // top edge width / width
    double angle = 0.0;    // degrees from +x toward +y
};

using DiagramShapes = std::shared_ptr<const std::vector<DiagramShape>>;

struct DiagramLayout {
    DiagramShapes shapes;
    double width = 0.0;
    double height = 0.0;
};

// `width` is the space available (at least 120 is used).
DiagramLayout layoutDiagram(const model::Block& block, double width);

// a + (b - a) * t per channel, as "#RRGGBB"; a colour that does not parse counts as #4472C4.
std::string shadeColor(std::string_view a, std::string_view b, double t);

} // namespace nolvar::layout
