// Tables: properties, grid, rows, spans, merges and the paragraphs of their cells.
#include <gtest/gtest.h>

#include "docx/tests/DocxTestSupport.h"

namespace nolvar::docx {
namespace {

using testing::between;
using testing::writerFor;

// Builds a one-table document and writes only that table. The table has to be the first body
// block, because writeTable is given blocks[0]; paragraphs for its cells follow as further body
// blocks and name their cell through "tableId", "row" and "col". The comma is added only when
// there are such blocks, so the JSON parses either way.
std::string tableOf(std::string_view table, std::string_view cellBlocks = "") {
    auto writer = writerFor(std::string(R"({"body":[)") + std::string(table) +
                            (cellBlocks.empty() ? "" : ",") + std::string(cellBlocks) + "]}");
    return writer->writeTable(writer->blocks[0]);
}

// Expected border markup. `vertical` styles the left, right and insideV lines, `horizontal` the
// top, bottom and insideH lines, so borders("1F3763", "none") leaves only the horizontal rules.
// Size and colour are written even on a "none" side, and the order of the sides is part of the
// comparison.
std::string borders(const char* colour, const char* vertical = "single", const char* horizontal = "single") {
    std::string out = "<w:tblBorders>";
    for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"}) {
        const std::string s = side;
        const char* value = s == "left" || s == "right" || s == "insideV" ? vertical : horizontal;
        out += "<w:" + s + " w:val=\"" + value + "\" w:sz=\"4\" w:space=\"0\" w:color=\"" + colour + "\"/>";
    }
    return out + "</w:tblBorders>";
}

// A table with neither "cols" nor "rows" still gets one row with one cell holding an empty
// paragraph, since WordprocessingML wants a paragraph in every cell. The grid is then empty and
// both widths are auto.
TEST(DocxTables, DefaultTable) {
    EXPECT_EQ(tableOf(R"({"t":"table"})"),
              "<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:w=\"0\" w:type=\"auto\"/>" + borders("A6A6A6") +
                  "</w:tblPr><w:tblGrid></w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w=\"0\" w:type=\"auto\"/></w:tcPr><w:p/>"
                  "</w:tc></w:tr></w:tbl>");
}

TEST(DocxTables, TableProperties) {
    struct Case {
        const char* props;
        std::string expected; // the text between the width and </w:tblPr>
    };
    // Unusable values fall back instead of failing: the colour "red" becomes A6A6A6, "dotted"
    // borders become the full set, and "left" alignment writes no w:jc. In the margins "57" is
    // read as a number, -3 is held at 0, 108.7 is cut to 108 and `true` is dropped; the sides come
    // out as top, left, right whatever their order in the JSON. A margin object whose only value
    // is unusable still writes an empty w:tblCellMar, whereas {} writes none. The look value is a
    // bit sum: 0420 is first row 0020 plus no vertical bands 0400, and 03C0 is 0040 + 0080 + 0100
    // + 0200.
    const Case cases[] = {
        {R"({"borders":"horizontal","borderColor":"#1f3763"})", borders("1F3763", "none")},
        {R"({"borders":"none","borderColor":"red"})", borders("A6A6A6", "none", "none")},
        {R"({"borders":null,"borderColor":null,"align":"center","fixedLayout":true})",
         "<w:jc w:val=\"center\"/>" + borders("A6A6A6") + "<w:tblLayout w:type=\"fixed\"/>"},
        {R"({"borders":"dotted","align":"left"})", borders("A6A6A6")},
        {R"({"cellMargins":{"left":"abc"}})", borders("A6A6A6") + "<w:tblCellMar></w:tblCellMar>"},
        {R"({"cellMargins":{"right":"57","top":-3,"bottom":true,"left":108.7}})",
         borders("A6A6A6") + "<w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/><w:left w:w=\"108\" w:type=\"dxa\"/>"
                             "<w:right w:w=\"57\" w:type=\"dxa\"/></w:tblCellMar>"},
        {R"({"cellMargins":{}})", borders("A6A6A6")},
        {R"({"look":{}})", borders("A6A6A6") + "<w:tblLook w:val=\"0420\" w:firstRow=\"1\" w:lastRow=\"0\" w:firstColumn=\"0\" "
                                               "w:lastColumn=\"0\" w:noHBand=\"0\" w:noVBand=\"1\"/>"},
        {R"({"look":{"firstRow":false,"lastRow":true,"firstColumn":true,"lastColumn":true,"bandedRows":false,"bandedColumns":true}})",
         borders("A6A6A6") + "<w:tblLook w:val=\"03C0\" w:firstRow=\"0\" w:lastRow=\"1\" w:firstColumn=\"1\" "
                             "w:lastColumn=\"1\" w:noHBand=\"1\" w:noVBand=\"0\"/>"},
    };
    for (const Case& c : cases) {
        const std::string xml = tableOf(std::string(R"({"t":"table","props":)") + c.props + "}");
        // None of the cases gives "cols", so the width is auto in each and its text marks where
        // the compared part begins.
        const std::string head = "<w:tblW w:w=\"0\" w:type=\"auto\"/>";
        const auto start = xml.find(head) + head.size();
        EXPECT_EQ(xml.substr(start, xml.find("</w:tblPr>") - start), c.expected) << c.props;
    }
}

TEST(DocxTables, RowsCellsSpansAndMerges) {
    // "col" counts every entry of the row, placeholders included, so paragraph "c" at col 2 lands
    // in the second written cell of row 2. The paragraph for table "U" must not show up at all.
    // "repeatHeader" marks the first row only; later rows need "header" to be the boolean true, so
    // "yes" is ignored.
    const std::string xml = tableOf(
        R"({"t":"table","id":"T","cols":[1000,2000,3000],"props":{"repeatHeader":true},"rows":[
            {"cells":[{"gridSpan":2,"shading":"#eeeeee","vAlign":"middle"},{"merged":true},{"vAlign":"bottom"}]},
            {"height":400,"cells":[{"vMerge":"restart","gridSpan":2},{"merged":true},{"vAlign":"top","borders":{"top":null,"left":{"style":"solid"}}}]},
            {"cells":[{"vMerge":"continue","merged":true},{"merged":true},{}]},
            {"header":true,"cells":[{}]},
            {"header":"yes","cells":[]}]})",
        R"({"t":"p","cell":{"tableId":"T","row":0,"col":0},"style":"","runs":[{"text":"a"}]},
           {"t":"p","cell":{"tableId":"T","row":0,"col":0},"style":"","runs":[{"text":"b"}]},
           {"t":"p","cell":{"tableId":"U","row":0,"col":2},"style":"","runs":[{"text":"other table"}]},
           {"t":"p","cell":{"tableId":"T","row":2,"col":2},"style":"","runs":[{"text":"c"}]})");
    // The table width is the sum of the columns: 1000 + 2000 + 3000.
    EXPECT_EQ(between(xml, "<w:tblW", "/>"), "<w:tblW w:w=\"6000\" w:type=\"dxa\"/>");
    EXPECT_EQ(between(xml, "<w:tblGrid>", "</w:tblGrid>"),
              "<w:tblGrid><w:gridCol w:w=\"1000\"/><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>");
    // The 12 is the length of "</w:tblGrid>", so the text starts at the first row and runs to the
    // end of the table.
    const std::string rows = xml.substr(xml.find("</w:tblGrid>") + 12);
    // Traced by row: a span of 2 is 1000 + 2000 = 3000 wide and swallows the placeholder after it.
    // The "continue" cell is written although it is flagged merged, because a vertical merge needs
    // a cell in each row, and it covers the placeholder beside it. A null border becomes "nil" and
    // "solid" becomes "single". The row with one cell leaves 2 of 3 columns to w:gridAfter, and
    // the row with no cells gets one empty auto-width cell plus the same w:gridAfter.
    EXPECT_EQ(rows,
              "<w:tr><w:trPr><w:tblHeader/></w:trPr>"
              "<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/><w:gridSpan w:val=\"2\"/><w:shd w:val=\"clear\" "
              "w:color=\"auto\" w:fill=\"EEEEEE\"/><w:vAlign w:val=\"center\"/></w:tcPr><w:p><w:r><w:t>a</w:t></w:r></w:p>"
              "<w:p><w:r><w:t>b</w:t></w:r></w:p></w:tc>"
              "<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/><w:vAlign w:val=\"bottom\"/></w:tcPr><w:p/></w:tc></w:tr>"
              "<w:tr><w:trPr><w:trHeight w:val=\"400\"/></w:trPr>"
              "<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/><w:gridSpan w:val=\"2\"/><w:vMerge w:val=\"restart\"/>"
              "</w:tcPr><w:p/></w:tc>"
              "<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/><w:tcBorders><w:top w:val=\"nil\"/><w:left w:val=\"single\" "
              "w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/></w:tcBorders></w:tcPr><w:p/></w:tc></w:tr>"
              "<w:tr><w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/><w:gridSpan w:val=\"2\"/><w:vMerge/></w:tcPr><w:p/></w:tc>"
              "<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>c</w:t></w:r></w:p></w:tc></w:tr>"
              "<w:tr><w:trPr><w:gridAfter w:val=\"2\"/><w:tblHeader/></w:trPr>"
              "<w:tc><w:tcPr><w:tcW w:w=\"1000\" w:type=\"dxa\"/></w:tcPr><w:p/></w:tc></w:tr>"
              "<w:tr><w:trPr><w:gridAfter w:val=\"2\"/></w:trPr>"
              "<w:tc><w:tcPr><w:tcW w:w=\"0\" w:type=\"auto\"/></w:tcPr><w:p/></w:tc></w:tr></w:tbl>");
}

