// Word tables read into table blocks and cell paragraphs. Every case goes through the whole
// import, so what it checks is what the document model kept (documentFromJson, then
// documentToJson).
#include "DocxFixture.h"

#include "model/DocumentJson.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace nolvar::docx {
namespace {

using namespace test;

std::string para(const std::string& text) { return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>"; }
std::string cell(const std::string& text, const std::string& tcPr = "") {
    return "<w:tc>" + (tcPr.empty() ? "" : "<w:tcPr>" + tcPr + "</w:tcPr>") + (text.empty() ? "" : para(text)) + "</w:tc>";
}
std::string row(const std::string& cells, const std::string& trPr = "") {
    return "<w:tr>" + (trPr.empty() ? "" : "<w:trPr>" + trPr + "</w:trPr>") + cells + "</w:tr>";
}
std::string grid(std::initializer_list<int> widths) {
    std::string out = "<w:tblGrid>";
    for (int width : widths) out += "<w:gridCol w:w=\"" + std::to_string(width) + "\"/>";
    return out + "</w:tblGrid>";
}
std::string table(const std::string& content, const std::string& tblPr = "") {
    return "<w:tbl>" + (tblPr.empty() ? "" : "<w:tblPr>" + tblPr + "</w:tblPr>") + content + "</w:tbl>";
}

struct Imported {
    Json doc;
    std::vector<std::string> warnings;

    const Json& body() const { return doc["body"]; }
    const Json& block(std::size_t index) const { return body().at(index); }
    // The first table block.
    const Json& firstTable() const {
        for (const Json& block : body().arrayRef())
            if (block["t"].asString() == "table") return block;
        return core::sharedNullJson();
    }
    bool warned(std::string_view text) const { return std::find(warnings.begin(), warnings.end(), text) != warnings.end(); }
};

Imported import(const std::string& body, Parts extra = {}) {
    core::Result<io::LoadedDocument> result = importDocx(packageOf(documentXml(body + "<w:sectPr/>"), std::move(extra)), "t.docx");
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error());
    if (!result.ok()) return {};
    return {model::documentToJson(result.value().document), result.value().warnings};
}

// Each body block as "id:t" plus, for paragraphs, "|text" and "@row,col" when in a cell.
std::vector<std::string> outline(const Json& body) {
    std::vector<std::string> out;
    for (const Json& block : body.arrayRef()) {
        std::string line = block["id"].asString() + ":" + block["t"].asString();
        if (block["t"].asString() == "p") {
            line += "|";
            for (const Json& run : block["runs"].arrayRef()) line += run["text"].asString();
            if (const Json& ref = block["cell"]; ref.isObject())
                line += "@" + ref["tableId"].asString() + "," + std::to_string(ref["row"].asInt()) + "," +
                        std::to_string(ref["col"].asInt());
        }
        out.push_back(line);
    }
    return out;
}

// The cells of each row as their blocks, "-" for a placeholder.
std::vector<std::string> cellMap(const Json& tableBlock) {
    std::vector<std::string> out;
    for (const Json& row : tableBlock["rows"].arrayRef()) {
        std::string line;
        for (const Json& c : row["cells"].arrayRef()) {
            if (!line.empty()) line += " ";
            if (c["merged"].asBool() && c["blocks"].size() == 0) {
                line += "-";
                continue;
            }
            std::string ids;
            for (const Json& id : c["blocks"].arrayRef()) ids += (ids.empty() ? "" : "+") + id.asString();
            line += ids;
        }
        out.push_back(line);
    }
    return out;
}

TEST(Tables, BlocksCellsAndReferences) {
    const Imported in = import(para("antes") +
                               table(grid({3000, 6000}) + row(cell("a") + cell("")) + row(cell("c") + cell("d") + cell("e"))) +
                               para("despu\u00E9s"));
    EXPECT_EQ(outline(in.body()), (std::vector<std::string>{"b1:p|antes", "b2:table", "b3:p|a@b2,0,0", "b4:p|@b2,0,1",
                                                            "b5:p|c@b2,1,0", "b6:p|d@b2,1,1", "b7:p|e@b2,1,2",
                                                            "b8:p|despu\u00E9s"}));
    const Json& t = in.block(1);
    EXPECT_EQ(t["sec"], Json("sec1"));
    // The second row is the widest, so the grid no longer fits: equal widths of 9026 / 3.
    EXPECT_EQ(t["cols"].dump(), "[3008,3008,3008]");
    EXPECT_EQ(cellMap(t), (std::vector<std::string>{"b3 b4 -", "b5 b6 b7"}));
    EXPECT_EQ(in.block(3)["style"], Json("Normal"));
    EXPECT_EQ(t["props"].dump(), R"({"align":"left","borders":"none","fixedLayout":false,"repeatHeader":false,)"
                                 R"("cellMargins":{"top":0,"left":108,"bottom":0,"right":108}})");
    EXPECT_EQ(t["rows"].at(0)["cells"].at(0).dump(), R"({"blocks":["b3"],"vAlign":"top","shading":null})");
    EXPECT_TRUE(in.warnings.empty()) << in.warnings.front();
}

TEST(Tables, Grids) {
    struct Case {
        const char* name;
        std::string content;
        const char* cols;
    };
    const std::string dxa = "<w:tcW w:w=\"2000\" w:type=\"dxa\"/>";
    const Case cases[] = {
        {"grid kept", grid({3000, 6000}) + row(cell("a") + cell("b")), "[3000,6000]"},
        {"four cells over three columns", grid({1000, 1000, 1000}) + row(cell("a") + cell("b") + cell("c") + cell("d")),
         "[2256,2256,2256,2256]"},
        {"zero and unreadable widths become 1", "<w:tblGrid><w:gridCol w:w=\"0\"/><w:gridCol w:w=\"x\"/></w:tblGrid>" +
                                                    row(cell("a") + cell("b")), "[1,1]"},
        {"widths of the first row that has them all",
         row(cell("a", dxa) + cell("b")) + row(cell("c", "<w:tcW w:w=\"1500\"/>") + cell("d", dxa)), "[1500,2000]"},
        {"no usable widths", row(cell("a", "<w:tcW w:w=\"50\" w:type=\"pct\"/>") + cell("b")), "[4513,4513]"},
        {"a span counts its columns but gives one width",
         row(cell("a", dxa + "<w:gridSpan w:val=\"2\"/>") + cell("b", dxa)), "[3008,3008,3008]"},
    };
    for (const Case& c : cases) {
        const Imported in = import(table(c.content));
        EXPECT_EQ(in.firstTable()["cols"].dump(), c.cols) << c.name;
    }
}

TEST(Tables, SpansMergesAndPadding) {
    const Imported in = import(table(
        grid({1000, 1000, 1000}) +
        row(cell("a", "<w:gridSpan w:val=\"2\"/><w:vMerge w:val=\"restart\"/>") + cell("b")) +
        row(cell("c", "<w:gridSpan w:val=\"2\"/><w:vMerge/>")) +
        row(cell("d", "<w:gridSpan w:val=\"100\"/>"))));
    const Json& t = in.firstTable();
    // The 100-column span counts 64 grid columns; every row is padded to them.
    EXPECT_EQ(t["cols"].size(), 64u);
    const Json& rows = t["rows"];
    ASSERT_EQ(rows.size(), 3u);
    for (const Json& r : rows.arrayRef()) EXPECT_EQ(r["cells"].size(), 64u);
    EXPECT_EQ(rows.at(0)["cells"].at(0).dump(), R"({"blocks":["b2"],"vAlign":"top","shading":null,"gridSpan":2,"vMerge":"restart"})");
    EXPECT_EQ(rows.at(0)["cells"].at(1).dump(), placeholderCellJson().dump());
    EXPECT_EQ(rows.at(1)["cells"].at(0).dump(),
              R"({"blocks":["b4"],"vAlign":"top","shading":null,"gridSpan":2,"vMerge":"continue","merged":true})");
    EXPECT_EQ(rows.at(2)["cells"].at(0)["gridSpan"], Json(64));
    EXPECT_EQ(outline(in.body())[2], "b3:p|b@b1,0,2");
}

TEST(Tables, SkippedGridColumnsStayEmpty) {
    struct Case {
        const char* name;
        std::string rows;
        std::vector<std::string> cells;
    };
    const Case cases[] = {
        {"gridBefore keeps the cells in their columns",
         row(cell("a") + cell("b") + cell("c")) + row(cell("d") + cell("e"), "<w:gridBefore w:val=\"1\"/>"),
         {"b2 b3 b4", "- b5 b6"}},
        {"gridAfter widens the table with empty columns",
         row(cell("a"), "<w:gridBefore w:val=\"1\"/><w:gridAfter w:val=\"1\"/>"), {"- b2 -"}},
        {"a span after gridBefore", row(cell("a", "<w:gridSpan w:val=\"2\"/>"), "<w:gridBefore w:val=\"2\"/>"),
         {"- - b2 -"}},
    };
    for (const Case& c : cases) EXPECT_EQ(cellMap(import(table(c.rows)).firstTable()), c.cells) << c.name;

    // A huge gridBefore leaves the first cell the last grid column, and the cell after it joins it.
    const Imported huge = import(table(row(cell("a") + cell("b"), "<w:gridBefore w:val=\"999\"/>")));
    const std::vector<std::string> map = cellMap(huge.firstTable());
    ASSERT_EQ(map.size(), 1u);
    EXPECT_TRUE(map[0].ends_with("- b2+b3")) << map[0];
    EXPECT_EQ(huge.firstTable()["cols"].size(), 64u);

    // The second row's cells name their own grid columns.
    const Imported in = import(table(row(cell("a") + cell("b")) + row(cell("c"), "<w:gridBefore w:val=\"1\"/>")));
    EXPECT_EQ(outline(in.body()).back(), "b4:p|c@b1,1,1");
}

TEST(Tables, TableProperties) {
    struct Case {
        const char* name;
        std::string tblPr;
        std::string cellPr;
        const char* props; // without "cellMargins" unless it is the point
    };
    const auto side = [](const char* name, const char* style, const char* color = "auto") {
        return std::string("<w:") + name + " w:val=\"" + style + "\" w:sz=\"4\" w:color=\"" + color + "\"/>";
    };
    const std::string autoW = "<w:tcW w:w=\"0\" w:type=\"auto\"/>";
    const Case cases[] = {
        {"top and bottom only", "<w:tblBorders>" + side("top", "single") + side("bottom", "single") + "</w:tblBorders>", "",
         R"({"align":"left","borders":"horizontal","fixedLayout":false,"repeatHeader":false})"},
        {"an inside vertical line", "<w:tblBorders>" + side("top", "single", "auto") + side("insideV", "single", "FF0000") +
                                        "</w:tblBorders>", "",
         R"({"align":"left","borders":"grid","fixedLayout":false,"repeatHeader":false,"borderColor":"#FF0000"})"},
        {"start and end are left and right", "<w:tblBorders>" + side("start", "single", "00FF00") + "</w:tblBorders>", "",
         R"({"align":"left","borders":"grid","fixedLayout":false,"repeatHeader":false,"borderColor":"#00FF00"})"},
        {"all nil", "<w:tblBorders>" + side("top", "nil") + side("left", "none") + "</w:tblBorders>", "",
         R"({"align":"left","borders":"none","fixedLayout":false,"repeatHeader":false})"},
        {"TableNormal", "<w:tblStyle w:val=\"TableNormal\"/>", "",
         R"({"align":"left","borders":"none","fixedLayout":false,"repeatHeader":false})"},
        {"a style styles.xml lacks", "<w:tblStyle w:val=\"Missing\"/>", "",
         R"({"align":"left","borders":"grid","fixedLayout":false,"repeatHeader":false})"},
        {"a style with horizontal borders", "<w:tblStyle w:val=\"Lines\"/>", "",
         R"({"align":"left","borders":"horizontal","fixedLayout":false,"repeatHeader":false,"borderColor":"#4472C4"})"},
        {"a style without borders", "<w:tblStyle w:val=\"Plain\"/>", "",
         R"({"align":"left","borders":"none","fixedLayout":false,"repeatHeader":false})"},
        {"alignment, layout, look", "<w:jc w:val=\"center\"/><w:tblLayout w:type=\"fixed\"/><w:tblLook w:val=\"04A0\"/>", "",
         R"({"align":"center","borders":"none","fixedLayout":true,"repeatHeader":false,"look":{"firstRow":true,)"
         R"("lastRow":false,"firstColumn":true,"lastColumn":false,"bandedRows":true,"bandedColumns":false}})"},
        {"justified is left", "<w:jc w:val=\"both\"/><w:tblLook/>", "",
         R"({"align":"left","borders":"none","fixedLayout":false,"repeatHeader":false,"look":{"firstRow":false,)"
         R"("lastRow":false,"firstColumn":false,"lastColumn":false,"bandedRows":true,"bandedColumns":true}})"},
        {"attributes over the mask", "<w:jc w:val=\"end\"/><w:tblLook w:val=\"0620\" w:firstRow=\"0\" w:noVBand=\"false\" w:lastRow=\"yes\"/>", "",
         R"({"align":"right","borders":"none","fixedLayout":false,"repeatHeader":false,"look":{"firstRow":false,)"
         R"("lastRow":false,"firstColumn":false,"lastColumn":false,"bandedRows":false,"bandedColumns":true}})"},
        {"autofit", "<w:tblW w:w=\"0\" w:type=\"auto\"/>", autoW,
         R"({"align":"left","borders":"none","fixedLayout":false,"repeatHeader":false,"autofit":"contents"})"},
        {"autofit needs every cell auto", "<w:tblW w:w=\"0\" w:type=\"auto\"/>", "",
         R"({"align":"left","borders":"none","fixedLayout":false,"repeatHeader":false})"},
        {"fixed layout is no autofit", "<w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblLayout w:type=\"fixed\"/>", autoW,
         R"({"align":"left","borders":"none","fixedLayout":true,"repeatHeader":false})"},
    };
    const std::string styles = stylesXml(
        "<w:style w:type=\"table\" w:styleId=\"Lines\"><w:tblPr><w:tblBorders>"
        "<w:top w:val=\"single\" w:color=\"auto\"/><w:bottom w:val=\"single\" w:color=\"4472C4\"/>"
        "<w:insideH w:val=\"single\" w:color=\"FF0000\"/></w:tblBorders></w:tblPr></w:style>"
        "<w:style w:type=\"table\" w:styleId=\"Plain\"><w:tblPr/></w:style>");
    for (const Case& c : cases) {
        const Imported in = import(table(row(cell("a", c.cellPr) + cell("b", c.cellPr)), c.tblPr), {{"word/styles.xml", styles}});
        Json props = in.firstTable()["props"];
        props.erase("cellMargins");
        EXPECT_EQ(props.dump(), c.props) << c.name;
    }
}

TEST(Tables, CellMargins) {
    struct Case {
        const char* name;
        std::string tblPr;
        std::string firstCell;
        std::string secondCell;
        const char* margins;
    };
    const Case cases[] = {
        {"defaults", "", "", "", R"({"top":0,"left":108,"bottom":0,"right":108})"},
        {"table margins with start and end",
         "<w:tblCellMar><w:top w:w=\"20\"/><w:start w:w=\"50\" w:type=\"dxa\"/><w:end w:w=\"-3\"/>"
         "<w:bottom w:w=\"10\" w:type=\"pct\"/></w:tblCellMar>", "", "", R"({"top":20,"left":50,"bottom":0,"right":0})"},
        {"the first cell's margins", "", "<w:tcMar><w:left w:w=\"30\"/></w:tcMar>", "<w:tcMar><w:left w:w=\"99\"/></w:tcMar>",
         R"({"top":0,"left":30,"bottom":0,"right":108})"},
        {"table margins win", "<w:tblCellMar><w:right w:w=\"7\"/></w:tblCellMar>", "<w:tcMar><w:left w:w=\"30\"/></w:tcMar>", "",
         R"({"top":0,"left":108,"bottom":0,"right":7})"},
    };
    for (const Case& c : cases) {
        const Imported in = import(table(row(cell("a", c.firstCell) + cell("b", c.secondCell)), c.tblPr));
        EXPECT_EQ(in.firstTable()["props"]["cellMargins"].dump(), c.margins) << c.name;
        EXPECT_EQ(in.firstTable()["rows"].at(0)["cells"].at(0).find("margins"), nullptr);
    }
}

TEST(Tables, RowsAndCellProperties) {
    const Imported in = import(table(
        row(cell("a", "<w:shd w:fill=\"FFFF00\"/><w:vAlign w:val=\"both\"/>") + cell("b"),
            "<w:tblHeader/><w:trHeight w:val=\"300\"/>") +
            row(cell("c", "<w:tcBorders><w:top w:val=\"nil\"/><w:bottom w:val=\"single\" w:sz=\"8\" w:color=\"FF0000\"/>"
                          "<w:start w:val=\"double\"/><w:end w:val=\"none\"/></w:tcBorders>") +
                    cell("d", "<w:vAlign w:val=\"bottom\"/><w:shd w:fill=\"auto\"/>"),
                "<w:tblHeader w:val=\"1\"/><w:trHeight w:val=\"0\"/>") +
            row(cell("e", "<w:vAlign w:val=\"middle\"/>") + cell("f"), "<w:tblHeader w:val=\"false\"/><w:trHeight w:val=\"-5\"/>"),
        "<w:shd w:fill=\"EEEEEE\"/>"));
    const Json& t = in.firstTable();
    EXPECT_EQ(t["props"]["repeatHeader"], Json(true));
    const Json& rows = t["rows"];
    EXPECT_EQ(rows.at(0)["height"], Json(300));
    EXPECT_EQ(rows.at(0).find("header"), nullptr);
    EXPECT_EQ(rows.at(1)["header"], Json(true));
    EXPECT_TRUE(rows.at(1)["height"].isNull());
    EXPECT_TRUE(rows.at(2)["height"].isNull());
    EXPECT_EQ(rows.at(2).find("header"), nullptr);
    const Json& a = rows.at(0)["cells"].at(0);
    EXPECT_EQ(a["shading"], Json("#FFFF00"));
    EXPECT_EQ(a["vAlign"], Json("center"));
    EXPECT_EQ(rows.at(0)["cells"].at(1)["shading"], Json("#EEEEEE"));
    const Json& c = rows.at(1)["cells"].at(0);
    EXPECT_EQ(c["borders"].dump(), R"({"top":null,"bottom":{"style":"single","sz":8,"space":0,"color":"#FF0000"},)"
                                   R"("left":{"style":"double","sz":4,"space":0,"color":"auto"},"right":null})");
    const Json& d = rows.at(1)["cells"].at(1);
    EXPECT_EQ(d["vAlign"], Json("bottom"));
    EXPECT_EQ(d["shading"], Json("#EEEEEE"));
    EXPECT_EQ(rows.at(2)["cells"].at(0)["vAlign"], Json("top"));
}

TEST(Tables, WrappersAmongRowsAndCells) {
    const std::string custom = "<w:customXml w:element=\"r\"><w:customXmlPr/>";
    const Imported in = import(table(
        grid({1000, 1000}) + custom + row(cell("a") + custom + cell("b") + "</w:customXml>") + "</w:customXml>" +
        "<w:sdt><w:sdtPr/><w:sdtContent>" + row(cell("suelta") + cell("")) + "</w:sdtContent></w:sdt>" +
        row("<w:sdt><w:sdtContent>" + cell("c") + "</w:sdtContent></w:sdt>" + cell("d"))));
    // The paragraphs of the rows in the control follow the cell paragraphs; an empty cell there
    // gives none.
    EXPECT_EQ(outline(in.body()), (std::vector<std::string>{"b1:table", "b2:p|a@b1,0,0", "b3:p|b@b1,0,1", "b5:p|c@b1,1,0",
                                                            "b6:p|d@b1,1,1", "b4:p|suelta"}));
    EXPECT_EQ(in.warnings,
              (std::vector<std::string>{"Filas dentro de controles de contenido: se importan sus p\u00E1rrafos sin la tabla"}));
}

TEST(Tables, NestedTablesAndEmptyTables) {
    {
        const Imported in = import(table(row(cell("a") + "<w:tc>" + para("b") +
                                             table(row(cell("x") + cell("y")) + row(cell("z"))) + para("c") + "</w:tc>")));
        EXPECT_EQ(outline(in.body()), (std::vector<std::string>{"b1:table", "b2:p|a@b1,0,0", "b3:p|b@b1,0,1", "b4:p|x@b1,0,1",
                                                                "b5:p|y@b1,0,1", "b6:p|z@b1,0,1", "b7:p|c@b1,0,1"}));
        EXPECT_EQ(cellMap(in.firstTable()), (std::vector<std::string>{"b2 b3+b4+b5+b6+b7"}));
        EXPECT_EQ(in.warnings, (std::vector<std::string>{
                                   "Tablas anidadas aplanadas: sus p\u00E1rrafos se importan en la celda que las contiene"}));
    }
    {
        // A table without rows is dropped, but the paragraphs of rows in a control are not.
        const Imported in = import(para("x") + table(grid({100})) +
                                   table("<w:tblPr><w:tblpPr/></w:tblPr><w:sdt><w:sdtContent>" + row(cell("s")) +
                                         "</w:sdtContent></w:sdt>") + para("y"));
        EXPECT_EQ(outline(in.body()), (std::vector<std::string>{"b1:p|x", "b4:p|s", "b5:p|y"}));
        EXPECT_EQ(in.warnings, (std::vector<std::string>{
                                   "Tabla sin filas descartada", "Tablas flotantes colocadas en el flujo del texto",
                                   "Filas dentro de controles de contenido: se importan sus p\u00E1rrafos sin la tabla"}));
    }
}

TEST(Tables, AtMostSixtyFourColumns) {
    std::string wideGrid = "<w:tblGrid>";
    for (int i = 0; i < 100; ++i) wideGrid += "<w:gridCol w:w=\"100\"/>";
    wideGrid += "</w:tblGrid>";
    std::string cells;
    for (int i = 0; i < 70; ++i) cells += cell(std::to_string(i), i == 60 ? "<w:gridSpan w:val=\"10\"/>" : "");
    const Imported in = import(table(wideGrid + row(cells) + row(cell("r"))));
    const Json& t = in.firstTable();
    EXPECT_EQ(t["cols"].size(), 64u);
    const Json& first = t["rows"].at(0)["cells"];
    ASSERT_EQ(first.size(), 64u);
    // Cell 60 starts at column 60 and may cover only four more; cells 61 to 69 join it.
    EXPECT_EQ(first.at(60)["gridSpan"], Json(4));
    EXPECT_EQ(first.at(60)["blocks"].size(), 10u);
    EXPECT_EQ(first.at(63).dump(), placeholderCellJson().dump());
    const std::vector<std::string> lines = outline(in.body());
    EXPECT_EQ(lines[62], "b63:p|61@b1,0,60");
    EXPECT_EQ(lines[70], "b71:p|69@b1,0,60");
    EXPECT_EQ(t["rows"].at(1)["cells"].size(), 64u);
    EXPECT_EQ(in.warnings, (std::vector<std::string>{
                               "Tablas de m\u00E1s de 64 columnas: las celdas sobrantes se unen a la \u00FAltima de su fila"}));
}

// Keys in sorted order at every level, so that values differing only in member order compare equal.
Json sortedKeys(const Json& value) {
    if (value.isArray()) {
        Json out = Json::array();
        for (const Json& element : value.arrayRef()) out.push(sortedKeys(element));
        return out;
    }
    if (!value.isObject()) return value;
    std::vector<const Json::Member*> members;
    for (const Json::Member& member : value.objectRef()) members.push_back(&member);
    std::sort(members.begin(), members.end(), [](const auto* a, const auto* b) { return a->key < b->key; });
    Json out = Json::emptyObject();
    for (const Json::Member* member : members) out.set(member->key, sortedKeys(member->value));
    return out;
}

TEST(Tables, TheModelKeepsWhatTheReaderWrote) {
    const std::string body = table(
        grid({2000, 3000, 4000}) +
            row(cell("h", "<w:gridSpan w:val=\"2\"/><w:shd w:fill=\"00FF00\"/>") + cell("i", "<w:vMerge w:val=\"restart\"/>"),
                "<w:tblHeader/>") +
            row(cell("j", "<w:tcBorders><w:start w:val=\"single\"/><w:bottom w:val=\"nil\"/></w:tcBorders>") +
                    cell("", "<w:vAlign w:val=\"center\"/>") + cell("", "<w:vMerge/>"),
                "<w:tblHeader/><w:trHeight w:val=\"400\"/>") +
            row(cell("k")),
        "<w:tblStyle w:val=\"X\"/><w:tblLook w:val=\"0020\"/><w:tblCellMar><w:end w:w=\"5\"/></w:tblCellMar>");
    ReadBody read(body + "<w:sectPr/>");
    ASSERT_FALSE(read.blocks.empty());
    const Imported in = import(body);
    ASSERT_EQ(in.body().size(), read.blocks.size());
    EXPECT_EQ(sortedKeys(in.block(0)).dump(), sortedKeys(read.blocks.front()).dump());
    for (std::size_t i = 1; i < read.blocks.size(); ++i)
        EXPECT_EQ(sortedKeys(in.block(i)["cell"]).dump(), sortedKeys(read.blocks[i]["cell"]).dump()) << i;
    EXPECT_EQ(in.block(0)["rows"].at(1)["header"], Json(true));
    EXPECT_EQ(in.block(0)["rows"].at(1)["cells"].at(0)["borders"].dump(),
              R"({"left":{"style":"single","sz":4,"space":0,"color":"auto"},"bottom":null})");
}

} // namespace
} // namespace nolvar::docx
