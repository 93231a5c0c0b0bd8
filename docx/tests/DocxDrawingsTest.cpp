// Pictures and diagrams: media names and files, image relationships per part, the DrawingML
// of inline and anchored pictures, the SVG version, and diagrams as bullet paragraphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "docx/tests/DocxTestSupport.h"
#include "io/MediaSniff.h"
#include "model/DocumentJson.h"
#include "testing/ByteWriter.h"
#include "testing/Scratch.h"

namespace nolvar::docx {
namespace {

using testing::between;
using testing::checkPackage;
using testing::countOf;
using testing::entryNames;
using testing::entryText;
using testing::packageWith;
using testing::pngOf;

model::MediaBytes shared(const Bytes& bytes) { return std::make_shared<const std::vector<std::uint8_t>>(bytes); }

Bytes jpegBytes() { return test::readBytes(std::string(NOLVAR_SOURCE_DIR) + "/render/tests/data/rgb-baseline.jpg"); }

const std::string svgText = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10"/></svg>)";

// A document with one paragraph per run.
std::string bodyWith(const std::vector<std::string>& runs) {
    std::string body = R"({"body":[)";
    for (std::size_t i = 0; i < runs.size(); ++i)
        body += (i ? R"(,{"t":"p","id":"p)" : R"({"t":"p","id":"p)") + std::to_string(i) + R"(","style":"","runs":[)" + runs[i] + "]}";
    return body + "]}";
}

TEST(DocxDrawings, MediaNamesAndFiles) {
    const Bytes png = pngOf(10);
    const Bytes otherPng = pngOf(200);
    const Bytes jpeg = jpegBytes();
    ASSERT_TRUE(io::sniffImage(jpeg));
    model::Document document;
    document.media["media/0123456789abcdef.png"].bytes = shared(png);
    document.media["jpeg/0123456789abcdef.png"].bytes = shared(jpeg);
    document.media["0123456789ABCDEF.PNG"].bytes = shared(png);
    document.media["foto.png"].bytes = shared(png);
    document.media["b/0123456789abcdef.png"].bytes = shared(otherPng);
    document.media["c/0123456789abcdef.png"].bytes = shared(png);
    document.media["vacio.png"].bytes = shared({});
    document.media["roto.png"].bytes = shared(test::toBytes("not an image"));
    document.media["nada.png"];
    const std::string pngHashName = io::mediaFileName(png, "png");
    const std::string otherHashName = io::mediaFileName(otherPng, "png");
    const std::string jpegHashName = io::mediaFileName(jpeg, "jpg");
    struct Case {
        const char* key;
        std::string fileName; // empty: the picture is left out
    };
    const Case cases[] = {
        {"media/0123456789abcdef.png", "0123456789abcdef.png"},
        {"jpeg/0123456789abcdef.png", jpegHashName},
        {"0123456789ABCDEF.PNG", "0123456789abcdef.png"},
        {"foto.png", pngHashName},
        {"b/0123456789abcdef.png", otherHashName}, // same name, other bytes: its own file
        {"c/0123456789abcdef.png", "0123456789abcdef.png"}, // same name, same bytes: shared
        {"vacio.png", ""},
        {"roto.png", ""},
        {"nada.png", ""},
        {"ausente.png", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Each key alone after the first, so the first's file is stored when the key is met.
        const Bytes package = packageWith(document, bodyWith({R"({"t":"image","rid":"media/0123456789abcdef.png"})",
                                                              std::string(R"({"t":"image","rid":")") + c.key + "\"}"}));
        const std::string xml = entryText(package, "word/document.xml");
        EXPECT_EQ(countOf(xml, "<w:drawing>"), c.fileName.empty() ? 1u : 2u);
        EXPECT_EQ(countOf(xml, "<w:r>"), c.fileName.empty() ? 1u : 2u) << "a picture left out takes its run along";
        if (!c.fileName.empty()) {
            const auto names = entryNames(package);
            EXPECT_NE(std::find(names.begin(), names.end(), "word/media/" + c.fileName), names.end());
            EXPECT_EQ(entryText(package, "word/media/" + c.fileName), test::toText(*document.media[c.key].bytes));
        }
        EXPECT_EQ(checkPackage(package), "");
    }

    // All at once: one file per distinct name and bytes, one content type per extension.
    std::vector<std::string> runs;
    for (const Case& c : cases) runs.push_back(std::string(R"({"t":"image","rid":")") + c.key + "\"}");
    const Bytes all = packageWith(document, bodyWith(runs));
    const auto names = entryNames(all);
    std::vector<std::string> media(names.end() - 4, names.end());
    EXPECT_EQ(media, (std::vector<std::string>{"word/media/0123456789abcdef.png", "word/media/" + jpegHashName,
                                               "word/media/" + pngHashName, "word/media/" + otherHashName}));
    const std::string types = entryText(all, "[Content_Types].xml");
    EXPECT_NE(types.find("<Default Extension=\"xml\" ContentType=\"application/xml\"/><Default Extension=\"png\" "
                         "ContentType=\"image/png\"/><Default Extension=\"jpg\" ContentType=\"image/jpeg\"/><Override"),
              std::string::npos)
        << types;
    EXPECT_EQ(checkPackage(all), "");
}

TEST(DocxDrawings, OnePictureInBodyAndHeader) {
    model::Document document;
    document.media["m/0123456789abcdef.png"].bytes = shared(pngOf(1));
    const std::string image = R"({"t":"image","rid":"m/0123456789abcdef.png"})";
    const Bytes package = packageWith(document, R"({"body":[
        {"t":"p","id":"a","style":"","runs":[)" + image + "," + image + R"(]},
        {"t":"p","id":"h","style":"","hf":{"kind":"header"},"runs":[)" + image + R"(]}]})");
    const auto names = entryNames(package);
    EXPECT_EQ(countOf(std::accumulate(names.begin(), names.end(), std::string()), "word/media/"), 1u);
    const std::string bodyXml = entryText(package, "word/document.xml");
    const std::string header = entryText(package, "word/header1.xml");
    EXPECT_EQ(countOf(bodyXml, "r:embed=\"rId4\""), 2u) << "header1 is rId3";
    EXPECT_EQ(countOf(header, "r:embed=\"rId1\""), 1u);
    EXPECT_NE(header.find("<wp:docPr id=\"1\""), std::string::npos);
    EXPECT_NE(bodyXml.find("<wp:docPr id=\"2\""), std::string::npos);
    EXPECT_NE(bodyXml.find("<wp:docPr id=\"3\""), std::string::npos);
    EXPECT_EQ(countOf(entryText(package, "word/_rels/document.xml.rels"), "/image\""), 1u);
    EXPECT_EQ(entryText(package, "word/_rels/header1.xml.rels"),
              std::string(xmlDeclaration) +
                  "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
                  "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
                  "Target=\"media/0123456789abcdef.png\"/></Relationships>");
    const auto header_at = std::find(names.begin(), names.end(), "word/header1.xml");
    ASSERT_NE(header_at, names.end());
    EXPECT_EQ(*(header_at + 1), "word/_rels/header1.xml.rels");
    EXPECT_EQ(checkPackage(package), "");
}

