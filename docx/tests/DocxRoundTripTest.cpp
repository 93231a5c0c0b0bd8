// A model document exported and read back by the Word import keeps, per paragraph and in
// order, its text, style id, paragraph properties and run formats, and its styles' ids and
// properties. Rows wait for the import readers that have not landed: tracked changes (the
// import accepts them), lists, tables, sections, headers and footers.
#include <gtest/gtest.h>

#include "docx/DocxExport.h"
#include "docx/DocxImporter.h"
#include "docx/tests/RoundTripSupport.h"
#include "io/TextHelpers.h"
#include "model/DocumentJson.h"

namespace nolvar::docx {
namespace {

// One line per body paragraph: style, paragraph properties and the runs in a compact form.
std::vector<std::string> paragraphs(const core::Json& document) {
    std::vector<std::string> out;
    for (const auto& block : document["body"].arrayRef()) {
        if (block.find("hf") || block.find("cell") || block.find("fn")) continue;
        std::string line = io::jsonToText(block["style"]) + "|" + block["para"].dump() + "|";
        for (const auto& run : block["runs"].arrayRef()) {
            const std::string kind = run["t"].asString("text");
            if (kind == "text") line += "[" + run["text"].asString() + "]";
            else if (kind == "break") line += "<" + run["type"].asString("line") + ">";
            else line += "<" + kind + ">";
            if (run["char"].isObject()) line += run["char"].dump();
        }
        out.push_back(line);
    }
    return out;
}

TEST(DocxRoundTrip, ParagraphTextStylesAndProperties) {
    struct Case {
        const char* label;
        const char* body;
    };
    const Case cases[] = {
        {"escapes and blanks", R"([{"t":"p","style":"Normal","runs":[{"t":"text","text":"  a <&> \"b\" 'c'  "}]}])"},
        {"tabs and breaks", R"([{"t":"p","style":"Normal","runs":[{"t":"text","text":"a"},{"t":"tab"},{"t":"text","text":"b"},
            {"t":"break","type":"line"},{"t":"text","text":"c"},{"t":"break","type":"page"}]}])"},
        {"empty paragraphs", R"([{"t":"p","style":"Normal","runs":[]},{"t":"p","style":"Normal","runs":[{"t":"text","text":"x"}]}])"},
        {"style ids", R"([{"t":"p","style":"Heading1","runs":[{"t":"text","text":"Título"}]},
            {"t":"p","style":"Normal","runs":[{"t":"text","text":"cuerpo"}]}])"},
        {"paragraph properties", R"([{"t":"p","style":"Normal","para":{"keepLines":true,"before":120,"after":240,"left":720,
            "first":-360,"align":"center"},"runs":[{"t":"text","text":"centrado"}]},
            {"t":"p","style":"Normal","para":{"right":360,"first":240,"align":"justify"},"runs":[{"t":"text","text":"justificado"}]}])"},
        {"run formats", R"([{"t":"p","style":"Normal","runs":[{"t":"text","text":"a","char":{"bold":true,"italic":true}},
            {"t":"text","text":"b","char":{"color":"#C00000","size":14,"underline":"double"}},
            {"t":"text","text":"c","char":{"font":"Carlito","strike":true,"sup":true,"sub":false}}]}])"},
        {"non-ASCII text", R"([{"t":"p","style":"Normal","runs":[{"t":"text","text":"ñandú – “comillas” 😀"}]}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string json = std::string(R"({"version":1,"styles":[{"id":"Normal","type":"paragraph"},
            {"id":"Heading1","name":"Título 1","type":"paragraph"}],"sections":[{"id":"sec1"}],"body":)") + c.body + "}";
        auto original = model::parseDocumentJson(json);
        ASSERT_TRUE(original.ok()) << original.error();
        auto imported = testing::throughWord(original.value());
        ASSERT_TRUE(imported.ok()) << imported.error();
        EXPECT_EQ(paragraphs(model::documentToJson(imported.value().document)),
                  paragraphs(model::documentToJson(original.value())));
    }
}

TEST(DocxRoundTrip, StylesKeepTheirIdsAndProperties) {
    auto original = model::parseDocumentJson(R"({"version":1,"styles":[{"id":"Normal","type":"paragraph"},
        {"id":"Heading1","name":"Título 1","type":"paragraph","para":{"keepNext":true,"outlineLvl":0},"char":{"bold":true}},
        {"id":"Cita","name":"Cita","type":"paragraph","para":{"left":720,"align":"center"},"char":{"italic":true}},
        {"id":"Enfasis","name":"Énfasis","type":"character","char":{"italic":true,"color":"#2F5496"}}]})");
    ASSERT_TRUE(original.ok()) << original.error();
    auto imported = testing::throughWord(original.value());
    ASSERT_TRUE(imported.ok()) << imported.error();
    const core::Json back = model::documentToJson(imported.value().document);
    const core::Json sent = model::documentToJson(original.value());
    for (const char* id : {"Heading1", "Cita", "Enfasis"}) {
        const core::Json* found = nullptr;
        for (const auto& style : back["styles"].arrayRef())
            if (style["id"].asString() == id) found = &style;
        ASSERT_NE(found, nullptr) << id;
        const core::Json* expected = nullptr;
        for (const auto& style : sent["styles"].arrayRef())
            if (style["id"].asString() == id) expected = &style;
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ((*found)["type"], (*expected)["type"]) << id;
        EXPECT_EQ((*found)["char"], (*expected)["char"]) << id;
        EXPECT_EQ((*found)["para"].dump(), (*expected)["para"].dump()) << id;
    }
}

} // namespace
} // namespace nolvar::docx
