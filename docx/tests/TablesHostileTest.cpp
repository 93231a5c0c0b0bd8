// Hostile Word tables, each imported in a child process that reports its time and peak memory:
// a small package asking for a billion cells, half a million empty cells, tables nested in
// cells to the parser's depth, and rows hidden in custom-XML wrappers.
#include "DocxFixture.h"

#include "model/DocumentJson.h"
#include "testing/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace nolvar::docx {
namespace {

using namespace test;
using nolvar::test::expectBounded;

constexpr const char* kTooManyColumns =
    "Tablas de m\u00E1s de 64 columnas: las celdas sobrantes se unen a la \u00FAltima de su fila";
constexpr const char* kTooManyCells =
    "Tablas demasiado grandes: las filas que superan 500000 celdas se importan como p\u00E1rrafos";
constexpr const char* kTruncated = "Documento truncado: supera 100000 p\u00E1rrafos";

std::string repeated(const std::string& piece, int times) {
    std::string out;
    out.reserve(piece.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

struct Outcome {
    bool ok = false;
    Json doc;
    std::vector<std::string> warnings;
    std::string error;

    std::size_t count(const char* warning) const { return std::count(warnings.begin(), warnings.end(), warning); }
};

Outcome importPackage(const std::string& package) {
    core::Result<io::LoadedDocument> result = importDocx(package, "h.docx");
    if (!result.ok()) return {false, Json(), {}, result.error()};
    return {true, model::documentToJson(result.value().document), result.value().warnings, ""};
}

TEST(TablesHostile, SmallPackageAskingForABillionCells) {
    // One row of 1,000 cells that each span 64 columns, then 20,000 empty rows: padded to the
    // widest row, 1.28 billion cells.
    const std::string package = packageWithBody(
        "<w:tbl><w:tr>" + repeated("<w:tc><w:tcPr><w:gridSpan w:val=\"64\"/></w:tcPr></w:tc>", 1000) + "</w:tr>" +
        repeated("<w:tr/>", 20000) + "</w:tbl><w:p><w:r><w:t>fin</w:t></w:r></w:p>");
    ASSERT_LT(package.size(), 4096u);
    expectBounded("1,000 cells of 64 columns and 20,000 empty rows", [&] {
        const Outcome out = importPackage(package);
        if (!out.ok) return false;
        const Json& table = out.doc["body"].at(0);
        // 500,000 cells make 7,812 rows of 64; the table's only paragraph, then the one after it.
        return table["cols"].size() == 64 && table["rows"].size() == 7812 &&
               table["rows"].at(7811)["cells"].size() == 64 && out.doc["body"].size() == 3 &&
               out.doc["body"].at(2)["runs"].at(0)["text"] == Json("fin") && out.count(kTooManyColumns) == 1 &&
               out.count(kTooManyCells) == 1;
    });
}

TEST(TablesHostile, RowsPastTheCellCeilingKeepTheirParagraphs) {
    // 64 columns of 7,000 rows is 448,000 cells; the next table may add 52,000 more, where each
    // row costs its 64 cells and its paragraph: 800 rows, so its 801st row and the rows after
    // it leave it with their paragraphs.
    std::string second;
    for (int i = 0; i < 815; ++i)
        second += "<w:tr><w:tc><w:tcPr><w:gridSpan w:val=\"64\"/></w:tcPr><w:p><w:r><w:t>" + std::to_string(i) +
                  "</w:t></w:r></w:p></w:tc></w:tr>";
    const std::string package = packageWithBody("<w:tbl><w:tblGrid>" + repeated("<w:gridCol w:w=\"10\"/>", 64) +
                                                "</w:tblGrid>" + repeated("<w:tr/>", 7000) + "</w:tbl><w:tbl>" + second +
                                                "</w:tbl>");
    expectBounded("a second table past 500,000 cells", [&] {
        const Outcome out = importPackage(package);
        if (!out.ok) return false;
        const Json& body = out.doc["body"];
        if (body.size() != 1 + 1 + 815) return false;
        const Json& loose = body.at(1 + 1 + 800);
        return body.at(1)["rows"].size() == 800 && loose["runs"].at(0)["text"] == Json("800") && !loose.find("cell") &&
               body.at(1 + 1 + 814)["runs"].at(0)["text"] == Json("814") && out.count(kTooManyCells) == 1 &&
               out.warnings.size() == 1;
    });
}

TEST(TablesHostile, HalfAMillionEmptyCellsStopAtTheCellCeiling) {
    // Every empty cell needs a paragraph of its own: the cell paragraphs count against the cell
    // ceiling with the cells, not against the block limit. 5,000 rows fill it; the rows after
    // them leave the table, and having no paragraphs of their own, leave nothing.
    const std::string package =
        packageWithBody("<w:tbl>" + repeated("<w:tr>" + repeated("<w:tc/>", 50) + "</w:tr>", 10000) + "</w:tbl>" +
                        "<w:p><w:r><w:t>fin</w:t></w:r></w:p>");
    expectBounded("500,000 empty cells", [&] {
        const Outcome out = importPackage(package);
        if (!out.ok) return false;
        const Json& body = out.doc["body"];
        return body.size() == 1 + 5000 * 50 + 1 && body.at(0)["t"] == Json("table") &&
               body.at(0)["rows"].size() == 5000 && body.at(5000 * 50 + 1)["runs"].at(0)["text"] == Json("fin") &&
               out.warnings == std::vector<std::string>{kTooManyCells};
    });
}

TEST(TablesHostile, ATableOfTwelveThousandRowsStaysWhole) {
    // 120,000 cells with a paragraph each: more paragraphs than the block limit, yet the block
    // limit counts the table as one block and the paragraph after it is kept.
    std::string rows;
    for (int r = 0; r < 12000; ++r) {
        rows += "<w:tr>";
        for (int c = 0; c < 10; ++c) rows += "<w:tc><w:p><w:r><w:t>" + std::to_string(r) + "</w:t></w:r></w:p></w:tc>";
        rows += "</w:tr>";
    }
    const std::string package = packageWithBody("<w:tbl>" + rows + "</w:tbl><w:p><w:r><w:t>fin</w:t></w:r></w:p>");
    expectBounded("a 12,000 x 10 table", [&] {
        const Outcome out = importPackage(package);
        if (!out.ok) return false;
        const Json& body = out.doc["body"];
        return body.size() == 1 + 120000 + 1 && body.at(0)["rows"].size() == 12000 &&
               body.at(120000)["runs"].at(0)["text"] == Json("11999") &&
               body.at(120001)["runs"].at(0)["text"] == Json("fin") && out.warnings.empty();
    });
}

TEST(TablesHostile, DeepNestingAndWrappedRows) {
    std::string nested = "<w:p><w:r><w:t>hondo</w:t></w:r></w:p>";
    for (int i = 0; i < 150; ++i) nested = "<w:tbl><w:tr><w:tc>" + nested + "</w:tc></w:tr></w:tbl>";
    const std::string deep = packageWithBody(nested);
    expectBounded("a table nested 150 deep", [&] {
        const Outcome out = importPackage(deep);
        if (!out.ok) return false;
        const Json& body = out.doc["body"];
        return body.size() == 2 && body.at(0)["rows"].at(0)["cells"].at(0)["blocks"].size() == 1 &&
               body.at(1)["runs"].at(0)["text"] == Json("hondo") && body.at(1)["cell"]["tableId"] == body.at(0)["id"];
    });

    std::string row = "<w:tr><w:tc><w:p><w:r><w:t>x</w:t></w:r></w:p></w:tc></w:tr>";
    for (int i = 0; i < 100; ++i) row = "<w:customXml w:element=\"e\"><w:customXmlPr/>" + row + "</w:customXml>";
    const std::string wrapped = packageWithBody("<w:tbl>" + repeated(row, 1000) + "</w:tbl>");
    expectBounded("1,000 rows each in 100 custom-XML wrappers", [&] {
        const Outcome out = importPackage(wrapped);
        return out.ok && out.doc["body"].size() == 1001 && out.doc["body"].at(0)["rows"].size() == 1000 &&
               out.warnings.empty();
    });
}

} // namespace
} // namespace nolvar::docx
