// The commercial, report, academic and personal templates as documents: block counts, table
// widths, the dated and numbered texts, merged total rows, pages and borders.
#include <gtest/gtest.h>

#include <numeric>

#include "TemplateTestUtil.h"
#include "model/DocumentJson.h"
#include "templates/Templates.h"

namespace nolvar::templates {
namespace {

using test::blockWithId;
using test::blockWithText;
using test::J;
using test::paragraphText;

TEST(OtherTemplates, BlockCountsIdsAndOneSection)
{
    const std::pair<const char*, int> cases[] = {
        {"cotizacion", 63},        {"cuenta-cobro", 26},   {"propuesta-comercial", 62},
        {"informe-ejecutivo", 43}, {"informe-avance", 59}, {"acta-reunion", 61},
        {"trabajo-academico", 32}, {"curriculum", 32},     {"certificado", 18},
    };
    for (const auto& [id, count] : cases) {
        const Json doc = test::templateJson(id);
        EXPECT_EQ(test::ids(doc["body"]), test::idSequence(count)) << id;
        ASSERT_EQ(doc["sections"].size(), 1u) << id;
        EXPECT_EQ(doc["sections"].at(0)["id"], Json("sec1")) << id;
        for (const Json& block : doc["body"].arrayRef()) EXPECT_EQ(block["sec"], Json("sec1")) << id;
    }
}

TEST(OtherTemplates, EveryTableSpansTheTextWidth)
{
    struct Case {
        const char* id;
        int width;
        std::vector<std::vector<int>> tables;
    };
    const Case cases[] = {
        {"cotizacion", 9638, {{5590, 4048}, {1700, 3119, 1700, 3119}, {600, 4338, 1100, 1800, 1800}}},
        {"cuenta-cobro", 9026, {{6626, 2400}}},
        {"propuesta-comercial", 9026, {{4513, 2257, 2256}, {6626, 2400}, {4513, 4513}}},
        {"informe-ejecutivo", 9026, {{3610, 1805, 1805, 1806}}},
        {"informe-avance", 9026, {{2600, 6426}, {3791, 1986, 1300, 1949}, {3610, 1500, 3916}}},
        {"acta-reunion", 9026, {{1700, 2813, 1700, 2813}, {3610, 3159, 2257}, {4513, 2708, 1805}, {4513, 4513}}},
        {"trabajo-academico", 9026, {}},
        {"curriculum", 9638, {{4819, 4819}}},
        {"certificado", 14570, {{4857, 4856, 4857}}},
    };
    for (const Case& c : cases) {
        const Json doc = test::templateJson(c.id);
        std::vector<std::vector<int>> tables;
        for (const Json& block : doc["body"].arrayRef()) {
            if (block["t"].asString() != "table") continue;
            std::vector<int> cols;
            for (const Json& width : block["cols"].arrayRef()) cols.push_back(width.asInt());
            EXPECT_EQ(std::accumulate(cols.begin(), cols.end(), 0), c.width) << c.id;
            tables.push_back(cols);
        }
        EXPECT_EQ(tables, c.tables) << c.id;
    }
}

TEST(OtherTemplates, DatedAndNumberedTexts)
{
    struct Case {
        const char* id;
        const char* text;
    };
    const Case cases[] = {
        {"cotizacion", "N.º COT-2026-001"},
        {"cotizacion", "9 de diciembre de 2026"},
        {"cuenta-cobro", "CUENTA DE COBRO N.º [001-2026]"},
        {"cuenta-cobro", "[Ciudad], 9 de diciembre de 2026"},
        {"propuesta-comercial", "9 de diciembre de 2026"},
        {"informe-ejecutivo", "Preparado por: [Nombre y cargo]   ·   Fecha: 9 de diciembre de 2026"},
        {"informe-avance", "9 de diciembre de 2026"},
        {"acta-reunion", "9 de diciembre de 2026"},
        {"trabajo-academico", "[Ciudad], 2026"},
        {"certificado", "Se expide en [Ciudad], a los 9 de diciembre de 2026."},
        {"curriculum", "[Ciudad]  ·  [Teléfono]  ·  [nombre@ejemplo.com]  ·  [perfil profesional en línea]"},
    };
    for (const Case& c : cases) {
        const Json doc = test::templateJson(c.id);
        EXPECT_NE(blockWithText(doc["body"], c.text), nullptr) << c.id << ": " << c.text;
    }
}

TEST(OtherTemplates, PageNumberFooters)
{
    struct Case {
        const char* id;
        const char* lastId;
        const char* prefix; // the first run of the footer
    };
    const Case cases[] = {
        {"cotizacion", "b63", "[Nombre de la empresa]  ·  Cotización COT-2026-001  ·  Página "},
        {"propuesta-comercial", "b62", "Propuesta comercial  ·  [Nombre de la empresa]  ·  Página "},
        {"informe-ejecutivo", "b43", "Página "},
        {"informe-avance", "b59", "Página "},
        {"acta-reunion", "b61", "Acta N.º [01]  ·  Página "},
        {"trabajo-academico", "b32", "Página "},
    };
    for (const Case& c : cases) {
        const Json doc = test::templateJson(c.id);
        const Json& footer = doc["body"].at(doc["body"].size() - 1);
        EXPECT_EQ(footer["id"], Json(c.lastId)) << c.id;
        EXPECT_EQ(footer["hf"]["kind"], Json("footer")) << c.id;
        const Json& runs = footer["runs"];
        ASSERT_EQ(runs.size(), 4u) << c.id;
        EXPECT_EQ(runs.at(0)["text"], Json(c.prefix)) << c.id;
        EXPECT_EQ(runs.at(1)["code"], Json("PAGE")) << c.id;
        EXPECT_EQ(runs.at(2)["text"], Json(" de ")) << c.id;
        EXPECT_EQ(runs.at(3)["code"], Json("NUMPAGES")) << c.id;
    }
    // Only the two reports have a header: right-aligned, grey, 9 pt.
    for (const char* id : {"cotizacion", "cuenta-cobro", "propuesta-comercial", "informe-ejecutivo", "informe-avance",
                           "acta-reunion", "trabajo-academico", "curriculum", "certificado"}) {
        const Json doc = test::templateJson(id);
        int headers = 0;
        for (const Json& block : doc["body"].arrayRef()) {
            if (block["hf"]["kind"] != Json("header")) continue;
            ++headers;
            EXPECT_EQ(block["para"]["align"], Json("right")) << id;
            EXPECT_EQ(block["runs"].at(0)["char"], J(R"({"size":9,"color":"#808080"})")) << id;
        }
        const bool report = std::string(id).rfind("informe-", 0) == 0;
        EXPECT_EQ(headers, report ? 1 : 0) << id;
    }
}

// "span:merged" of every cell of the rows whose first paragraph reads `label`.
std::string rowShape(const Json& body, const std::string& label)
{
    const Json* first = blockWithText(body, label);
    if (!first) return "no row " + label;
    const Json* table = blockWithId(body, (*first)["cell"]["tableId"].asString());
    const Json& row = (*table)["rows"].at(static_cast<std::size_t>((*first)["cell"]["row"].asInt()));
    std::string shape;
    for (const Json& cell : row["cells"].arrayRef()) {
        if (!shape.empty()) shape += " ";
        shape += cell["merged"].asBool()
                     ? "m"
                     : std::to_string(cell["gridSpan"].asInt(1)) + "x" + std::to_string(cell["blocks"].size());
    }
    return shape;
}

TEST(OtherTemplates, MergedTotalAndObjectiveRows)
{
    struct Case {
        const char* id;
        const char* label;
        const char* shape; // per cell: "<span>x<paragraphs>" or "m" for a merged placeholder
    };
    const Case cases[] = {
        {"cotizacion", "Subtotal", "4x1 m m m 1x1"}, {"cotizacion", "IVA (19 %)", "4x1 m m m 1x1"},
        {"cotizacion", "TOTAL", "4x1 m m m 1x1"},    {"cotizacion", "#", "1x1 1x1 1x1 1x1 1x1"},
        {"acta-reunion", "Objetivo", "1x1 3x1 m m"},
    };
    for (const Case& c : cases) {
        const Json doc = test::templateJson(c.id);
        EXPECT_EQ(rowShape(doc["body"], c.label), c.shape) << c.id << " " << c.label;
    }
    // The value of the grand total sits in the fifth column, bold in the accent colour on grey.
    const Json doc = test::templateJson("cotizacion");
    const Json* total = blockWithText(doc["body"], "TOTAL");
    ASSERT_NE(total, nullptr);
    const Json* value =
        blockWithId(doc["body"], "b" + std::to_string(std::stoi((*total)["id"].asString().substr(1)) + 1));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ((*value)["cell"]["col"].asInt(), 4);
    EXPECT_EQ((*value)["runs"].at(0)["char"], J(R"({"size":10,"bold":true,"color":"#2F5496"})"));
    // The item table's header row: white on the accent colour, bold, 10 pt.
    const Json* hash = blockWithText(doc["body"], "#");
    ASSERT_NE(hash, nullptr);
    EXPECT_EQ((*hash)["runs"].at(0)["char"], J(R"({"size":10,"bold":true,"color":"#FFFFFF"})"));
}

TEST(OtherTemplates, PagesMarginsAndBorder)
{
    struct Case {
        const char* id;
        int w;
        int h;
        const char* orient;
        int margin;
    };
    const Case cases[] = {
        {"cotizacion", 11906, 16838, "portrait", 1134},        {"cuenta-cobro", 11906, 16838, "portrait", 1440},
        {"curriculum", 11906, 16838, "portrait", 1134},        {"certificado", 16838, 11906, "landscape", 1134},
        {"trabajo-academico", 11906, 16838, "portrait", 1440},
    };
    for (const Case& c : cases) {
        const Json doc = test::templateJson(c.id);
        const Json& page = doc["sections"].at(0)["page"];
        EXPECT_EQ(page["w"].asInt(), c.w) << c.id;
        EXPECT_EQ(page["h"].asInt(), c.h) << c.id;
        EXPECT_EQ(page["orient"], Json(c.orient)) << c.id;
        for (const char* side : {"top", "right", "bottom", "left"})
            EXPECT_EQ(page["margins"][side].asInt(), c.margin) << c.id << " " << side;
    }
    EXPECT_EQ(test::templateJson("certificado")["pageBorder"],
              J(R"({"style":"double","color":"#2F5496","width":4,"space":28})"));
}

TEST(OtherTemplates, PageBreaksEndTheCovers)
{
    const std::pair<const char*, const char*> cases[] = {{"propuesta-comercial", "b11"}, {"trabajo-academico", "b16"}};
    for (const auto& [id, breakId] : cases) {
        const Json doc = test::templateJson(id);
        std::vector<std::string> breaks;
        for (const Json& block : doc["body"].arrayRef())
            for (const Json& run : block["runs"].arrayRef())
                if (run["t"] == Json("break") && run["type"] == Json("page")) breaks.push_back(block["id"].asString());
        EXPECT_EQ(breaks, std::vector<std::string>{breakId}) << id;
    }
}

TEST(OtherTemplates, ParagraphDetails)
{
    const Json paper = test::templateJson("trabajo-academico");
    for (int i = 28; i <= 30; ++i) // b29 to b31, after the heading "Referencias"
        EXPECT_EQ(paper["body"].at(static_cast<std::size_t>(i))["para"].dump(),
                  R"({"left":720,"first":-720,"after":120,"align":"left"})")
            << i;

    const Json report = test::templateJson("informe-ejecutivo");
    const Json& runs = report["body"].at(2)["runs"];
    ASSERT_EQ(runs.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const bool bold = i == 0 || i == 3;
        EXPECT_EQ(runs.at(i)["char"],
                  J(bold ? R"({"size":10,"color":"#595959","bold":true})" : R"({"size":10,"color":"#595959"})"))
            << i;
    }

    const Json cv = test::templateJson("curriculum");
    const Json* role = blockWithText(cv["body"], "[Cargo]  —  [Empresa]");
    ASSERT_NE(role, nullptr);
    EXPECT_EQ((*role)["runs"].dump(),
              R"([{"t":"text","text":"[Cargo]","char":{"bold":true}},{"t":"text","text":"  —  [Empresa]"}])");
    for (const Json& block : cv["body"].arrayRef()) EXPECT_FALSE(block["hf"].isObject());
    int bullets = 0;
    for (const Json& block : cv["body"].arrayRef())
        if (block["para"]["numbering"]["listId"] == Json("lb-disc")) {
            ++bullets;
            EXPECT_EQ(block["para"]["after"].asInt(), 20);
        }
    EXPECT_EQ(bullets, 4);

    // The certificate's middle signature cell is one empty paragraph.
    const Json cert = test::templateJson("certificado");
    const Json* table = blockWithId(cert["body"], "b10");
    ASSERT_NE(table, nullptr);
    const Json& cells = (*table)["rows"].at(0)["cells"];
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells.at(0)["blocks"].size(), 3u);
    ASSERT_EQ(cells.at(1)["blocks"].size(), 1u);
    const Json* middle = blockWithId(cert["body"], cells.at(1)["blocks"].at(0).asString());
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ((*middle)["runs"].size(), 0u);
}

} // namespace
} // namespace nolvar::templates
