/*
 * Turns a diagram block into a flat list of positioned, coloured shapes and the size of the box
 * they fill. layoutDiagram settles the width, items, colour and kind, then hands them to one of
 * five layouts. Each layout works from y = 0 and reports the height of its content; the margins
 * above and below are added once, at the end. Four layouts flatten the item tree into a list of
 * texts with levels, while the hierarchy walks the tree itself, since its widths depend on who is
 * whose child. Nothing is kept between calls.
 */
#include "layout/Diagram.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <unordered_map>

#include "core/Unicode.h"
#include "model/Color.h"

namespace nolvar::layout {

namespace {

using core::Json;
using Shapes = std::vector<DiagramShape>;

constexpr std::uint32_t kDefaultColor = 0x4472C4;
constexpr std::uint32_t kGrey = 0xFF8A8886;
// Share of white mixed into the colour at each nesting level. Levels past the last entry use the
// last one, so the index never leaves the table.
constexpr double kLevelTint[] = {0.0, 0.35, 0.55, 0.7};

double levelTint(int level) { return kLevelTint[std::clamp(level, 0, 3)]; }

std::u16string nodeText(const Json& node) { return core::utf8ToUtf16(node["text"].stringRef()); }

// Alpha is forced to full only on a colour that parsed. The fallback is returned as given, so
// callers must put the alpha in it themselves.
std::uint32_t opaqueColor(std::string_view text, std::uint32_t fallback)
{
    const auto parsed = model::parseColor(text);
    return parsed ? (*parsed | 0xFF000000u) : fallback;
}

DiagramShape makeDiagramShape(double x, double y, double width, double height, std::u16string text,
                              std::string_view color, double fontSize, double cornerRadius)
{
    DiagramShape shape;
    shape.x = x;
    shape.y = y;
    shape.width = width;
    shape.height = height;
    shape.text = std::move(text);
    shape.fill = opaqueColor(color, 0xFF000000u | kDefaultColor);
    const double r = (shape.fill >> 16) & 0xFF;
    const double g = (shape.fill >> 8) & 0xFF;
    const double b = shape.fill & 0xFF;
    // Weighted brightness from 0 to 1, which picks dark or white text. The default 4472C4 gives
    // about 0.43, so white; its level 1 tint, 85A3D9, gives about 0.63, so dark.
    const double luminance = (0.299 * r + 0.587 * g + 0.114 * b) / 255.0;
    shape.textColor = opaqueColor(luminance > 0.62 ? "#1F2430" : "#FFFFFF", 0xFFFFFFFF);
    shape.fontSize = fontSize;
    shape.cornerRadius = cornerRadius;
    return shape;
}

// Arrows and connectors: grey, no text, square corners.
DiagramShape makeGreyShape(int kind, double x, double y, double width, double height, double fontSize)
{
    DiagramShape shape;
    shape.kind = kind;
    shape.x = x;
    shape.y = y;
    shape.width = width;
    shape.height = height;
    shape.fill = kGrey;
    shape.textColor = kind == kDiagramArrow ? kGrey : 0xFFFFFFFF;
    shape.fontSize = fontSize;
    shape.cornerRadius = 0.0;
    return shape;
}

struct DiagramItem {
    std::u16string text;
    int level = 0;
};

// Each parent goes in just before its descendants, so the flat list reads as the tree does from
// top to bottom. Recursion goes as deep as the items are nested.
void flattenDiagramItems(const Json& items, int level, std::vector<DiagramItem>& out)
{
    for (const auto& node : items.arrayRef()) {
        out.push_back({nodeText(node), level});
        flattenDiagramItems(node["children"], level + 1, out);
    }
}

std::vector<DiagramItem> diagramItems(const Json& items)
{
    std::vector<DiagramItem> out;
    flattenDiagramItems(items, 0, out);
    return out;
}

struct Content {
    Shapes shapes;
    double height = 0.0;
};

std::string tintOf(std::string_view color, int level) { return shadeColor(color, "#FFFFFF", levelTint(level)); }

Content layoutListDiagram(const Json& items, double w, std::string_view color)
{
    Content c;
    double y = 0.0;
    for (auto& item : diagramItems(items)) {
        // Each level moves the box 36 to the right, but never past half the width. At width 400 a
        // level 2 item starts at 72 and is 328 wide.
        const double indent = std::min(item.level * 36.0, w * 0.5);
        c.shapes.push_back(makeDiagramShape(indent, y, std::max(w - indent, 80.0), 38, std::move(item.text),
                                            tintOf(color, item.level), 12, 6));
        y += 46;
    }
    // Rows are 38 high with a gap of 8, and the gap after the last row is taken off: two items
    // give 84. With no items this would be -8, hence the floor at 0.
    c.height = std::max(y - 8, 0.0);
    return c;
}

Content layoutProcessDiagram(const Json& items, double w, std::string_view color)
{
    Content c;
    auto list = diagramItems(items);
    // Aims at three boxes and two arrows of 26 per row, held between 96 and 160. At width 600 a
    // third would be 182, so 160 is used.
    const double boxW = std::min(std::max(std::floor((w - 52) / 3), 96.0), 160.0);
    // One more 26 is added to the width because the last box in a row has no arrow after it. Width
    // 600 gives 626 / 186, so 3 boxes; at least 1 keeps the loop below advancing.
    const std::size_t perRow = static_cast<std::size_t>(std::max(std::floor((w + 26) / (boxW + 26)), 1.0));
    std::size_t rows = 0;
    for (std::size_t first = 0; first < list.size(); first += perRow, ++rows) {
        const std::size_t count = std::min(perRow, list.size() - first);
        const double y = 68.0 * static_cast<double>(rows);
        double x = std::max((w - (count * boxW + (count - 1) * 26.0)) * 0.5, 0.0);
        for (std::size_t k = 0; k < count; ++k) {
            auto& item = list[first + k];
            c.shapes.push_back(makeDiagramShape(x, y, boxW, 46, std::move(item.text), tintOf(color, item.level), 12, 6));
            x += boxW;
            // Arrows join boxes of the same row only; none leads from the end of one row to the
            // start of the next.
            if (k + 1 < count) {
                c.shapes.push_back(makeGreyShape(kDiagramArrow, x, y, 26, 46, 18));
                x += 26;
            }
        }
    }
    c.height = std::max(static_cast<double>(rows) * 68 - 22, 0.0);
    return c;
}

Content layoutCycleDiagram(const Json& items, double w, std::string_view color)
{
    Content c;
    auto list = diagramItems(items);
    // At least 1, so that the step below never divides by zero. An empty list still takes the full
    // height of 230.
    const std::size_t n = std::max<std::size_t>(list.size(), 1);
    const double h = n <= 4 ? 230.0 : 290.0;
    const double cx = w * 0.5;
    const double cy = h * 0.5;
    // Half a box (59) and a margin of 8 are kept from the sides. Below a width of 268 the radius
    // stays at 67, and the clamp on x is what holds the boxes inside.
    const double rx = std::max(cx - 59 - 8, 67.0);
    const double ry = (h - 42) * 0.5 - 4;
    const double step = 2 * std::numbers::pi / static_cast<double>(n);
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Starting a quarter turn back puts the first item at the top; as y grows downwards, the
        // rest follow clockwise.
        const double a = static_cast<double>(i) * step - std::numbers::pi / 2;
        const double x = std::max(std::min(std::cos(a) * rx + cx - 59, w - 118), 0.0);
        const double y = std::max(std::min(std::sin(a) * ry + cy - 21, h - 42), 0.0);
        c.shapes.push_back(
            makeDiagramShape(x, y, 118, 42, std::move(list[i].text), tintOf(color, list[i].level), 12, 10));
    }
    if (n > 1) {
        for (std::size_t i = 0; i < n; ++i) {
            // Half a step further than item i, so the arrow sits between it and the next; the last
            // one points back to the first.
            const double a = (static_cast<double>(i) + 0.5) * step - std::numbers::pi / 2;
            DiagramShape arrow =
                makeGreyShape(kDiagramArrow, std::cos(a) * rx + cx - 10, std::sin(a) * ry + cy - 10, 20, 20, 18);
            // Direction of travel along the ellipse, from the derivative of its x and y, in
            // degrees. With two items the first arrow is at a = 0, the right-hand side, and gets
            // 90: straight down.
            arrow.angle = std::atan2(ry * std::cos(a), -rx * std::sin(a)) * 57.29577951308232;
            c.shapes.push_back(arrow);
        }
    }
    c.height = h;
    return c;
}

// Levels play no part here: width and tint follow the position in the flattened list. At width 600
// three items get bottoms of 180, 360 and 540, centred by an offset of 30.
Content layoutPyramidDiagram(const Json& items, double w, std::string_view color)
{
    Content c;
    auto list = diagramItems(items);
    const std::size_t count = list.size();
    const double n = static_cast<double>(std::max<std::size_t>(count, 1));
    const double base = std::min(540.0, w);
    const double offset = (w - base) * 0.5;
    for (std::size_t k = 0; k < count; ++k) {
        const double i = static_cast<double>(k);
        const double bottomW = (i + 1) * base / n;
        const double topW = (i + 0.22) * base / n;
        // Runs from the plain colour at the top to 0.55 white at the bottom. A single item is
        // handled apart because n - 1 would be 0.
        const double tint = count > 1 ? i * 0.55 / (n - 1) : 0.0;
        DiagramShape shape = makeDiagramShape((base - bottomW) * 0.5 + offset, i * 50, bottomW, 46,
                                              std::move(list[k].text), shadeColor(color, "#FFFFFF", tint), 12, 0);
        // Top edge as a share of the bottom one, which gives the slanted sides: 0.22 for the first
        // row, 1.22 / 2 = 0.61 for the second.
        shape.topRatio = std::max(std::min(topW / bottomW, 1.0), 0.05);
        c.shapes.push_back(std::move(shape));
    }
    c.height = n * 50 - 4;
    return c;
}

// Serves one layout call: the shapes are moved out at the end, while the depth and the widths stay
// behind. Widths are keyed by node address, so the items must neither move nor change meanwhile.
class HierarchyLayouter {
public:
    explicit HierarchyLayouter(std::string_view color) : color(color) {}

