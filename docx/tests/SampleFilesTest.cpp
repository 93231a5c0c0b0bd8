// Word files written by other programs (pandoc, python-docx, LibreOffice; see
// data/make_samples.sh), read back and compared with what their XML says.
#include "DocxFixture.h"

#include "model/DocumentJson.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

namespace nolvar::docx {
namespace {

using namespace test;

struct Imported {
    Json doc;
    std::vector<std::string> warnings;
};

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
    for (const Json& block : doc["body"].arrayRef()) {
        std::string line = block["style"].asString() + "|";
        for (const Json& run : block["runs"].arrayRef()) {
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

const Json& styleOf(const Json& doc, const std::string& id) {
    for (const Json& style : doc["styles"].arrayRef())
        if (style["id"].asString() == id) return style;
    return core::sharedNullJson();
}

// The "char" of the first run with that text.
Json charOf(const Json& doc, const std::string& text) {
    for (const Json& block : doc["body"].arrayRef())
        for (const Json& run : block["runs"].arrayRef())
            if (run["text"].asString() == text) return run["char"];
    return Json();
}

// Every link in the document as "text -> target".
std::vector<std::string> links(const Json& doc) {
    std::vector<std::string> out;
    for (const Json& block : doc["body"].arrayRef())
        for (const Json& run : block["runs"].arrayRef())
            if (run["char"]["link"].isString()) out.push_back(run["text"].asString() + " -> " + run["char"]["link"].asString());
    return out;
}

TEST(SampleFiles, Pandoc) {
    const Imported in = importSample("pandoc-sample.docx");
    EXPECT_EQ(outline(in.doc), (std::vector<std::string>{
                                   "Heading1|Informe anual",
                                   "FirstParagraph|Primer p\u00E1rrafo con negrita, cursiva y un enlace.",
                                   "Heading2|Resultados",
                                   "FirstParagraph|Texto con espacio simple entre c\u00F3digo y palabras.",
                                   "Compact|Punto uno",
                                   "Compact|Punto dos",
                                   "Compact|Mes",
                                   "Compact|Ventas",
                                   "Compact|Enero",
                                   "Compact|10",
                                   "BodyText|Fin del documento.",
                               }));
    // pandoc writes each single space between words as a run of its own.
    const Json& runs = in.doc["body"].at(1)["runs"];
    ASSERT_GE(runs.size(), 2u);
    EXPECT_EQ(runs.at(1)["text"], Json(" "));
    EXPECT_EQ(links(in.doc), (std::vector<std::string>{"enlace -> https://example.org/a?b=1&c=2"}));
    // docDefaults: rFonts asciiTheme minorHAnsi (the theme's minor font is Cambria), sz 24,
    // spacing after 200; the Hyperlink character style colours its runs.
    EXPECT_EQ(styleOf(in.doc, "Normal")["char"]["font"], Json("Cambria"));
    EXPECT_EQ(styleOf(in.doc, "Normal")["char"]["size"], Json(12));
    EXPECT_EQ(styleOf(in.doc, "Normal")["para"]["after"], Json(200));
    EXPECT_EQ(charOf(in.doc, "negrita").dump(), R"({"bold":true})");
    EXPECT_EQ(charOf(in.doc, "cursiva").dump(), R"({"italic":true})");
    // Instance 1001 of abstract 991: bullets "•" and "–" at 720 and 1440, hanging 480.
    ASSERT_EQ(in.doc["numbering"].size(), 1u);
    const Json& list = in.doc["numbering"].at(0);
    EXPECT_EQ(list["id"], Json("num1001"));
    EXPECT_EQ(list["type"], Json("bullet"));
    EXPECT_EQ(list["levels"].at(0)["char"], Json("\u2022"));
    EXPECT_EQ(list["levels"].at(1)["char"], Json("\u2013"));
    EXPECT_EQ(list["levels"].at(1)["ind"], Json(1440));
    EXPECT_EQ(list["levels"].at(1)["hanging"], Json(480));
    EXPECT_EQ(in.doc["body"].at(4)["para"]["numbering"].dump(), R"({"listId":"num1001","level":0})");
    EXPECT_EQ(charOf(in.doc, "enlace").dump(), R"({"color":"#4F81BD","link":"https://example.org/a?b=1&c=2"})");
}

TEST(SampleFiles, PythonDocx) {
    const Imported in = importSample("pydocx-sample.docx");
    EXPECT_EQ(in.doc["name"], Json("Muestra python-docx"));
    EXPECT_EQ(in.doc["createdAt"].asString().substr(0, 19), "2013-12-23T23:15:00");
    EXPECT_EQ(outline(in.doc), (std::vector<std::string>{
                                   "Heading1|Cap\u00EDtulo uno",
                                   "Normal|Hola mundo",
                                   "Normal|Visite el sitio",
                                   "Normal|P\u00E1gina [PAGE \\* MERGEFORMAT=1]",
                                   "Normal|a\tb\nc",
                                   "Quote|Cita",
                               }));
    EXPECT_EQ(links(in.doc), (std::vector<std::string>{"el sitio -> https://example.com/x"}));
    EXPECT_EQ(charOf(in.doc, "mundo").dump(), R"({"bold":true})");
    // heading 1: majorHAnsi theme font, bold, colour 365F91, sz 28.
    const Json& heading = styleOf(in.doc, "Heading1");
    EXPECT_EQ(heading["char"]["bold"], Json(true));
    EXPECT_EQ(heading["char"]["color"], Json("#365F91"));
    EXPECT_EQ(heading["char"]["size"], Json(14));
    EXPECT_EQ(heading["para"]["before"], Json(480));
    EXPECT_TRUE(in.warnings.empty()) << in.warnings.front();
}

TEST(SampleFiles, LibreOffice) {
    const Imported in = importSample("lo-sample.docx");
    EXPECT_EQ(outline(in.doc), (std::vector<std::string>{
                                   "Heading1|T\u00EDtulo LibreOffice",
                                   "Normal|Uno dos tres.",
                                   "Normal|Enlace: red",
                                   "Normal|P\u00E1gina [PAGE=1] de [NUMPAGES=1]",
                                   "Normal|Marcador aqu\u00ED.",
                               }));
    EXPECT_EQ(links(in.doc), (std::vector<std::string>{"red -> https://example.net/"}));
    // The link's character style InternetLink: colour 000080, single underline.
    EXPECT_EQ(charOf(in.doc, "red").dump(), R"({"color":"#000080","underline":"single","link":"https://example.net/"})");
    EXPECT_EQ(in.doc["bookmarks"].dump(), R"([{"name":"marca","blockId":"b5","offset":8}])");
}

} // namespace
} // namespace nolvar::docx