TEST(DocxTables, PlaceholdersBeforeARowsFirstCellAreGridColumnsLeftEmpty) {
    // Placeholders that no cell to their left spans stand for columns the row leaves empty:
    // they are written as w:gridBefore, so the cells after them keep their columns and widths.
    struct Case {
        const char* cells;
        std::string row; // the row's properties and its first cell's properties
    };
    // The column position decides the width: after one leading placeholder a span of 2 covers
    // columns 1 and 2, so 2000 + 3000 = 5000. A trailing placeholder next to a cell without a span
    // is not covered by it and goes to w:gridAfter. In the row of placeholders alone, the one cell
    // and a w:gridAfter of 2 make up the 3 columns.
    const Case cases[] = {
        {R"([{"merged":true},{"merged":true},{}])",
         "<w:trPr><w:gridBefore w:val=\"2\"/></w:trPr><w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr>"},
        {R"([{"merged":true},{"gridSpan":2},{"merged":true}])",
         "<w:trPr><w:gridBefore w:val=\"1\"/></w:trPr><w:tc><w:tcPr><w:tcW w:w=\"5000\" w:type=\"dxa\"/>"
         "<w:gridSpan w:val=\"2\"/></w:tcPr>"},
        {R"([{"merged":true},{},{"merged":true}])",
         "<w:trPr><w:gridBefore w:val=\"1\"/><w:gridAfter w:val=\"1\"/></w:trPr><w:tc><w:tcPr>"
         "<w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>"},
        // A row of placeholders alone keeps its one empty cell.
        {R"([{"merged":true},{"merged":true},{"merged":true}])",
         "<w:trPr><w:gridAfter w:val=\"2\"/></w:trPr><w:tc><w:tcPr><w:tcW w:w=\"0\" w:type=\"auto\"/></w:tcPr>"},
    };
    for (const Case& c : cases) {
        const std::string xml =
            tableOf(std::string(R"({"t":"table","cols":[1000,2000,3000],"rows":[{"cells":)") + c.cells + "}]}");
        const std::string row = xml.substr(xml.find("<w:tr>") + 6);
        // Cuts at the first paragraph, which leaves the row's properties and the first cell's
        // properties.
        EXPECT_EQ(row.substr(0, row.find("<w:p")), c.row) << c.cells;
    }
}