    Content layout(const Json& items, double w)
    {
        const auto& top = items.arrayRef();
        double total = 0.0;
        for (const auto& node : top) total += subtreeWidth(node);
        // The size is unsigned, so subtracting 1 from an empty list would wrap to a huge number.
        if (!top.empty()) total += 16.0 * static_cast<double>(top.size() - 1);
        double x = std::max((w - total) * 0.5, 0.0);
        for (const auto& node : top) {
            placeHierarchyNode(node, x, 0);
            x += subtreeWidth(node) + 16;
        }
        // A tree too wide is squeezed sideways only; heights and font sizes stay. Two lone nodes
        // take 280, so at width 140 the second goes from x = 148 to 74 and becomes 66 wide.
        if (total > w && total > 0) {
            for (auto& shape : shapes) {
                shape.x = shape.x * w / total;
                shape.width = std::max(shape.width * w / total, 2.0);
            }
        }
        return {std::move(shapes), (maxDepth + 1) * 68.0 - 26};
    }

private:
    // Widths are remembered per node: placing a node asks for its children's again.
    double subtreeWidth(const Json& node)
    {
        if (auto known = widths.find(&node); known != widths.end()) return known->second;
        const auto& children = node["children"].arrayRef();
        double width = 132.0;
        if (!children.empty()) {
            // A node is as wide as its children side by side with gaps of 16, and never narrower
            // than its own box: two leaves give 280.
            double sum = 16.0 * static_cast<double>(children.size() - 1);
            for (const auto& child : children) sum += subtreeWidth(child);
            width = std::max(132.0, sum);
        }
        widths.emplace(&node, width);
        return width;
    }

