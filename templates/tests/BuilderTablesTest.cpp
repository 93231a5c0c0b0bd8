// Tables: ids, grid fitting, spans, header rows and the key-value table.
#include <gtest/gtest.h>

#include "TemplateTestUtil.h"

namespace nolvar::templates {
namespace {

using test::J;

// Builds table specs from JSON text and checks the blocks that come out of them. A table is one
// block followed by its cell paragraphs as separate blocks of the same list, tied together both
// ways: each cell lists paragraph ids, and each paragraph names its table, row and column. The two
// sides must agree, so the tests compare the cells' lists with the map read back from the
// paragraphs. Ids are exact, which makes the order of creation part of what is tested.
TableSpec tableOf(const char* cols, const char* rows)
{
    TableSpec spec;
    spec.cols = J(cols);
    spec.rows = J(rows);
    return spec;
}

// "id:col@row" of every cell paragraph after the table block, and what each cell lists.
std::vector<std::string> cellMap(const Json& blocks)
{
    std::vector<std::string> out;
    for (const Json& block : blocks.arrayRef()) {
        // Skips the table block itself and the empty paragraph after it, as neither belongs to a
        // cell.
        if (!block["cell"].isObject()) continue;
        out.push_back(block["id"].asString() + ":" + std::to_string(block["cell"]["row"].asInt()) + "," +
                      std::to_string(block["cell"]["col"].asInt()));
    }
    return out;
}

// The table needs its id first because each cell paragraph refers to it as "tableId". A grid of
// two by two takes 1 + 4 + 1 = 6 ids: b1 for the table, b2 to b5 for the cells row by row, and b6
// for the paragraph that follows.
TEST(Table, TakesItsIdBeforeItsCellsAndIsFollowedByAnEmptyParagraph)
{
    TemplateBuilder b = test::freshBuilder();
    addTable(b, tableOf("[1000,2000]", R"([["a","b"],["c","d"]])"));
    EXPECT_EQ(test::ids(b.blocks), test::idSequence(6));
    const Json& table = b.blocks.at(0);
    EXPECT_EQ(table["t"].asString(), "table");
    EXPECT_EQ(table["props"].dump(),
              R"({"align":"left","borders":"grid","fixedLayout":true,"repeatHeader":false,"borderColor":"#BFBFBF",)"
              R"("cellMargins":{"top":60,"left":108,"bottom":60,"right":108}})");
    EXPECT_EQ(table["cols"].dump(), "[1000,2000]");
    EXPECT_EQ(
        table["rows"].at(0).dump(),
        R"({"height":null,"cells":[{"blocks":["b2"],"vAlign":"top","shading":null},{"blocks":["b3"],"vAlign":"top","shading":null}]})");
    EXPECT_EQ(cellMap(b.blocks), (std::vector<std::string>{"b2:0,0", "b3:0,1", "b4:1,0", "b5:1,1"}));
    // "after" 0 and "line" 240 come from the spec's compact setting, which is on unless a caller
    // clears it.
    EXPECT_EQ(b.blocks.at(2).dump(),
              R"({"t":"p","id":"b3","sec":"sec1","style":"Normal","runs":[{"t":"text","text":"b"}],)"
              R"("para":{"after":0,"line":240},"cell":{"tableId":"b1","row":0,"col":1}})");
    EXPECT_EQ(b.blocks.at(5).dump(),
              R"({"t":"p","id":"b6","sec":"sec1","style":"Normal","runs":[],"para":{"after":0}})");
}

// Whatever the row holds, it ends with one cell for each column, since later positions are counted
// by column. A span of 5 starting in the second of three columns is cut to 2, and the covered
// column still gets a cell, marked "merged", with no paragraph. Missing cells do get an empty
// paragraph, as does a row that is not an array.
TEST(Table, RowsAreFittedToTheGrid)
{
    struct Case {
        const char* label;
        const char* cols;
        const char* row;
        const char* cells; // the row's cells, compact
        std::vector<std::string> paragraphs;
    };
    const Case cases[] = {
        {"extra cells dropped",
         "[1,1]",
         R"(["a","b","c"])",
         R"([{"blocks":["b2"],"vAlign":"top","shading":null},{"blocks":["b3"],"vAlign":"top","shading":null}])",
         {"b2:0,0", "b3:0,1"}},
        {"missing cell filled",
         "[1,1]",
         R"(["a"])",
         R"([{"blocks":["b2"],"vAlign":"top","shading":null},{"blocks":["b3"],"vAlign":"top","shading":null}])",
         {"b2:0,0", "b3:0,1"}},
        {"span limited to the columns left",
         "[1,1,1]",
         R"(["a",{"text":"b","span":5}])",
         R"([{"blocks":["b2"],"vAlign":"top","shading":null},{"blocks":["b3"],"vAlign":"top","shading":null,"gridSpan":2},)"
         R"({"blocks":[],"vAlign":"top","shading":null,"merged":true}])",
         {"b2:0,0", "b3:0,1"}},
        {"negative span is one column",
         "[1,1]",
         R"([{"span":-4},"b"])",
         R"([{"blocks":["b2"],"vAlign":"top","shading":null},{"blocks":["b3"],"vAlign":"top","shading":null}])",
         {"b2:0,0", "b3:0,1"}},
        {"a row that is not an array",
         "[1,1]",
         R"("x")",
         R"([{"blocks":["b2"],"vAlign":"top","shading":null},{"blocks":["b3"],"vAlign":"top","shading":null}])",
         {"b2:0,0", "b3:0,1"}},
        {"paras give one paragraph each",
         "[1]",
         R"([{"paras":["x",["y"],null],"vAlign":"center"}])",
         R"([{"blocks":["b2","b3","b4"],"vAlign":"center","shading":null}])",
         {"b2:0,0", "b3:0,0", "b4:0,0"}},
        {"a number count of equal columns",
         "2",
         R"([null])",
         R"([{"blocks":["b2"],"vAlign":"top","shading":null},{"blocks":["b3"],"vAlign":"top","shading":null}])",
         {"b2:0,0", "b3:0,1"}},
    };
    // A new builder for each case keeps the table at b1 and its first cell paragraph at b2.
    for (const Case& c : cases) {
        TemplateBuilder b = test::freshBuilder();
        TableSpec spec = tableOf(c.cols, "[]");
        // The row is pushed on its own so that a case can supply one that is not an array.
        spec.rows.push(J(c.row));
        addTable(b, spec);
        EXPECT_EQ(b.blocks.at(0)["rows"].at(0)["cells"].dump(), c.cells) << c.label;
        EXPECT_EQ(cellMap(b.blocks), c.paragraphs) << c.label;
    }
}

// Four forms of a cell in one row: an array is the runs of a single paragraph, an object with "t"
// is one run, any other object is a cell spec, and a number gives an empty cell.
TEST(Table, CellSpecsAndTheirParagraphs)
{
    TemplateBuilder b = test::freshBuilder();
    TableSpec spec = tableOf(
        "[1,1,1,1]", R"([[["r1",{"t":"text","text":"r2"}], {"t":"text","text":"run"},)"
                     R"( {"text":"t","char":{"italic":true},"para":{"align":"right"},"style":"SinEspacio"}, 7]])");
    // Without compact spacing a cell paragraph has a "para" member only if its own spec gives one,
    // as the third cell does.
    spec.compact = false;
    // Goes under the cell's own character properties: the third cell keeps size 10 and adds
    // italic.
    spec.cellChar = J(R"({"size":10})");
    addTable(b, spec);
    const Json::Array& blocks = b.blocks.arrayRef();
    ASSERT_EQ(blocks.size(), 6u);
    EXPECT_EQ(blocks[1]["runs"].dump(),
              R"([{"t":"text","text":"r1","char":{"size":10}},{"t":"text","text":"r2","char":{"size":10}}])");
    EXPECT_EQ(blocks[2]["runs"].dump(), R"([{"t":"text","text":"run","char":{"size":10}}])");
    EXPECT_EQ(
        blocks[3].dump(),
        R"({"t":"p","id":"b4","sec":"sec1","style":"SinEspacio","runs":[{"t":"text","text":"t","char":{"size":10,"italic":true}}],)"
        R"("para":{"align":"right"},"cell":{"tableId":"b1","row":0,"col":2}})");
    EXPECT_EQ(blocks[4]["runs"].dump(), "[]"); // a number is an empty cell
    EXPECT_FALSE(blocks[1].find("para")) << "not compact: no cell para";
    EXPECT_EQ(blocks[0]["cols"].dump(), "[1,1,1,1]");
}

// A "shading" member that is present wins over the header shade even when it is null, so null is
// the way to leave one header cell unshaded; leaving the member out takes the shade. The header
// flag also makes the row repeat.
TEST(Table, HeaderRowIsBoldAndShadedUnlessTheCellSaysOtherwise)
{
    TemplateBuilder b = test::freshBuilder();
    TableSpec spec =
        tableOf("[1,1,1]", R"([["a",{"text":"b","shading":null},{"text":"c","shading":"#FFFFFF"}],["d","e","f"]])");
    spec.headerRow = true;
    spec.headerShade = "#2F5496";
    addTable(b, spec);
    const Json& rows = b.blocks.at(0)["rows"];
    EXPECT_EQ(b.blocks.at(0)["props"]["repeatHeader"], Json(true));
    EXPECT_EQ(rows.at(0)["cells"].at(0)["shading"], Json("#2F5496"));
    EXPECT_TRUE(rows.at(0)["cells"].at(1)["shading"].isNull());
    EXPECT_EQ(rows.at(0)["cells"].at(2)["shading"], Json("#FFFFFF"));
    EXPECT_TRUE(rows.at(1)["cells"].at(0)["shading"].isNull());
    // Block 0 is the table, so 1 to 3 are the header cells and 4 is the first cell of the second
    // row, which gets no character properties.
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(b.blocks.at(i)["runs"].at(0)["char"].dump(), R"({"bold":true})") << i;
    EXPECT_FALSE(b.blocks.at(4)["runs"].at(0).find("char"));
}

// The second column takes what the first leaves of the usable width: 9026 - 1600 = 7426 on the
// default page. The labels are bold through their own runs, because the table has no header row
// that would shade or repeat them.
TEST(Table, KeyValueTableIsBorderlessWithBoldLabels)
{
    TemplateBuilder b = test::freshBuilder();
    addKeyValueTable(b, {{"PARA:", "Ana"}, {"DE:", "Luis"}}, 1600);
    const Json& table = b.blocks.at(0);
    EXPECT_EQ(table["cols"].dump(), "[1600,7426]");
    EXPECT_EQ(table["props"]["borders"], Json("none"));
    EXPECT_EQ(table["props"]["repeatHeader"], Json(false));
    EXPECT_EQ(
        b.blocks.at(1).dump(),
        R"({"t":"p","id":"b2","sec":"sec1","style":"Normal","runs":[{"t":"text","text":"PARA:","char":{"bold":true}}],)"
        R"("para":{"after":0,"line":240},"cell":{"tableId":"b1","row":0,"col":0}})");
    EXPECT_EQ(b.blocks.at(2)["runs"].dump(), R"([{"t":"text","text":"Ana"}])");
    for (const Json& row : table["rows"].arrayRef())
        for (const Json& cell : row["cells"].arrayRef()) EXPECT_TRUE(cell["shading"].isNull());
    // One table, four cell paragraphs and the empty paragraph after the table.
    EXPECT_EQ(b.blocks.size(), 6u);
}

} // namespace
} // namespace nolvar::templates
