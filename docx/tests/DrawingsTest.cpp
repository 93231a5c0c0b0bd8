// DrawingML pictures: size, wrapping and position members, the image parts behind them and the
// limits on what is loaded.
#include "PartsFixture.h"

#include "io/MediaSniff.h"
#include "testing/ZipBuilder.h"

#include <gtest/gtest.h>

namespace nolvar::docx {
namespace {

using namespace test;
using nolvar::test::Bytes;
using nolvar::test::ZipBuilder;

// The least markup for an embedded picture; `rid` names the relationship that leads to the image
// part.
std::string picture(const std::string& rid) {
    return "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
           "<pic:blipFill><a:blip r:embed=\"" + rid + "\"/></pic:blipFill></pic:pic></a:graphicData></a:graphic>";
}

// The default extent is chosen for round results: at 635 EMU to a twip, 635000 by 317500 is 1000
// by 500.
std::string inlineDrawing(const std::string& rid, const std::string& extent = "<wp:extent cx=\"635000\" cy=\"317500\"/>") {
    return "<w:r><w:drawing><wp:inline>" + extent + "<wp:docPr id=\"1\" name=\"Imagen 1\"/>" + picture(rid) +
           "</wp:inline></w:drawing></w:r>";
}

// A package whose document holds `body` and whose media are `images` (path under word/, bytes),
// each with the relationship "r" + its index.
std::string packageWith(const std::string& body, const std::vector<std::pair<std::string, Bytes>>& images,
                        const std::string& extraRels = "") {
    ZipBuilder zip;
    zip.text("[Content_Types].xml", kContentTypes);
    zip.text("word/document.xml", bodyXml(body + "<w:sectPr/>"));
    std::string rels;
    for (std::size_t i = 0; i < images.size(); ++i) {
        rels += relationship("r" + std::to_string(i), "image", images[i].first);
        zip.bytes("word/" + images[i].first, images[i].second, 6);
    }
    // Relationships for stored images are numbered r0, r1 and so on. `extraRels` adds ones with no
    // stored part, such as an external or missing target, and needs ids outside that series.
    zip.text("word/_rels/document.xml.rels", relationshipsXml(rels + extraRels));
    return zip.finishText();
}

// Looks through the runs of the top-level blocks in order. It gives null when no image survived,
// which is what the loss tests check, and the result is a separate value, so a test may erase
// members from it.
Json firstImageRun(const Imported& in) {
    for (const Json& block : in.doc["body"].arrayRef())
        for (const Json& run : block["runs"].arrayRef())
            if (run["t"].asString() == "image") return run;
    return Json();
}

TEST(Drawings, WrapAndPositionMembers) {
    struct Case {
        const char* frame; // children of wp:anchor after the extent
        const char* anchorAttrs;
        const char* expected; // the run without "rid"
    };
    // Offsets are EMU turned into twips: 635 gives dx 1 and -1270 gives dy -2, while 317 is less
    // than half a twip and leaves no dx. A behindDoc of "1" means "behind", but "true" gives
    // "front". "outside" becomes "right", and a vertical "paragraph" base is not written out. With
    // square wrapping only the alignment is kept, so the page base and the offset of 6350
    // disappear. An anchor without any wrap element counts as square.
    const Case cases[] = {
        {"<wp:wrapNone/><wp:positionH relativeFrom=\"page\"><wp:posOffset>635</wp:posOffset></wp:positionH>"
         "<wp:positionV relativeFrom=\"paragraph\"><wp:align>center</wp:align></wp:positionV>",
         "behindDoc=\"1\"", R"({"t":"image","w":1000,"h":500,"alt":"Imagen 1","wrap":"behind","align":"left","relH":"page","alignV":"center","dx":1})"},
        {"<wp:wrapNone/><wp:positionH relativeFrom=\"margin\"><wp:align>outside</wp:align><wp:posOffset>317</wp:posOffset></wp:positionH>"
         "<wp:positionV relativeFrom=\"page\"><wp:posOffset>-1270</wp:posOffset></wp:positionV>",
         "behindDoc=\"true\"", R"({"t":"image","w":1000,"h":500,"alt":"Imagen 1","wrap":"front","align":"right","relH":"margin","relV":"page","dy":-2})"},
        {"<wp:wrapSquare/><wp:positionH relativeFrom=\"page\"><wp:align>center</wp:align><wp:posOffset>6350</wp:posOffset></wp:positionH>",
         "", R"({"t":"image","w":1000,"h":500,"alt":"Imagen 1","wrap":"square","align":"center"})"},
        {"<wp:wrapTopAndBottom/>", "", R"({"t":"image","w":1000,"h":500,"alt":"Imagen 1","wrap":"topAndBottom","align":"left"})"},
        {"", "", R"({"t":"image","w":1000,"h":500,"alt":"Imagen 1","wrap":"square","align":"left"})"},
    };
    for (const Case& c : cases) {
        const std::string body = std::string("<w:p><w:r><w:drawing><wp:anchor ") + c.anchorAttrs +
                                 "><wp:extent cx=\"635000\" cy=\"317500\"/>" + c.frame +
                                 "<wp:docPr id=\"1\" name=\"Imagen 1\"/>" + picture("r0") + "</wp:anchor></w:drawing></w:r></w:p>";
        const Imported in = importPackage(packageWith(body, {{"media/a.png", pngBytes(20, 10)}}));
        Json run = firstImageRun(in);
        // The rid is derived from the image bytes and is not the subject here, so it is taken out
        // before the whole run is compared, member order included.
        run.erase("rid");
        EXPECT_EQ(run.dump(), c.expected) << c.frame;
    }
}

TEST(Drawings, SizeAltTextAndMedia) {
    struct Case {
        const char* extent;
        const char* docPr;
        const char* expected;
    };
    // A missing or zero extent falls back to the image's own size at 15 twips per pixel: 20 by 10
    // pixels gives 300 by 150. A height of 1 EMU is raised to 1 twip, 952 EMU is 1.499 twips and
    // rounds to 1, and a huge height is held at 2147483647. The alternative text is the first
    // usable one of description, title and name, trimmed; an empty string and "0" are not usable,
    // so the last case has no "alt".
    const Case cases[] = {
        {"<wp:extent cx=\"0\" cy=\"1\"/>", "<wp:docPr descr=\"\" title=\"0\" name=\" Foto \"/>", R"("w":300,"h":1,"alt":"Foto"})"},
        {"", "<wp:docPr descr=\"Un gato\" name=\"Imagen\"/>", R"("w":300,"h":150,"alt":"Un gato"})"},
        {"<wp:extent cx=\"952\" cy=\"99999999999999\"/>", "<wp:docPr name=\"0\"/>", R"("w":1,"h":2147483647})"},
    };
    for (const Case& c : cases) {
        const std::string body = std::string("<w:p><w:r><w:drawing><wp:inline>") + c.extent + c.docPr + picture("r0") +
                                 "</wp:inline></w:drawing></w:r></w:p>";
        const Imported in = importPackage(packageWith(body, {{"media/a.png", pngBytes(20, 10)}}));
        const std::string dump = firstImageRun(in).dump();
        // Compares from "w" onwards, which leaves out the type and the rid in front of it.
        EXPECT_EQ(dump.substr(dump.find("\"w\"")), c.expected) << c.extent;
    }

    // Two parts with the same bytes are one media entry; its bytes reach the document.
    const Bytes png = pngBytes(20, 10, 7);
    const std::string body = "<w:p>" + inlineDrawing("r0") + inlineDrawing("r1") + "</w:p>";
    // Calls importDocx itself because the check needs the loaded model, whose media items hold the
    // raw bytes, and not only its JSON.
    core::Result<io::LoadedDocument> loaded =
        importDocx(packageWith(body, {{"media/a.png", png}, {"media/b.png", png}}), "d.docx");
    ASSERT_TRUE(loaded.ok());
    const model::Document& doc = loaded.value().document;
    ASSERT_EQ(doc.media.size(), 1u);
    const auto& [name, item] = *doc.media.begin();
    // The key comes from the content, not from a.png or b.png, and that is how equal parts meet in
    // one entry.
    EXPECT_EQ(name, io::mediaFileName(png, "png"));
    EXPECT_EQ(item.file, "media/" + name);
    ASSERT_TRUE(item.bytes);
    EXPECT_EQ(*item.bytes, png);
    const Json json = model::documentToJson(doc);
    EXPECT_EQ(json["media"][name].dump(), "{\"file\":\"media/" + name + "\",\"w\":20,\"h\":10,\"mime\":\"image/png\"}");
    // The second run points at b.png through its own relationship, yet ends up with the shared
    // key.
    EXPECT_EQ(json["body"].at(0)["runs"].at(1)["rid"], Json(name));
}

TEST(Drawings, LossesAreReported) {
    struct Case {
        const char* what;
        std::string body;
        std::vector<std::pair<std::string, Bytes>> images;
        std::string extraRels;
        std::string warning;
    };
    const std::string chart = "<w:p><w:r><w:drawing><wp:inline><a:graphic><a:graphicData "
                              "uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"/></a:graphic></wp:inline></w:drawing></w:r></w:p>";
    const std::string diagram = "<w:p><w:r><w:drawing><wp:anchor><a:graphic><a:graphicData "
                                "uri=\"http://schemas.openxmlformats.org/drawingml/2006/diagram\"/></a:graphic></wp:anchor></w:drawing></w:r></w:p>";
    const std::string shape = "<w:p><w:r><w:drawing><wp:inline><a:graphic><a:graphicData uri=\"x\"><wps:wsp/></a:graphicData>"
                              "</a:graphic></wp:inline></w:drawing></w:r></w:p>";
    // The blip has r:link instead of r:embed. No relationship "r0" exists in this case, and the
    // picture is still reported as linked rather than as having no relationship.
    const std::string linked = "<w:p><w:r><w:drawing><wp:inline><pic:pic><a:blip r:link=\"r0\"/></pic:pic></wp:inline></w:drawing></w:r></w:p>";
    const Bytes tiff = {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0};
    // Each case must give exactly one warning. An external relationship target is reported like a
    // linked blip, and an empty part like a missing one. The TIFF picture is used twice but its
    // file is named once. For the size limit, a third argument of 10485760 - 33 makes a file of
    // exactly 10 MiB, so 10485760 - 32 is one byte over.
    for (const Case& c : std::vector<Case>{
             {"chart", chart, {}, "", "Gr\u00E1ficos de Word descartados"},
             {"diagram", diagram, {}, "", "SmartArt de Word descartado"},
             {"shape", shape, {}, "", "Formas y objetos gr\u00E1ficos sin imagen descartados"},
             {"empty drawing", "<w:p><w:r><w:drawing/></w:r></w:p>", {}, "", "Im\u00E1genes u objetos de dibujo vac\u00EDos descartados"},
             {"linked blip", linked, {}, "", "Im\u00E1genes vinculadas a archivos externos descartadas"},
             {"external target", "<w:p>" + inlineDrawing("rx") + "</w:p>", {},
              relationship("rx", "image", "http://e.com/a.png", "External"), "Im\u00E1genes vinculadas a archivos externos descartadas"},
             {"no relationship", "<w:p>" + inlineDrawing("nada") + "</w:p>", {}, "",
              "Imagen con relaci\u00F3n ausente en el paquete: descartada"},
             {"missing part", "<w:p>" + inlineDrawing("rm") + "</w:p>", {}, relationship("rm", "image", "media/no.png"),
              "Imagen ausente en el paquete: descartada"},
             {"empty part", "<w:p>" + inlineDrawing("r0") + "</w:p>", {{"media/e.png", {}}}, "",
              "Imagen ausente en el paquete: descartada"},
             {"tiff", "<w:p>" + inlineDrawing("r0") + inlineDrawing("r0") + "</w:p>", {{"media/scan.tiff", tiff}}, "",
              "Im\u00E1genes descartadas por formato no soportado (se admiten PNG, JPEG, GIF, WebP, BMP, EMF, WMF y SVG): scan.tiff (TIFF)"},
             {"over 10 MB", "<w:p>" + inlineDrawing("r0") + "</w:p>", {{"media/big.png", pngBytes(5, 5, 10485760 - 32)}}, "",
              "Im\u00E1genes de m\u00E1s de 10 MB descartadas"},
         }) {
        const Imported in = importPackage(packageWith(c.body, c.images, c.extraRels));
        // A lost picture must not fail the import: the document still loads, with a warning and
        // without the image run.
        ASSERT_EQ(in.error, "") << c.what;
        EXPECT_EQ(in.warnings, std::vector<std::string>{c.warning}) << c.what;
        EXPECT_TRUE(firstImageRun(in).isNull()) << c.what;
    }
    // Exactly 10 MiB still loads.
    const Imported limit = importPackage(packageWith("<w:p>" + inlineDrawing("r0") + "</w:p>",
                                                     {{"media/big.png", pngBytes(5, 5, 10485760 - 33)}}));
    EXPECT_FALSE(firstImageRun(limit).isNull());
}

TEST(Drawings, FiveHundredImagePartsAtMost) {
    std::vector<std::pair<std::string, Bytes>> images;
    std::string body = "<w:p>";
    for (std::uint32_t i = 0; i < 501; ++i) {
        // The width differs for each image so that the bytes differ too; equal images would be
        // merged into one media entry and the limit would not be reached.
        images.push_back({"media/i" + std::to_string(i) + ".png", pngBytes(i + 1, 1)});
        body += inlineDrawing("r" + std::to_string(i));
    }
    // Repeats the first image after the limit has been passed. It needs no new media entry, so it
    // must still be placed.
    body += inlineDrawing("r0") + "</w:p>";
    const Imported in = importPackage(packageWith(body, images));
    ASSERT_EQ(in.error, "");
    EXPECT_EQ(in.doc["media"].size(), 500u);
    // 500 images within the limit plus the repeated r0 make 501 runs; only the picture of r500 is
    // dropped.
    EXPECT_EQ(in.doc["body"].at(0)["runs"].size(), 501u) << "an image loaded earlier still resolves";
    EXPECT_EQ(in.warnings, std::vector<std::string>{"Se importaron solo las primeras 500 im\u00E1genes"});
}

TEST(Drawings, LabelsCutOnCharacterBoundaries) {
    const std::string ascii(70, 'a');
    // Labels are cut at 64 bytes. Here 63 letters are followed by a two-byte character that fills
    // bytes 64 and 65, so the cut moves back to 63 rather than leave half a character. The type is
    // still TIFF although the extension itself was cut away.
    const std::string accented = std::string(63, 'a') + "\u00E9\u00E9.tiff"; // the cut falls inside the first é
    const Bytes tiff = {'I', 'I', 42, 0};
    // Both files hold the same bytes and differ only in name, and the one without an extension is
    // "desconocido"; the type in the label therefore follows the name and not the content.
    for (const auto& [file, item] : std::vector<std::pair<std::string, std::string>>{
             {ascii, std::string(64, 'a') + "\u2026 (desconocido)"},
             {accented, std::string(63, 'a') + "\u2026 (TIFF)"},
         }) {
        const Imported in = importPackage(packageWith("<w:p>" + inlineDrawing("r0") + "</w:p>", {{"media/" + file, tiff}}));
        ASSERT_EQ(in.warnings.size(), 1u);
        // The file label starts after the first ": " of the warning.
        EXPECT_EQ(in.warnings[0].substr(in.warnings[0].find(": ") + 2), item);
    }
}

TEST(Drawings, SvgWithRasterFallback) {
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\"/>";
    // Two uses of one SVG: the first paragraph embeds a PNG and names the SVG in the blip's
    // extension list, the second embeds the SVG directly with nothing to fall back on.
    const std::string body =
        "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"635\" cy=\"635\"/><pic:pic><a:blip r:embed=\"r0\"><a:extLst><a:ext>"
        "<asvg:svgBlip r:embed=\"r1\"/></a:ext></a:extLst></a:blip></pic:pic></wp:inline></w:drawing></w:r></w:p>"
        "<w:p>" + inlineDrawing("r1") + "</w:p>";
    const Bytes png = pngBytes(4, 2);
    const Imported in = importPackage(packageWith(body, {{"media/f.png", png}, {"media/d.svg", Bytes(svg.begin(), svg.end())}}));
    const std::string pngKey = io::mediaFileName(png, "png");
    // The run refers to the PNG, and the SVG hangs on that PNG's media entry under "svg".
    EXPECT_EQ(firstImageRun(in)["rid"], Json(pngKey));
    // Skips the first 17 characters of the value, which depend on the image, and compares only the
    // ending.
    EXPECT_EQ(in.doc["media"][pngKey]["svg"].asString().substr(17), "svg");
    // One PNG and one SVG: the SVG is stored once although both paragraphs use it.
    EXPECT_EQ(in.doc["media"].size(), 2u);
    // Each use has its own warning, in document order: first the SVG drawn through its PNG, then
    // the one that is kept but not drawn.
    EXPECT_EQ(in.warnings, (std::vector<std::string>{"Im\u00E1genes SVG dibujadas con su reserva PNG: d.svg",
                                                     "Im\u00E1genes SVG sin reserva PNG: se conservan pero no se dibujan: d.svg"}));
}

} // namespace
} // namespace nolvar::docx
