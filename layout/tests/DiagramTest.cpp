/*
 * Checks layoutDiagram by laying out small SmartArt blocks at fixed widths and comparing
 * positions, sizes, colours and heights with exact numbers. node and leaves build the item tree,
 * diagram wraps it in a block, and boxes and countKind pick shapes out of the result by kind. Some
 * tests index the shape list directly, so they also hold the order in which shapes are emitted.
 */
#include "layout/Diagram.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Json.h"

using namespace nolvar::layout;
using nolvar::core::Json;
using nolvar::model::Block;
using nolvar::model::BlockKind;

namespace {

Json node(const std::string& text, std::vector<Json> children = {})
{
    Json n = Json::object({{"text", text}});
    // A leaf has no "children" key at all, rather than an empty array.
    if (!children.empty()) n.set("children", Json(Json::Array(children)));
    return n;
}

Json leaves(int count)
{
    Json items = Json::array();
    for (int i = 0; i < count; ++i) items.push(node("n" + std::to_string(i)));
    return items;
}

Block diagram(const std::string& kind, Json items, const std::string& color = "")
{
    Block b;
    b.kind = BlockKind::SmartArt;
    b.t = "smartart";
    b.id = "d1";
    b.extras = Json::object({{"kind", kind}, {"items", std::move(items)}});
    // Without a colour the block gets no "props", so those tests run on the default base colour.
    if (!color.empty()) b.extras.mut().set("props", Json::object({{"color", color}}));
    return b;
}

// Returns copies in emitted order, so a test can index the boxes of a temporary layout.
std::vector<DiagramShape> boxes(const DiagramLayout& layout)
{
    std::vector<DiagramShape> out;
    for (const auto& s : *layout.shapes)
        if (s.kind == kDiagramBox) out.push_back(s);
    return out;
}

int countKind(const DiagramLayout& layout, int kind)
{
    int n = 0;
    for (const auto& s : *layout.shapes) n += s.kind == kind;
    return n;
}

} // namespace

TEST(Diagram, ListIndentsByLevel)
{
    const Json items(Json::Array{node("a", {node("b", {node("c", {node("d", {node("e", {node("f")})})})})})});
    // Levels 0..5; keep 0, 1 and 5 as in a three-item check.
    Json three = Json::array();
    three.push(node("a"));
    three.push(node("b"));
    three.push(node("f"));
    const auto flat = layoutDiagram(diagram("list", items), 400);
    const auto b = boxes(flat);
    ASSERT_EQ(b.size(), 6u);
    struct Row {
        std::size_t index;
        double x, width, y;
    };
    // Each level moves 36 px right and loses that much width, and each row starts 46 px lower.
    // Level 5 has x = 5 * 36 = 180, width 400 - 180 = 220 and y = 8 + 5 * 46 = 238.
    for (const Row r : {Row{0, 0, 400, 8}, Row{1, 36, 364, 54}, Row{5, 180, 220, 238}}) {
        EXPECT_DOUBLE_EQ(b[r.index].x, r.x) << r.index;
        EXPECT_DOUBLE_EQ(b[r.index].width, r.width) << r.index;
        EXPECT_DOUBLE_EQ(b[r.index].y, r.y) << r.index;
        EXPECT_DOUBLE_EQ(b[r.index].height, 38) << r.index;
    }
    // Six steps of 46, less the gap of 8 after the last box, plus 8 above and 8 below: 284.
    EXPECT_DOUBLE_EQ(flat.height, 6 * 46 - 8 + 16);
    EXPECT_DOUBLE_EQ(layoutDiagram(diagram("list", three), 400).height, 146);
    // Deeper levels take the palest tint; level 1 is 0.35 of the way to white.
    EXPECT_EQ(b[1].fill, 0xFF85A3D9u);
    EXPECT_EQ(b[4].fill, b[5].fill);
    EXPECT_EQ(b[0].textColor, 0xFFFFFFFFu);
}