// With "autofit" set to "contents" the grid keeps its column widths, but the table and its cells
// turn to auto. Grid columns carry no w:type, so finding no "dxa" anywhere covers the table width
// and every cell width at once.
TEST(DocxTables, AutofitToContentsKeepsTheGridOnly) {
    const std::string xml = tableOf(R"({"t":"table","cols":[1000,2000],"props":{"autofit":"contents"},
                                        "rows":[{"cells":[{},{"gridSpan":2}]}]})");
    EXPECT_EQ(between(xml, "<w:tblW", "/>"), "<w:tblW w:w=\"0\" w:type=\"auto\"/>");
    EXPECT_NE(xml.find("<w:gridCol w:w=\"2000\"/>"), std::string::npos);
    EXPECT_EQ(xml.find("w:type=\"dxa\""), std::string::npos);
}

TEST(DocxTables, VerticalAlignmentStaysInsideTheSchema) {
    struct Case {
        const char* vAlign;
        const char* expected;
    };
    // "top", an empty string and null write no element. Any other unknown text becomes "center",
    // and matching is case-sensitive, so "Bottom" counts as unknown. Text such as "<x>" therefore
    // does not reach the attribute, where it would break the XML.
    const Case cases[] = {{"\"middle\"", "center"}, {"\"center\"", "center"}, {"\"both\"", "both"},
                          {"\"bottom\"", "bottom"}, {"\"top\"", nullptr},     {"\"\"", nullptr},
                          {"null", nullptr},        {"\"Bottom\"", "center"}, {"\"<x>\"", "center"}};
    for (const Case& c : cases) {
        const std::string xml =
            tableOf(std::string(R"({"t":"table","rows":[{"cells":[{"vAlign":)") + c.vAlign + "}]}]}");
        EXPECT_EQ(between(xml, "<w:vAlign", "/>"),
                  c.expected ? std::string("<w:vAlign w:val=\"") + c.expected + "\"/>" : std::string("<missing>"))
            << c.vAlign;
    }
}

