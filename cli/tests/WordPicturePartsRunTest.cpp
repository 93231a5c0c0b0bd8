// The parts a Word document's pictures name, through the built binary: a relationship that names
// a part which is no picture (the header that holds the drawing, or another one) leaves that part
// readable, and an entry whose data is another entry's is named as damaged, not as too large.
#include "testing/PngBytes.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"
#include "testing/ZipBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace nolvar::test {
namespace {

const std::string kNamespaces = R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
                                R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
                                R"(xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" )"
                                R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
                                R"(xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture")";

// A paragraph of `text` and a picture whose relationship is `rid`.
std::string paragraphWithPicture(const std::string& text, const std::string& rid) {
    return "<w:p><w:r><w:t>" + text + R"(</w:t></w:r><w:r><w:drawing><wp:inline><wp:extent cx="635000" cy="635000"/>)"
           R"(<a:graphic><a:graphicData><pic:pic><a:blip r:embed=")" + rid +
           R"("/></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>)";
}

// Relationships of one part: each pair is an id and a target, of the type the id's first
// letter says (h a header, anything else an image).
std::string relationships(const std::vector<std::pair<std::string, std::string>>& targets) {
    std::string out = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    for (const auto& [id, target] : targets)
        out += R"(<Relationship Id=")" + id + R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/)" +
               (id[0] == 'h' ? "header" : "image") + R"(" Target=")" + target + R"("/>)";
    return out + "</Relationships>";
}

// The parts every document below has, before its own.
std::vector<std::pair<std::string, std::string>> wordPackage(const std::string& body, const std::string& sectionProperties,
                                                             const std::vector<std::pair<std::string, std::string>>& targets) {
    return {{"[Content_Types].xml", "<Types><Override ContentType=\"application/vnd.openxmlformats-officedocument."
                                    "wordprocessingml.document.main+xml\"/></Types>"},
            {"word/document.xml", "<w:document " + kNamespaces + "><w:body>" + body + "<w:sectPr>" + sectionProperties +
                                      "</w:sectPr></w:body></w:document>"},
            {"word/_rels/document.xml.rels", relationships(targets)}};
}

std::string header(const std::string& paragraphs) { return "<w:hdr " + kNamespaces + ">" + paragraphs + "</w:hdr>"; }

TEST(WordPicturePartsRun, PictureThatNamesAHeaderLeavesTheHeaderReadable) {
    ScratchFolder folder;
    // The body's picture names the header, which is read after the body.
    auto fromBody = wordPackage(paragraphWithPicture("cuerpo", "rId9"), R"(<w:headerReference w:type="default" r:id="h1"/>)",
                                {{"h1", "header1.xml"}, {"rId9", "header1.xml"}});
    fromBody.push_back({"word/header1.xml", header("<w:p><w:r><w:t>ENCABEZADO</w:t></w:r></w:p>")});
    // Each header's picture names the other header.
    auto crossed = wordPackage("<w:p><w:r><w:t>cuerpo</w:t></w:r></w:p>",
                               R"(<w:headerReference w:type="default" r:id="h1"/><w:headerReference w:type="first" r:id="h2"/>)"
                               "<w:titlePg/>",
                               {{"h1", "header1.xml"}, {"h2", "header2.xml"}});
    crossed.push_back({"word/header1.xml", header(paragraphWithPicture("ENCABEZADO", "rId7"))});
    crossed.push_back({"word/_rels/header1.xml.rels", relationships({{"rId7", "header2.xml"}})});
    crossed.push_back({"word/header2.xml", header(paragraphWithPicture("PRIMERA", "rId7"))});
    crossed.push_back({"word/_rels/header2.xml.rels", relationships({{"rId7", "header1.xml"}})});

    const std::pair<const char*, std::vector<std::pair<std::string, std::string>>> cases[] = {
        {"cuerpo", fromBody}, {"cruzado", crossed}};
    for (const auto& [name, parts] : cases) {
        SCOPED_TRACE(name);
        const std::string docx = std::string(name) + ".docx";
        const std::string json = std::string(name) + ".json";
        writeFile(folder / docx, zipOf(parts));
        const RunResult run = runCli({"convert", docx, json}, {}, folder.path().string());
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.out.find("Encabezado o pie ilegible"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("warning: Imágenes descartadas por formato no soportado"), std::string::npos) << run.out;
        const std::string written = readFile(folder / json);
        EXPECT_NE(written.find("\"ENCABEZADO\""), std::string::npos);
        if (std::string(name) == "cruzado") {
            EXPECT_NE(written.find("\"PRIMERA\""), std::string::npos);
        }
    }
}

TEST(WordPicturePartsRun, PictureOverAnotherEntrysDataIsNamedAsDamaged) {
    ScratchFolder folder;
    const Bytes png = solidPngBytes(4, 4, juce::Colours::red);
    ZipBuilder zip;
    for (const auto& [name, text] : wordPackage(paragraphWithPicture("uno", "rId1") + paragraphWithPicture("dos", "rId2"), "",
                                                {{"rId1", "media/a.png"}, {"rId2", "media/b.png"}}))
        zip.text(name, text);
    zip.bytes("word/media/a.png", png).bytes("word/media/b.png", png);
    writeFile(folder / "fotos.docx", sharingData(zip.finish(), "word/media/b.png", "word/media/a.png"));

    const RunResult run = runCli({"info", "--no-layout", "fotos.docx"}, {}, folder.path().string());
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("warnings:    1\n  Imagen dañada en el paquete: descartada\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("10 MB"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("images:      1\n"), std::string::npos) << run.out;
}

} // namespace
} // namespace nolvar::test