TEST(Diagram, Process)
{
    const auto wide = layoutDiagram(diagram("process", leaves(5)), 600);
    const auto b = boxes(wide);
    ASSERT_EQ(b.size(), 5u);
    // Boxes of 160 with gaps of 26 fit three to a row in 600 px, as 3 * 160 + 2 * 26 = 532.
    // Centring leaves (600 - 532) / 2 = 34 on the left, and the second row of two starts at (600 -
    // 346) / 2 = 127.
    EXPECT_DOUBLE_EQ(b[0].width, 160);
    EXPECT_DOUBLE_EQ(b[0].x, 34);
    EXPECT_DOUBLE_EQ(b[1].x, 34 + 186);
    EXPECT_DOUBLE_EQ(b[3].x, 127);
    EXPECT_DOUBLE_EQ(b[3].y, 68 + 8);
    EXPECT_EQ(countKind(wide, kDiagramArrow), 3); // none joins the rows
    EXPECT_DOUBLE_EQ(wide.height, 130);
    const auto& arrow = (*wide.shapes)[1];
    EXPECT_EQ(arrow.kind, kDiagramArrow);
    // The arrow fills the gap after the first box: 34 + 160 = 194.
    EXPECT_DOUBLE_EQ(arrow.x, 194);
    EXPECT_DOUBLE_EQ(arrow.width, 26);
    EXPECT_EQ(arrow.fill, 0xFF8A8886u);
    EXPECT_DOUBLE_EQ(arrow.fontSize, 18);

    const auto narrow = layoutDiagram(diagram("process", leaves(3)), 200);
    // At this width the boxes stack one to a row, so there are no neighbours to join, and the
    // third starts two row steps down at 144.
    EXPECT_EQ(countKind(narrow, kDiagramArrow), 0);
    EXPECT_DOUBLE_EQ(boxes(narrow)[0].width, 96);
    EXPECT_DOUBLE_EQ(boxes(narrow)[2].y, 2 * 68 + 8);
}

TEST(Diagram, Cycle)
{
    const auto four = layoutDiagram(diagram("cycle", leaves(4)), 500);
    const auto b = boxes(four);
    ASSERT_EQ(b.size(), 4u);
    EXPECT_NEAR(b[0].x, 191, 1e-9);
    EXPECT_NEAR(b[0].y, 4 + 8, 1e-9);
    EXPECT_DOUBLE_EQ(b[0].cornerRadius, 10);
    EXPECT_DOUBLE_EQ(four.height, 246);
    ASSERT_EQ(countKind(four, kDiagramArrow), 4);
    // The boxes come first in the list, so index 4 is the first arrow. The common factor sqrt(0.5)
    // cancels, leaving the arctangent of 90 / 183, about 26.19 degrees.
    const auto& firstArrow = (*four.shapes)[4];
    EXPECT_NEAR(firstArrow.angle, std::atan2(90 * std::sqrt(0.5), 183 * std::sqrt(0.5)) * 180 / M_PI, 1e-9);
    EXPECT_NEAR(firstArrow.angle, 26.19, 0.01);
    EXPECT_DOUBLE_EQ(layoutDiagram(diagram("cycle", leaves(5)), 500).height, 306);
    // A single item has no other item to point to.
    EXPECT_EQ(countKind(layoutDiagram(diagram("cycle", leaves(1)), 500), kDiagramArrow), 0);
}

TEST(Diagram, Pyramid)
{
    const auto p = layoutDiagram(diagram("pyramid", leaves(3)), 800);
    const auto b = boxes(p);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_DOUBLE_EQ(b[0].width, 180);
    EXPECT_DOUBLE_EQ(b[0].x, 310);
    EXPECT_NEAR(b[0].topRatio, 0.22, 1e-12);
    // The third bar is three times as wide as the first, and both are centred: (800 - 180) / 2 =
    // 310 and (800 - 540) / 2 = 130.
    EXPECT_DOUBLE_EQ(b[2].width, 540);
    EXPECT_DOUBLE_EQ(b[2].x, 130);
    // Both checked ratios fit (i + 0.22) / (i + 1), which gives 0.22 for the first bar and 0.74
    // for the third.
    EXPECT_NEAR(b[2].topRatio, 2.22 / 3, 1e-12);
    EXPECT_DOUBLE_EQ(b[2].y, 108);
    EXPECT_DOUBLE_EQ(p.height, 3 * 50 - 4 + 16);
    // The tint follows the position: the last is 0.55 of the way to white.
    EXPECT_EQ(b[0].fill, 0xFF4472C4u);
}

