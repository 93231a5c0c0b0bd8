// Word files written by other programs (pandoc, python-docx, LibreOffice; see
// data/make_samples.sh), read back and compared with what their XML says.
#include "DocxFixture.h"

#include "model/DocumentJson.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <map>

namespace nolvar::docx {
namespace {

using namespace test;

// The imported document is held as JSON, so the tests can reach a value by its key and compare
// whole objects through dump().
struct Imported {
    Json doc;
    std::vector<std::string> warnings;
};

// Returns a value, and GoogleTest's ASSERT macros work only in functions returning void; hence the
// EXPECT followed by an early return. After a failed import the test goes on with an empty
// Imported, so the comparisons after it fail too: the first message is the one to read.
Imported importSample(const std::string& file) {
    const std::string bytes = nolvar::test::readFile(std::string(NOLVAR_TEST_DATA) + "/" + file);
    core::Result<io::LoadedDocument> result = importDocx(bytes, file);
    EXPECT_TRUE(result.ok()) << file << ": " << (result.ok() ? "" : result.error());
    if (!result.ok()) return {};
    return {model::documentToJson(result.value().document), result.value().warnings};
}

// Each block's style and its text (text runs joined, tabs as \t, breaks as \n, fields as [code=result]).
std::vector<std::string> outline(const Json& doc) {
    std::vector<std::string> lines;
    // Paragraphs of table cells are body blocks of their own, listed after their table. The table
    // block has neither style nor runs and comes out as a bare "|", whereas an empty paragraph
    // still shows its style, as in "Normal|".
    for (const Json& block : doc["body"].arrayRef()) {
        std::string line = block["style"].asString() + "|";
        for (const Json& run : block["runs"].arrayRef()) {
            // A run of any other kind adds nothing to the line.
            const std::string kind = run["t"].asString();
            if (kind == "text") line += run["text"].asString();
            else if (kind == "tab") line += "\t";
            else if (kind == "break") line += "\n";
            else if (kind == "field") line += "[" + run["code"].asString() + "=" + run["result"].asString() + "]";
        }
        lines.push_back(line);
    }
    return lines;
}

// The result refers into `doc`, which must outlive it, so don't pass a temporary. An unknown id
// gives the shared null value, and the comparison in the test then fails.
const Json& styleOf(const Json& doc, const std::string& id) {
    for (const Json& style : doc["styles"].arrayRef())
        if (style["id"].asString() == id) return style;
    return core::sharedNullJson();
}

// The "char" of the first run with that text.
Json charOf(const Json& doc, const std::string& text) {
    // The run's whole text must match, not a part of it, and the search follows body order through
    // table cells too. Pick a text that occurs once, or an earlier run answers instead.
    for (const Json& block : doc["body"].arrayRef())
        for (const Json& run : block["runs"].arrayRef())
            if (run["text"].asString() == text) return run["char"];
    return Json();
}

// Every link in the document as "text -> target".
std::vector<std::string> links(const Json& doc) {
    std::vector<std::string> out;
    // One entry per linked run: a link split over several runs would be listed several times, with
    // the same target.
    for (const Json& block : doc["body"].arrayRef())
        for (const Json& run : block["runs"].arrayRef())
            if (run["char"]["link"].isString()) out.push_back(run["text"].asString() + " -> " + run["char"]["link"].asString());
    return out;
}

// The first table block, and each of its rows as the cells' texts ("-" for a placeholder).
const Json& firstTable(const Json& doc) {
    // Like styleOf, this returns a reference into `doc`, or the shared null when the body holds no
    // table.
    for (const Json& block : doc["body"].arrayRef())
        if (block["t"].asString() == "table") return block;
    return core::sharedNullJson();
}

// Cells name their paragraphs by block id and hold no text themselves, so a first pass over the
// body maps ids to texts and a second walks the rows. A cell prints one bracket per paragraph:
// "[Febrero][12]|-|[]" is a cell with two paragraphs, a placeholder without blocks, and a cell
// with one empty paragraph.
std::vector<std::string> tableText(const Json& doc) {
    std::map<std::string, std::string> textById;
    for (const Json& block : doc["body"].arrayRef()) {
        std::string text;
        for (const Json& run : block["runs"].arrayRef()) text += run["text"].asString();
        textById[block["id"].asString()] = text;
    }
    std::vector<std::string> rows;
    for (const Json& row : firstTable(doc)["rows"].arrayRef()) {
        std::string line;
        for (const Json& cell : row["cells"].arrayRef()) {
            line += line.empty() ? "" : "|";
            // Being merged is not enough for "-": a cell continuing a vertical merge may keep a
            // paragraph of its own, and then prints that.
            if (cell["merged"].asBool() && cell["blocks"].size() == 0) line += "-";
            // operator[] adds an empty text for an id it does not know, so a cell pointing at a
            // missing block prints "[]", the same as an empty paragraph.
            for (const Json& id : cell["blocks"].arrayRef()) line += "[" + textById[id.asString()] + "]";
        }
        rows.push_back(line);
    }
    return rows;
}

TEST(SampleFiles, Pandoc) {
    const Imported in = importSample("pandoc-sample.docx");
    // The positions used further down count along this list from 0: at(4) is "Punto uno", the bare
    // "|" at 6 is the table and at(7) is "Mes". A block added to the sample shifts them.
    EXPECT_EQ(outline(in.doc), (std::vector<std::string>{
                                   "Heading1|Informe anual",
                                   "FirstParagraph|Primer p\u00E1rrafo con negrita, cursiva y un enlace.",
                                   "Heading2|Resultados",
                                   "FirstParagraph|Texto con espacio simple entre c\u00F3digo y palabras.",
                                   "Compact|Punto uno",
                                   "Compact|Punto dos",
                                   "|",
                                   "Compact|Mes",
                                   "Compact|Ventas",
                                   "Compact|Enero",
                                   "Compact|10",
                                   "BodyText|Fin del documento.",
                               }));
    // pandoc writes each single space between words as a run of its own.
    const Json& runs = in.doc["body"].at(1)["runs"];
    // Guards at(1) below, which needs a second run.
    ASSERT_GE(runs.size(), 2u);
    EXPECT_EQ(runs.at(1)["text"], Json(" "));
    // XML cannot hold a bare & in an attribute, so the one expected here shows that the target was
    // unescaped.
    EXPECT_EQ(links(in.doc), (std::vector<std::string>{"enlace -> https://example.org/a?b=1&c=2"}));
    // docDefaults: rFonts asciiTheme minorHAnsi (the theme's minor font is Cambria), sz 24,
    // spacing after 200; the Hyperlink character style colours its runs.
    EXPECT_EQ(styleOf(in.doc, "Normal")["char"]["font"], Json("Cambria"));
    // w:sz counts half-points, so 24 becomes 12 points; the spacing below stays in twips, 200 for
    // 10 points.
    EXPECT_EQ(styleOf(in.doc, "Normal")["char"]["size"], Json(12));
    EXPECT_EQ(styleOf(in.doc, "Normal")["para"]["after"], Json(200));
    // Comparing the whole object shows that the run carries just its own bold, without repeating
    // the font and size that Normal already gives.
    EXPECT_EQ(charOf(in.doc, "negrita").dump(), R"({"bold":true})");
    EXPECT_EQ(charOf(in.doc, "cursiva").dump(), R"({"italic":true})");
    // Instance 1001 of abstract 991: bullets "•" and "–" at 720 and 1440, hanging 480.
    ASSERT_EQ(in.doc["numbering"].size(), 1u);
    const Json& list = in.doc["numbering"].at(0);
    // The id is "num" followed by the instance number, not the abstract one; the paragraph's
    // "listId" below must repeat it exactly.
    EXPECT_EQ(list["id"], Json("num1001"));
    EXPECT_EQ(list["type"], Json("bullet"));
    EXPECT_EQ(list["levels"].at(0)["char"], Json("\u2022"));
    EXPECT_EQ(list["levels"].at(1)["char"], Json("\u2013"));
    EXPECT_EQ(list["levels"].at(1)["ind"], Json(1440));
    EXPECT_EQ(list["levels"].at(1)["hanging"], Json(480));
    EXPECT_EQ(in.doc["body"].at(4)["para"]["numbering"].dump(), R"({"listId":"num1001","level":0})");
    // The colour comes from the character style and is written out on the run itself, next to the
    // link.
    EXPECT_EQ(charOf(in.doc, "enlace").dump(), R"({"color":"#4F81BD","link":"https://example.org/a?b=1&c=2"})");
    // Style "Table" has no borders of its own; the header row repeats; tblLook's attributes
    // agree with its mask 0020.
    const Json& table = firstTable(in.doc);
    // In the tblLook mask 0020 is the first-row bit. The banding bits, 0200 and 0400, switch
    // banding off, so with both clear the two banded flags are true.
    EXPECT_EQ(table["props"].dump(), R"({"align":"left","borders":"none","fixedLayout":false,"repeatHeader":true,)"
                                     R"("look":{"firstRow":true,"lastRow":false,"firstColumn":false,"lastColumn":false,)"
                                     R"("bandedRows":true,"bandedColumns":true},"cellMargins":{"top":0,"left":108,"bottom":0,"right":108}})");
    EXPECT_EQ(table["cols"].dump(), "[3960,3960]");
    EXPECT_EQ(tableText(in.doc), (std::vector<std::string>{"[Mes]|[Ventas]", "[Enero]|[10]"}));
    // Block ids count from 1 and positions from 0: the table at position 6 is b7, and this first
    // cell paragraph at position 7 points back to it.
    EXPECT_EQ(in.doc["body"].at(7)["cell"].dump(), R"({"tableId":"b7","row":0,"col":0})");
}

TEST(SampleFiles, PythonDocx) {
    const Imported in = importSample("pydocx-sample.docx");
    // The name comes from inside the package; it is not the file name passed to importSample.
    EXPECT_EQ(in.doc["name"], Json("Muestra python-docx"));
    // 19 characters cover the date and the time to the second, so whatever follows them, such as a
    // zone, is left out of the comparison.
    EXPECT_EQ(in.doc["createdAt"].asString().substr(0, 19), "2013-12-23T23:15:00");
    // A field's code keeps its switches, here \* MERGEFORMAT. The closing "Normal|" is the empty
    // paragraph in the cell that continues the vertical merge; the cell hidden by the horizontal
    // merge has no paragraph and so no line.
    EXPECT_EQ(outline(in.doc), (std::vector<std::string>{
                                   "Heading1|Cap\u00EDtulo uno",
                                   "Normal|Hola mundo",
                                   "Normal|Visite el sitio",
                                   "Normal|P\u00E1gina [PAGE \\* MERGEFORMAT=1]",
                                   "Normal|a\tb\nc",
                                   "Quote|Cita",
                                   "|",
                                   "Normal|Mes",
                                   "Normal|Ventas",
                                   "Normal|Notas",
                                   "Normal|Enero",
                                   "Normal|10",
                                   "Normal|alta",
                                   "Normal|Febrero",
                                   "Normal|12",
                                   "Normal|",
                               }));
    EXPECT_EQ(links(in.doc), (std::vector<std::string>{"el sitio -> https://example.com/x"}));
    EXPECT_EQ(charOf(in.doc, "mundo").dump(), R"({"bold":true})");
    // heading 1: majorHAnsi theme font, bold, colour 365F91, sz 28.
    const Json& heading = styleOf(in.doc, "Heading1");
    EXPECT_EQ(heading["char"]["bold"], Json(true));
    EXPECT_EQ(heading["char"]["color"], Json("#365F91"));
    // Half-points again: 28 gives 14.
    EXPECT_EQ(heading["char"]["size"], Json(14));
    EXPECT_EQ(heading["para"]["before"], Json(480));
    // "Table Grid" draws every side in auto colour; tblLook 04A0 with noVBand; cells in dxa, so
    // no autofit although the table's width is auto.
    const Json& table = firstTable(in.doc);
    // 04A0 is 0400 + 0080 + 0020: no column banding, first column, first row. Row banding stays on
    // because 0200 is clear.
    EXPECT_EQ(table["props"].dump(), R"({"align":"left","borders":"grid","fixedLayout":false,"repeatHeader":true,)"
                                     R"("look":{"firstRow":true,"lastRow":false,"firstColumn":true,"lastColumn":false,)"
                                     R"("bandedRows":true,"bandedColumns":false},"cellMargins":{"top":0,"left":108,"bottom":0,"right":108}})");
    EXPECT_EQ(table["cols"].dump(), "[2880,2880,2880]");
    EXPECT_EQ(tableText(in.doc), (std::vector<std::string>{"[Mes]|[Ventas]|[Notas]", "[Enero]|[10]|[alta]",
                                                           "[Febrero][12]|-|[]"}));
    const Json& rows = table["rows"];
    EXPECT_EQ(rows.at(0)["cells"].at(0)["shading"], Json("#D9E2F3"));
    // A side set to null is not the same as a side left out: "bottom" is present without a border,
    // while "left" and "right" do not appear at all.
    EXPECT_EQ(rows.at(1)["cells"].at(1)["borders"].dump(),
              R"({"top":{"style":"double","sz":6,"space":0,"color":"#C00000"},"bottom":null})");
    // The vertical merge starts here and the cell below says "continue"; that lower one is also
    // flagged as merged.
    EXPECT_EQ(rows.at(1)["cells"].at(2)["vMerge"], Json("restart"));
    // The spanned column keeps a placeholder at index 1, so cell indexes equal grid columns and
    // at(2) below is still the third column.
    EXPECT_EQ(rows.at(2)["cells"].at(0)["gridSpan"], Json(2));
    EXPECT_EQ(rows.at(2)["cells"].at(2)["vMerge"], Json("continue"));
    EXPECT_EQ(rows.at(2)["cells"].at(2)["merged"], Json(true));
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(in.warnings.empty()) << in.warnings.front();
}

TEST(SampleFiles, LibreOffice) {
    const Imported in = importSample("lo-sample.docx");
    // Of the two empty paragraphs at the end, the first belongs to the table's last cell and the
    // second follows the table: the rows below account for eight of the nine lines after "|".
    EXPECT_EQ(outline(in.doc), (std::vector<std::string>{
                                   "Heading1|T\u00EDtulo LibreOffice",
                                   "Normal|Uno dos tres.",
                                   "Normal|Enlace: red",
                                   "Normal|P\u00E1gina [PAGE=1] de [NUMPAGES=1]",
                                   "Normal|Marcador aqu\u00ED.",
                                   "|",
                                   "Normal|Producto y precio",
                                   "Normal|Nota",
                                   "Normal|Pan",
                                   "Normal|1,20",
                                   "Normal|Oferta",
                                   "Normal|Leche",
                                   "Normal|0,90",
                                   "Normal|",
                                   "Normal|",
                               }));
    EXPECT_EQ(links(in.doc), (std::vector<std::string>{"red -> https://example.net/"}));
    // The link's character style InternetLink: colour 000080, single underline.
    EXPECT_EQ(charOf(in.doc, "red").dump(), R"({"color":"#000080","underline":"single","link":"https://example.net/"})");
    // Offsets count characters within the block: "Marcador" has 8 letters, so the bookmark starts
    // right after it, before the space. b5 is the fifth block.
    EXPECT_EQ(in.doc["bookmarks"].dump(), R"([{"name":"marca","blockId":"b5","offset":8}])");
    // Centred, fixed layout, cell margins and cell borders written with w:start and w:end, no
    // table borders; a header row, a horizontal and a vertical merge, a shaded header.
    const Json& table = firstTable(in.doc);
    // Unlike the two tables above, this one has no "look" key, and its cell margins are 0 on the
    // left and right instead of 108.
    EXPECT_EQ(table["props"].dump(), R"({"align":"center","borders":"none","fixedLayout":true,"repeatHeader":true,)"
                                     R"("cellMargins":{"top":0,"left":0,"bottom":0,"right":0}})");
    EXPECT_EQ(table["cols"].dump(), "[1309,3880,3882]");
    EXPECT_EQ(tableText(in.doc), (std::vector<std::string>{"[Producto y precio]|-|[Nota]", "[Pan]|[1,20]|[Oferta]",
                                                           "[Leche]|[0,90]|[]"}));
    const Json& header = table["rows"].at(0)["cells"].at(0);
    EXPECT_EQ(header["gridSpan"], Json(2));
    EXPECT_EQ(header["shading"], Json("#FFD966"));
    // Shared by the two border checks below. w:sz for borders counts eighths of a point, so 4 is
    // half a point.
    const std::string black = R"({"style":"single","sz":4,"space":0,"color":"#000000"})";
    // Sides are dumped as top, left, bottom, right, and the string must follow that order. The
    // file's w:start and w:end come out as "left" and "right".
    EXPECT_EQ(header["borders"].dump(),
              "{\"top\":" + black + ",\"left\":" + black + ",\"bottom\":" + black + ",\"right\":" + black + "}");
    // Sides the cell does not set stay out of the object; they are not filled in from its
    // neighbours.
    EXPECT_EQ(table["rows"].at(1)["cells"].at(0)["borders"].dump(), "{\"left\":" + black + ",\"bottom\":" + black + "}");
    // This cell continues the vertical merge begun by "Oferta" and keeps an empty paragraph, which
    // is why its row ends in "[]" and not in "-".
    EXPECT_EQ(table["rows"].at(2)["cells"].at(2)["merged"], Json(true));
}

} // namespace
} // namespace nolvar::docx
