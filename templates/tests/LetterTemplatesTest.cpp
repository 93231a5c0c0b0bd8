// The five letters as documents: their block counts and the pieces the date and the helpers
// decide.
#include <gtest/gtest.h>

#include "TemplateTestUtil.h"
#include "model/DocumentJson.h"
#include "templates/Templates.h"

namespace nolvar::templates {
namespace {

using test::blockWithText;
using test::J;
using test::paragraphText;

// The body, instantiated on 9 December 2026.
Json body(const char* id) { return test::templateJson(id)["body"]; }

TEST(Letters, BlockCountsIdsAndSection)
{
    const std::pair<const char*, int> cases[] = {
        {"carta-formal", 24}, {"carta-presentacion", 19}, {"carta-recomendacion", 13},
        {"memorando", 25},    {"circular", 25},
    };
    for (const auto& [id, count] : cases) {
        const Json blocks = body(id);
        EXPECT_EQ(test::ids(blocks), test::idSequence(count)) << id;
        for (const Json& block : blocks.arrayRef()) {
            EXPECT_EQ(block["sec"].asString(), "sec1") << id;
            // No page breaks and no fields in a letter.
            for (const Json& run : block["runs"].arrayRef()) EXPECT_TRUE(run["t"] == Json("text")) << id;
        }
    }
}

TEST(Letters, HeadersAndFootersComeFirst)
{
    struct Case {
        const char* id;
        std::vector<std::string> kinds; // "header"/"footer" of every block that has one, in order
        std::vector<std::string> hfIds;
    };
    const Case cases[] = {
        {"carta-formal", {"header", "header", "footer"}, {"b1", "b2", "b3"}},
        {"carta-presentacion", {}, {}},
        {"carta-recomendacion", {"header", "header"}, {"b1", "b2"}},
        {"memorando", {}, {}},
        {"circular", {"header", "header"}, {"b1", "b2"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> kinds, hfIds;
        const Json blocks = body(c.id);
        for (const Json& block : blocks.arrayRef()) {
            if (!block["hf"].isObject()) continue;
            kinds.push_back(block["hf"]["kind"].asString());
            hfIds.push_back(block["id"].asString());
        }
        EXPECT_EQ(kinds, c.kinds) << c.id;
        EXPECT_EQ(hfIds, c.hfIds) << c.id;
    }
}

TEST(Letters, DatedLines)
{
    struct Case {
        const char* id;
        const char* block;
        const char* text;
        const char* para;
    };
    const Case cases[] = {
        {"carta-formal", "b4", "[Ciudad], 9 de diciembre de 2026", R"({"align":"right","after":240})"},
        {"carta-presentacion", "b3", "[Ciudad], 9 de diciembre de 2026", R"({"align":"right","after":240})"},
        {"carta-recomendacion", "b3", "[Ciudad], 9 de diciembre de 2026", R"({"align":"right","after":240})"},
        {"circular", "b3", "CIRCULAR N.º [001-2026]", R"({"align":"center","after":60})"},
        {"circular", "b4", "[Ciudad], 9 de diciembre de 2026", R"({"align":"center","after":280})"},
    };
    for (const Case& c : cases) {
        const Json blocks = body(c.id);
        const Json* block = nullptr;
        for (const Json& candidate : blocks.arrayRef())
            if (candidate["id"].asString() == c.block) block = &candidate;
        ASSERT_NE(block, nullptr) << c.id;
        EXPECT_EQ(paragraphText(*block), c.text) << c.id;
        EXPECT_EQ((*block)["para"], J(c.para)) << c.id;
    }
}

TEST(Letters, MemoRoutingTableCarriesTheDate)
{
    const Json blocks = body("memorando");
    const Json* label = blockWithText(blocks, "FECHA:");
    ASSERT_NE(label, nullptr);
    const Json* value = blockWithText(blocks, "9 de diciembre de 2026");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ((*value)["cell"]["row"], (*label)["cell"]["row"]);
    EXPECT_EQ((*value)["cell"]["col"].asInt(), 1);
    EXPECT_EQ(blocks.at(2)["t"].asString(), "table");
    EXPECT_EQ(blocks.at(2)["cols"].dump(), "[1600,7426]");
}

TEST(Letters, SubjectLinesAreTwoRuns)
{
    const std::pair<const char*, const char*> cases[] = {
        {"carta-formal", "[Asunto de la carta]"},
        {"carta-presentacion", "Candidatura al cargo de [nombre del cargo]"},
    };
    for (const auto& [id, subject] : cases) {
        const Json blocks = body(id);
        const Json* line = blockWithText(blocks, std::string("Asunto: ") + subject);
        ASSERT_NE(line, nullptr) << id;
        EXPECT_EQ((*line)["runs"].dump(),
                  std::string(R"([{"t":"text","text":"Asunto: ","char":{"bold":true}},{"t":"text","text":")") +
                      subject + R"("}])")
            << id;
    }
}

TEST(Letters, RulesAfterTheRoutingTablesAndUnderTheLetterhead)
{
    struct Case {
        const char* id;
        int index; // in the body
        const char* bottom;
    };
    const Case cases[] = {
        // memo: table b3, four rows of two cells b4..b11, empty paragraph b12, rule b13;
        // circular: letterhead b1 b2, two lines, table b5, three rows b6..b11, then the same
        {"memorando", 12, R"({"style":"single","sz":12,"space":1,"color":"#2F5496"})"},
        {"circular", 12, R"({"style":"single","sz":6,"space":1,"color":"#BFBFBF"})"},
        {"circular", 1, R"({"style":"single","sz":6,"space":4,"color":"#BFBFBF"})"},
        {"carta-presentacion", 1, R"({"style":"single","sz":6,"space":4,"color":"#BFBFBF"})"},
    };
    for (const Case& c : cases) {
        const Json blocks = body(c.id);
        const Json& rule = blocks.at(static_cast<std::size_t>(c.index));
        EXPECT_EQ(rule["para"]["borders"]["bottom"], J(c.bottom)) << c.id << " " << c.index;
        if (c.index > 2) {
            EXPECT_EQ(rule["para"]["after"].asInt(), 240) << c.id;
            EXPECT_EQ(blocks.at(static_cast<std::size_t>(c.index - 1))["runs"].size(), 0u) << c.id;
        }
    }
}

TEST(Letters, SignatureBlocksAndNotes)
{
    const Json blocks = body("carta-formal");
    // Two empty lines, four signature lines, one empty line, the note.
    for (int i : {16, 17, 22}) EXPECT_EQ(blocks.at(i)["para"], J(R"({"after":0})")) << i;
    EXPECT_EQ(blocks.at(18)["runs"].dump(), R"([{"t":"text","text":"[Nombre del remitente]","char":{"bold":true}}])");
    EXPECT_EQ(blocks.at(18)["style"].asString(), "SinEspacio");
    EXPECT_EQ(paragraphText(blocks.at(21)), "[Teléfono]  ·  [correo@empresa.com]");
    EXPECT_EQ(blocks.at(23)["runs"].at(0)["char"], J(R"({"size":9,"color":"#595959"})"));
    EXPECT_EQ(paragraphText(blocks.at(2)), "[Nombre de la empresa]  ·  [www.empresa.com]");
}

TEST(Letters, ListsUseTheirPresets)
{
    const std::pair<const char*, const char*> cases[] = {{"memorando", "lb-disc"}, {"circular", "ln-decimal"}};
    for (const auto& [id, list] : cases) {
        auto result = instantiateTemplate(id, nullptr, test::testDate());
        ASSERT_TRUE(result.ok());
        ASSERT_EQ(result.value().numbering.size(), 1u) << id;
        EXPECT_EQ(result.value().numbering[0].id, list);
        int items = 0;
        const Json json = model::documentToJson(result.value());
        for (const Json& block : json["body"].arrayRef())
            if (block["para"]["numbering"]["listId"] == Json(list)) ++items;
        EXPECT_EQ(items, 3) << id;
    }
    auto formal = instantiateTemplate("carta-formal", nullptr, test::testDate());
    ASSERT_TRUE(formal.ok());
    EXPECT_TRUE(formal.value().numbering.empty());
}

} // namespace
} // namespace nolvar::templates
