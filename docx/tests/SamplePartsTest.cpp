// Word files with sections, headers, notes, comments, a picture and a text frame, written by
// python-docx and LibreOffice (data/make_samples.sh), read back and compared with their XML.
#include "PartsFixture.h"

#include "io/MediaSniff.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

namespace nolvar::docx {
namespace {

using namespace test;

std::string dataPath(const std::string& file) { return std::string(NOLVAR_TEST_DATA) + "/" + file; }

// A block's text: text runs, fields as [code=result], tabs as \t.
std::string lineOf(const Json& block) {
    std::string line;
    for (const Json& run : block["runs"].arrayRef()) {
        const std::string kind = run["t"].asString();
        if (kind == "text") line += run["text"].asString();
        else if (kind == "tab") line += "\t";
        else if (kind == "field") line += "[" + run["code"].asString() + "=" + run["result"].asString() + "]";
        else if (kind == "image") line += "[image]";
    }
    return line;
}

std::vector<std::string> lines(const Json& doc) {
    std::vector<std::string> out;
    for (const Json& block : doc["body"].arrayRef()) {
        std::string prefix = block["id"].asString() + " " + block["sec"].asString();
        if (block.find("hf")) prefix += " " + block["hf"]["kind"].asString() + "/" + block["hf"]["variant"].asString();
        if (block.find("fn")) prefix += " " + block["fn"]["id"].asString();
        out.push_back(prefix + " | " + lineOf(block));
    }
    return out;
}

TEST(SampleParts, PythonDocxSectionsHeadersAndPicture) {
    const std::string bytes = nolvar::test::readFile(dataPath("pydocx-parts.docx"));
    core::Result<io::LoadedDocument> result = importDocx(bytes, "pydocx-parts.docx");
    ASSERT_TRUE(result.ok()) << result.error();
    const Json doc = model::documentToJson(result.value().document);
    // Header blocks take their ids when the section break that names them is read (b3 is the
    // paragraph that only carries the break). Section properties of the two w:sectPr; the second names no header or footer and takes
    // the first's, its first-page header too since it has w:titlePg.
    ASSERT_EQ(doc["sections"].size(), 2u);
    EXPECT_EQ(doc["sections"].at(0)["page"].dump(),
              R"({"w":11906,"h":16838,"orient":"portrait","margins":{"top":1440,"right":1800,"bottom":1440,"left":1800},)"
              R"("headerDist":720,"footerDist":720,"columns":{"count":1,"spacing":720}})");
    EXPECT_EQ(doc["sections"].at(1)["page"]["orient"], Json("landscape"));
    EXPECT_EQ(doc["sections"].at(1)["page"]["w"], Json(16838));
    EXPECT_EQ(doc["sections"].at(1)["differentFirst"], Json(true));
    EXPECT_EQ(lines(doc), (std::vector<std::string>{
                              "b1 sec1 | Primera secci\u00F3n",
                              "b2 sec1 | [image]",
                              "b7 sec2 | Segunda secci\u00F3n",
                              "b4 sec1 header/default | Cabecera [PAGE=1] de [NUMPAGES=2]",
                              "b5 sec1 header/first | Portada",
                              "b6 sec1 footer/default | Pie",
                              "b8 sec2 header/default | Cabecera [PAGE=1] de [NUMPAGES=2]",
                              "b9 sec2 header/first | Portada",
                              "b10 sec2 footer/default | Pie",
                          }));
    // The picture: 914400 × 685800 EMU, the PNG's own bytes under their content name.
    const std::string png = nolvar::test::readFile(dataPath("picture.png"));
    const std::vector<std::uint8_t> pngBytes(png.begin(), png.end());
    const std::string key = io::mediaFileName(pngBytes, "png");
    EXPECT_EQ(doc["body"].at(1)["runs"].at(0).dump(), R"({"t":"image","rid":")" + key + R"(","w":1440,"h":1080,"alt":"Picture 1"})");
    EXPECT_EQ(doc["media"].dump(), R"({")" + key + R"(":{"file":"media/)" + key + R"(","w":4,"h":3,"mime":"image/png"}})");
    const model::MediaItem& item = result.value().document.media.at(key);
    ASSERT_TRUE(item.bytes);
    EXPECT_EQ(*item.bytes, pngBytes);
    EXPECT_TRUE(result.value().warnings.empty()) << result.value().warnings.front();
}

TEST(SampleParts, LibreOfficeNotesCommentsAndFrame) {
    const std::string bytes = nolvar::test::readFile(dataPath("lo-parts.docx"));
    core::Result<io::LoadedDocument> result = importDocx(bytes, "lo-parts.docx");
    ASSERT_TRUE(result.ok()) << result.error();
    const Json doc = model::documentToJson(result.value().document);
    // The frame is written twice (DrawingML with a VML fallback) and read once, after "Ancla".
    EXPECT_EQ(lines(doc), (std::vector<std::string>{
                              "b1 sec1 | Texto con nota[NOTEREF fn2=1] y final[NOTEREF en2=1].",
                              "b4 sec1 | Un comentario aqu\u00ED.",
                              "b5 sec1 | Respuesta.",
                              "b6 sec1 | Ancla",
                              "b7 sec1 | Dentro del marco",
                              "b8 sec1 | Fin.",
                              "b2 sec1 fn2 | 1 \tNota al pie.",
                              "b3 sec1 en2 | 1 \tNota final.",
                          }));
    EXPECT_EQ(doc["body"].at(6)["fn"].dump(), R"({"id":"fn2","kind":"footnote","number":1})");
    EXPECT_EQ(doc["body"].at(7)["fn"].dump(), R"({"id":"en2","kind":"endnote","number":1})");
    ASSERT_EQ(doc["comments"].size(), 1u);
    EXPECT_EQ(doc["comments"].at(0).dump(),
              R"({"id":"c0","author":"Ana Ruiz","initials":"AR","date":"2024-05-06T07:08:09Z","text":"Revisar esto",)"
              R"("blockId":"b4","start":3,"end":13,"resolved":false,)"
              R"("replies":[{"author":"Luis","text":"Hecho","date":"2024-05-06T08:00:00Z"}]})");
    EXPECT_EQ(result.value().warnings,
              std::vector<std::string>{"Cuadros de texto importados como p\u00E1rrafos a continuaci\u00F3n de su ancla"});
}

} // namespace
} // namespace nolvar::docx