    // Centres the box over the slot its subtree takes, from x on, then places the children in that
    // slot. The connectors fill the 30 between rows: a stem from y + 38, a bar at y + 52 and drops
    // from y + 53 that end at y + 68, where the children's boxes begin.
    void placeHierarchyNode(const Json& node, double x, int depth)
    {
        maxDepth = std::max(maxDepth, depth);
        const double sw = subtreeWidth(node);
        const double centre = x + sw * 0.5;
        const double y = depth * 68.0;
        shapes.push_back(makeDiagramShape(centre - 66, y, 132, 38, nodeText(node), tintOf(color, depth), 12, 6));
        const auto& children = node["children"].arrayRef();
        if (children.empty()) return;
        shapes.push_back(makeGreyShape(kDiagramConnector, centre - 1, y + 38, 2, 15, 12));
        double u = 16.0 * static_cast<double>(children.size() - 1);
        for (const auto& child : children) u += subtreeWidth(child);
        double start = x + (sw - u) * 0.5;
        std::vector<double> centres;
        centres.reserve(children.size());
        for (const auto& child : children) {
            const double childWidth = subtreeWidth(child);
            placeHierarchyNode(child, start, depth + 1);
            centres.push_back(start + childWidth * 0.5);
            start += childWidth + 16;
        }
        // An only child needs no bar, as the stem and the drop meet. Otherwise the bar reaches 1
        // past the outer centres to cover the 2 wide drops: centres 66 and 214 give a bar from 65
        // to 215.
        if (centres.size() > 1) {
            const auto [lo, hi] = std::minmax_element(centres.begin(), centres.end());
            shapes.push_back(makeGreyShape(kDiagramConnector, *lo - 1, y + 52, *hi - *lo + 2, 2, 12));
        }
        for (const double m : centres) shapes.push_back(makeGreyShape(kDiagramConnector, m - 1, y + 53, 2, 15, 12));
    }