TEST(DocxTables, HugeSpansStayWithinTheGrid) {
    struct Case {
        const char* table;
        const char* span;  // the gridSpan written, or none
        const char* width; // of the first cell
    };
    // A span is cut to the columns left from its cell onwards: 9.9e18 at column 1 of 3 gives 2.
    // 2147483647 is the largest 32-bit int, so adding a column index to it before cutting would
    // overflow. A cell beyond the last column gets no span. In the last case each column is held
    // at 2147483647 and the two add up to 4294967294, which needs a sum wider than 32 bits.
    const Case cases[] = {
        {R"({"cols":[100,200,300],"rows":[{"cells":[{"gridSpan":1000000000}]}]})", "3", "600"},
        {R"({"cols":[100,200,300],"rows":[{"cells":[{"gridSpan":2147483647}]}]})", "3", "600"},
        {R"({"cols":[100,200,300],"rows":[{"cells":[{},{"gridSpan":9.9e18}]}]})", "2", "100"},
        {R"({"cols":[100,200,300],"rows":[{"cells":[{},{},{},{"gridSpan":1000000000}]}]})", nullptr, "100"},
        // Without a grid the row's cells are its columns: the span stops at the next cell.
        {R"({"rows":[{"cells":[{"gridSpan":1000000000},{},{}]}]})", nullptr, "0"},
        {R"({"rows":[{"cells":[{"gridSpan":1000000000}]}]})", nullptr, "0"},
        // Widths beyond a record's 32 bits are held at its end, and their sum does not wrap.
        {R"({"cols":[9e18,9e18],"rows":[{"cells":[{"gridSpan":2}]}]})", "2", "4294967294"},
    };
    for (const Case& c : cases) {
        // Skips the opening brace of the case's text, so its members continue the object started
        // here.
        const std::string xml = tableOf(std::string(R"({"t":"table",)") + (c.table + 1));
        EXPECT_EQ(between(xml, "<w:gridSpan", "/>"),
                  c.span ? std::string("<w:gridSpan w:val=\"") + c.span + "\"/>" : std::string("<missing>"))
            << c.table;
        EXPECT_EQ(between(xml, "<w:tcW w:w=\"", "\""), std::string("<w:tcW w:w=\"") + c.width + "\"") << c.table;
        // A negative w:gridAfter would mean that the row had counted more columns than the grid
        // has.
        EXPECT_EQ(xml.find("gridAfter w:val=\"-"), std::string::npos) << c.table;
    }
}