TEST(Diagram, Hierarchy)
{
    const Json items(Json::Array{node("root", {node("a"), node("b"), node("c")})});
    const auto h = layoutDiagram(diagram("hierarchy", items), 600);
    const auto b = boxes(h);
    ASSERT_EQ(b.size(), 4u);
    // 66 is half a box, so the root is centred at 300. The children's centres lie 148 apart around
    // it, which puts the first at 152 and its left edge at 86.
    EXPECT_DOUBLE_EQ(b[0].x + 66, 300);
    EXPECT_DOUBLE_EQ(b[1].x, 86);
    EXPECT_DOUBLE_EQ(b[1].y, 68 + 8);
    EXPECT_DOUBLE_EQ(h.height, 126);
    const auto& shapes = *h.shapes;
    // Box, its connector down, the three children, the bar, the connectors up.
    ASSERT_EQ(shapes.size(), 9u);
    EXPECT_EQ(shapes[1].kind, kDiagramConnector);
    EXPECT_DOUBLE_EQ(shapes[1].height, 15);
    EXPECT_DOUBLE_EQ(shapes[5].y, 52 + 8);
    // The bar runs from the first child's centre to the last one's, 2 * 148, plus 2.
    EXPECT_DOUBLE_EQ(shapes[5].width, 2 * 148 + 2);
    for (int i = 6; i < 9; ++i) EXPECT_DOUBLE_EQ(shapes[i].height, 15);

    // Too wide: narrowed horizontally only, never below 2 px.
    const auto squeezed = layoutDiagram(diagram("hierarchy", Json(Json::Array{node("r", {node("a"), node("b"), node("c"), node("d"), node("e"), node("f"), node("g"), node("h"), node("i"), node("j")})})), 200);
    for (const auto& s : *squeezed.shapes) {
        EXPECT_GE(s.width, 2);
        // The 2 px minimum width can carry a shape past the right edge, hence the extra 2.
        EXPECT_LE(s.x + s.width, 200 + 2);
    }
    EXPECT_DOUBLE_EQ(boxes(squeezed)[0].height, 38);
}

TEST(Diagram, MissingItemsAndFallbacks)
{
    struct Case {
        std::string kind;
        double height;
    };
    // Items that are not an array give no boxes, yet the height is not zero: the list keeps only
    // its 8 + 8 px of margin, the pyramid the height of one bar, 50 - 4 + 16 = 62, and the cycle
    // the same 246 as with four items.
    for (const Case& c : {Case{"list", 16}, Case{"process", 16}, Case{"cycle", 246}, Case{"pyramid", 62}, Case{"hierarchy", 58}}) {
        Block b = diagram(c.kind, Json("not an array"));
        const auto layout = layoutDiagram(b, 400);
        EXPECT_DOUBLE_EQ(layout.height, c.height) << c.kind;
        EXPECT_EQ(boxes(layout).size(), 0u) << c.kind;
    }
    // Widths below 120, zero or not finite become 120.
    for (const double w : {0.0, -5.0, 50.0, double(NAN), double(INFINITY)}) EXPECT_DOUBLE_EQ(layoutDiagram(diagram("list", leaves(1)), w).width, 120) << w;
    // Letter case matters: "Process" is a list.
    EXPECT_DOUBLE_EQ(boxes(layoutDiagram(diagram("Process", leaves(2)), 600))[1].y, 54);
    // A light base colour gives dark text; one that does not parse gives the default blue.
    EXPECT_EQ(boxes(layoutDiagram(diagram("list", leaves(1), "#FFFFFF"), 400))[0].textColor, 0xFF1F2430u);
    EXPECT_EQ(boxes(layoutDiagram(diagram("list", leaves(1), "nonsense"), 400))[0].fill, 0xFF4472C4u);
    // Halfway from 0 to 255 is 127.5, which rounds up to 128, or 80 in hex.
    EXPECT_EQ(shadeColor("#000000", "#FFFFFF", 0.5), "#808080");
    // An amount of 0 adds no tint, so the result is the default colour that replaced the
    // unreadable one.
    EXPECT_EQ(shadeColor("bad", "#FFFFFF", 0), "#4472C4");
}