    std::string color;
    Shapes shapes;
    int maxDepth = 0;
    std::unordered_map<const Json*, double> widths;
};

} // namespace

// Mixes each channel separately, t = 0 giving a and t = 1 giving b, rounded to the nearest value.
// Text that does not parse counts as the default colour. 4472C4 mixed with white at 0.35 gives
// 85A3D9.
std::string shadeColor(std::string_view a, std::string_view b, double t)
{
    const std::uint32_t from = model::parseColor(a).value_or(kDefaultColor);
    const std::uint32_t to = model::parseColor(b).value_or(kDefaultColor);
    std::uint32_t out = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const double ca = (from >> shift) & 0xFF;
        const double cb = (to >> shift) & 0xFF;
        const double v = std::clamp(std::floor((cb - ca) * t + ca + 0.5), 0.0, 255.0);
        out |= static_cast<std::uint32_t>(v) << shift;
    }
    // Exactly the hash sign, six digits and the terminator; the mix fills only 24 bits, so it
    // never needs more digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(out));
    return text;
}

DiagramLayout layoutDiagram(const model::Block& block, double width)
{
    // NaN must be caught here, since std::max below would let it through. Negative and small
    // widths end up at 120 as well.
    double w = (!std::isfinite(width) || width == 0) ? 120.0 : width;
    w = std::max(w, 120.0);
    const Json& extras = block.extras;
    const Json& items = extras["items"].isArray() ? extras["items"] : core::sharedNullJson();
    const std::string& props = extras["props"]["color"].stringRef();
    const std::string color = props.empty() ? std::string("#4472C4") : props;
    const std::string& kind = extras["kind"].stringRef();

    Content content;
    // A kind that matches none of these names, or an empty one, is laid out as a list.
    if (kind == "process") content = layoutProcessDiagram(items, w, color);
    else if (kind == "cycle") content = layoutCycleDiagram(items, w, color);
    else if (kind == "hierarchy") content = HierarchyLayouter(color).layout(items, w);
    else if (kind == "pyramid") content = layoutPyramidDiagram(items, w, color);
    else content = layoutListDiagram(items, w, color);

    // Moves everything below the top margin of 8; the 16 added to the height covers top and
    // bottom. One list item of 38 gives a diagram 54 high. The width returned is the one used,
    // which may be more than was asked for.
    for (auto& shape : content.shapes) shape.y += 8;
    return {std::make_shared<const Shapes>(std::move(content.shapes)), w, content.height + 16};
}

} // namespace nolvar::layout