// Each cell stands in the column of its index. A span that runs over the cells after it stops
// at the next one, so no cell is written past the grid, where readers drop it with its text.
TEST(DocxTables, SpansStopAtTheNextCellSoEveryCellFitsTheGrid) {
    struct Case {
        std::string cells;
        std::vector<int> spans; // of the cells written, in order
    };
    // Fifty real cells, the first asking for a span of 50. Each of the others needs its own
    // column, so every span must come out as 1.
    std::string wide = R"({"gridSpan":50})";
    for (int i = 1; i < 50; ++i) wide += ",{}";
    // Outside the wide case the grid has 4 columns. A span of 3 before one placeholder and a real
    // cell stops at 2. A span may run past the end of the cell list up to the grid's edge, so 9 at
    // column 1 gives 3. A "continue" cell stops a span as a real cell does, even though it is
    // flagged merged, hence four spans of 1.
    const Case cases[] = {
        {wide, std::vector<int>(50, 1)},
        {R"({"gridSpan":2},{"merged":true},{"gridSpan":3},{"merged":true})", {2, 2}},
        {R"({"gridSpan":3},{"merged":true},{},{})", {2, 1, 1}},
        {R"({},{"gridSpan":9},{"merged":true})", {1, 3}},
        {R"({"gridSpan":4})", {4}},
        {R"({"gridSpan":2},{"vMerge":"continue","merged":true},{},{})", {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        const int columns = c.spans.size() == 50 ? 50 : 4;
        std::string cols = "[";
        for (int i = 0; i < columns; ++i) cols += std::string(i ? "," : "") + "100";
        std::string cellBlocks;
        const core::Json cellList = ::nolvar::test::J("[" + c.cells + "]");
        // Gives each entry, placeholders too, a paragraph "c" plus its index, so that a lost cell
        // shows up as missing text.
        for (std::size_t i = 0; i < cellList.size(); ++i)
            cellBlocks += std::string(i ? "," : "") + R"({"t":"p","cell":{"tableId":"T","row":0,"col":)" + std::to_string(i) +
                          R"(},"style":"","runs":[{"text":"c)" + std::to_string(i) + R"("}]})";
        const std::string xml =
            tableOf(R"({"t":"table","id":"T","cols":)" + cols + R"(],"rows":[{"cells":[)" + c.cells + "]}]}", cellBlocks);
        std::vector<int> spans;
        for (std::size_t at = xml.find("<w:tc>"); at != std::string::npos; at = xml.find("<w:tc>", at + 1)) {
            const std::size_t close = xml.find("</w:tcPr>", at);
            const std::size_t span = xml.find("<w:gridSpan w:val=\"", at);
            // The span found may belong to a later cell, or be npos; in both cases it lies beyond
            // this cell's closing tag and the cell counts as 1. The 19 is the length of the
            // searched text, and stoi stops at the closing quote.
            spans.push_back(span < close ? std::stoi(xml.substr(span + 19)) : 1);
        }
        EXPECT_EQ(spans, c.spans) << c.cells;
        int covered = 0;
        // Spans plus w:gridAfter must fill the grid exactly. w:gridBefore is left out of the sum
        // because no case starts with a placeholder.
        for (int span : spans) covered += span;
        const std::size_t after = xml.find("<w:gridAfter w:val=\"");
        if (after != std::string::npos) covered += std::stoi(xml.substr(after + 20));
        EXPECT_EQ(covered, columns) << c.cells;
        for (std::size_t i = 0; i < cellList.size(); ++i) {
            // The cases use "merged" only as true, so the type alone tells a placeholder from a
            // cell whose text has to survive.
            if (cellList.at(i)["merged"].isBool()) continue;
            // The brackets make the match exact, so ">c1<" is not found inside "c10".
            EXPECT_NE(xml.find(">c" + std::to_string(i) + "<"), std::string::npos) << i;
        }
    }
}

} // namespace
} // namespace nolvar::docx