TEST(DocxDrawings, InlineAndAnchoredPictures) {
    model::Document document;
    document.media["k"].bytes = shared(pngOf(3));
    auto writer = std::make_unique<DocxWriter>(document, ::nolvar::test::J("{}"));
    writer->documentRels.nextId = 3;
    writer->currentRels = &writer->documentRels;
    // A picture run as its record reads it: the tag is the same for every case.
    auto draw = [&](const std::string& run) {
        core::Json value = ::nolvar::test::J(run);
        value.set("t", "image");
        return writer->writeDrawing(model::inlineFromJson(value), "<w:rPr><w:b/></w:rPr>");
    };
    const std::string a = "http://schemas.openxmlformats.org/drawingml/2006/main";
    const std::string pic = "http://schemas.openxmlformats.org/drawingml/2006/picture";
    // A record reads a missing size as 0 twips, which is raised to 1.
    EXPECT_EQ(draw(R"({"t":"image","rid":"k","w":0})"),
              "<w:r><w:rPr><w:b/></w:rPr><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
              "<wp:extent cx=\"635\" cy=\"635\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/>"
              "<wp:docPr id=\"1\" name=\"Imagen\"/><wp:cNvGraphicFramePr><a:graphicFrameLocks xmlns:a=\"" + a +
                  "\" noChangeAspect=\"1\"/></wp:cNvGraphicFramePr><a:graphic xmlns:a=\"" + a +
                  "\"><a:graphicData uri=\"" + pic + "\"><pic:pic xmlns:pic=\"" + pic +
                  "\"><pic:nvPicPr><pic:cNvPr id=\"1\" name=\"Imagen\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill>"
                  "<a:blip r:embed=\"rId3\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm>"
                  "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"635\" cy=\"635\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/>"
                  "</a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>");
    struct Case {
        const char* run;
        std::vector<std::string> pieces;
    };
    const std::string anchorHead = "<wp:anchor distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" simplePos=\"0\" "
                                   "relativeHeight=\"2\" behindDoc=\"";
    const Case cases[] = {
        // A size given as text is no number to a record.
        {R"({"rid":"k","alt":"","w":"2880","h":-5})", {"name=\"\"/>", "<wp:extent cx=\"635\" cy=\"635\"/>", "<wp:inline "}},
        {R"({"rid":"k","w":2880,"h":-5})", {"<wp:extent cx=\"1828800\" cy=\"635\"/>"}},
        {R"({"rid":"k","alt":"a<b","wrap":"inline"})", {"<wp:docPr id=\"4\" name=\"a&lt;b\"/>", "<wp:inline "}},
        {R"({"rid":"k","wrap":"square","align":"center","dx":500,"relH":"page"})",
         {anchorHead + "0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/>"
                       "<wp:positionH relativeFrom=\"column\"><wp:align>center</wp:align></wp:positionH>"
                       "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV>"
                       "<wp:extent cx=\"635\" cy=\"635\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/>"
                       "<wp:wrapSquare wrapText=\"bothSides\"/><wp:docPr id=\"5\""}},
        {R"({"rid":"k","wrap":"topAndBottom","align":"right"})",
         {"<wp:align>right</wp:align>", "<wp:wrapTopAndBottom/>", "behindDoc=\"0\""}},
        {R"({"rid":"k","wrap":"front","relV":"page","alignV":"bottom"})",
         {"<wp:positionH relativeFrom=\"column\"><wp:align>left</wp:align></wp:positionH><wp:positionV "
          "relativeFrom=\"page\"><wp:align>bottom</wp:align></wp:positionV>",
          "<wp:wrapNone/>", "behindDoc=\"0\""}},
        {R"({"rid":"k","wrap":"behind","dx":720.4,"dy":-0.5,"relV":"margin","alignV":"center"})",
         {"behindDoc=\"1\"", "<wp:positionH relativeFrom=\"column\"><wp:posOffset>457200</wp:posOffset></wp:positionH>",
          "<wp:positionV relativeFrom=\"margin\"><wp:align>center</wp:align></wp:positionV>", "<wp:wrapNone/>"}},
        // A record rounds halves away from zero.
        {R"({"rid":"k","wrap":"behind","dx":2.5,"dy":1.5,"relH":"margin","relV":"margin"})",
         {"<wp:positionH relativeFrom=\"margin\"><wp:posOffset>1905</wp:posOffset>",
          "<wp:positionV relativeFrom=\"margin\"><wp:posOffset>1270</wp:posOffset>"}},
        // Offsets and sizes beyond a record's 32 bits are held at its ends.
        {R"({"rid":"k","wrap":"front","dx":1e300,"dy":-1e300,"w":9223372036854775807})",
         {"<wp:posOffset>1363652115845</wp:posOffset>", "<wp:posOffset>-1363652116480</wp:posOffset>",
          "cx=\"1363652115845\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        const std::string xml = draw(c.run);
        for (const std::string& piece : c.pieces) EXPECT_NE(xml.find(piece), std::string::npos) << piece << "\n" << xml;
    }
    EXPECT_EQ(writer->documentRels.items.size(), 1u) << "one relationship per picture and part";
}

TEST(DocxDrawings, SvgVersionOfAPicture) {
    model::Document document;
    document.media["p.png"].bytes = shared(pngOf(7));
    document.media["p.png"].extras = ::nolvar::test::J(R"({"svg":"p.svg"})");
    document.media["p.svg"].bytes = shared(test::toBytes(svgText));
    document.media["q.png"].bytes = shared(pngOf(8));
    document.media["q.png"].extras = ::nolvar::test::J(R"({"svg":"q.png"})"); // not an SVG: no version
    const Bytes package =
        packageWith(document, bodyWith({R"({"t":"image","rid":"p.png"})", R"({"t":"image","rid":"q.png"})"}));
    const std::string xml = entryText(package, "word/document.xml");
    EXPECT_NE(xml.find("<a:blip r:embed=\"rId3\"><a:extLst><a:ext uri=\"{96DAC541-7B7A-43D3-8B79-37D633B846F1}\">"
                       "<asvg:svgBlip xmlns:asvg=\"http://schemas.microsoft.com/office/drawing/2016/SVG/main\" "
                       "r:embed=\"rId4\"/></a:ext></a:extLst></a:blip>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<a:blip r:embed=\"rId5\"/>"), std::string::npos);
    const std::string svgName = io::mediaFileName(test::toBytes(svgText), "svg");
    EXPECT_NE(entryText(package, "word/_rels/document.xml.rels").find("Target=\"media/" + svgName + "\""), std::string::npos);
    EXPECT_NE(entryText(package, "[Content_Types].xml").find("<Default Extension=\"svg\" ContentType=\"image/svg+xml\"/>"),
              std::string::npos);
    EXPECT_EQ(checkPackage(package), "");
}

TEST(DocxDrawings, DiagramsAsBulletParagraphs) {
    auto writer = testing::writerFor("{}");
    const core::Json items = ::nolvar::test::J(R"([{"text":" Raíz <1> ","children":[{"text":"","children":[{"text":"nieto"}]},
        {"text":"hijo"}]},7,{"text":"\t\n","children":[{"text":"b"}]},{"children":"x"}])");
    auto paragraph = [](int left, const std::string& text) {
        return "<w:p><w:pPr><w:ind w:left=\"" + std::to_string(left) +
               "\" w:hanging=\"360\"/></w:pPr><w:r><w:t xml:space=\"preserve\">\xE2\x80\xA2 " + text + "</w:t></w:r></w:p>";
    };
    EXPECT_EQ(writer->writeSmartArt(items, 0), paragraph(720, " Raíz &lt;1&gt; ") + paragraph(1440, "nieto") +
                                                   paragraph(1080, "hijo") + paragraph(1080, "b"));
    // Levels 0 to 64 are written; deeper ones are cut.
    std::string deep = R"({"text":"x"})";
    for (int level = 0; level < 100; ++level) deep = R"({"text":"x","children":[)" + deep + "]}";
    const std::string written = writer->writeSmartArt(::nolvar::test::J("[" + deep + "]"), 0);
    EXPECT_EQ(countOf(written, "<w:p>"), 65u);
    EXPECT_NE(written.find("w:left=\"" + std::to_string(720 + 360 * 64) + "\""), std::string::npos);
}

} // namespace
} // namespace nolvar::docx
