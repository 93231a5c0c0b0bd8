// VML styles and lengths, VML pictures, and text boxes of both kinds queued behind their anchor.
#include "PartsFixture.h"

#include "docx/ShapeValues.h"
#include "testing/ZipBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nolvar::docx {
namespace {

using namespace test;
using nolvar::test::Bytes;

TEST(Vml, Lengths) {
    struct Case {
        const char* text;
        std::optional<double> points;
    };
    const Case cases[] = {
        {"72pt", 72},       {" 1in ", 72},     {"2.54cm", 72},      {"25.4MM", 72},    {"1pc", 12},
        {"4px", 3},         {"4", 3},          {"-10 pt", -10},     {"2IN", 144},      {".5in", 36},
        {"1.2.3pt", 1.2},   {"auto", {}},      {"50%", {}},         {"", {}},          {"pt", {}},
        {"1em", {}},        {"1 p t", {}},     {"1ptx", {}},        {"--1pt", {}},     {"1e5pt", {}},
        {"1e999", {}},
    };
    for (const Case& c : cases) {
        const std::optional<double> got = parseVmlLength(c.text);
        ASSERT_EQ(got.has_value(), c.points.has_value()) << c.text;
        if (got) {
            EXPECT_NEAR(*got, *c.points, 1e-9) << c.text;
        }
    }
    // A long subject is matched in linear time, without recursion.
    EXPECT_FALSE(parseVmlLength(std::string(1 << 20, '1') + "x"));
    EXPECT_EQ(parseVmlLength(std::string(400, '9')), std::nullopt) << "not finite";
}

TEST(Vml, Style) {
    const VmlStyle style = parseVmlStyle(" WIDTH : 2IN ;height:1in;;bad;:x; Position:absolute;width:3in; Z-\u00C9:1");
    EXPECT_EQ(vmlStyleValue(style, "width"), "3in");
    EXPECT_EQ(vmlStyleValue(style, "height"), "1in");
    EXPECT_EQ(vmlStyleValue(style, "position"), "absolute");
    EXPECT_EQ(vmlStyleValue(style, "z-\u00C9"), "1") << "only ASCII letters are lowered";
    EXPECT_EQ(vmlStyleValue(style, "bad"), "");
    EXPECT_EQ(style.size(), 4u);
}

std::string vmlPackage(const std::string& body) {
    const Bytes png = pngBytes(200, 100);
    return nolvar::test::ZipBuilder()
        .text("[Content_Types].xml", kContentTypes)
        .text("word/document.xml", bodyXml(body + "<w:sectPr/>"))
        .text("word/_rels/document.xml.rels", relationshipsXml(relationship("r1", "image", "media/p.png")))
        .bytes("word/media/p.png", png)
        .finishText();
}

std::string shape(const std::string& style, const std::string& inner = "") {
    return "<w:p><w:r><w:pict><v:shape style=\"" + style + "\"><v:imagedata r:id=\"r1\"/>" + inner + "</v:shape></w:pict></w:r></w:p>";
}

TEST(Vml, PicturesTakeSizeAndPlaceFromTheStyle) {
    struct Case {
        std::string body;
        const char* expected; // the run without "rid"
    };
    const Case cases[] = {
        {shape("width:72pt;height:1in"), R"({"t":"image","w":1440,"h":1440})"},
        {shape(""), R"({"t":"image","w":3000,"h":1500})"},
        {shape("WIDTH:2IN;height:auto"), R"({"t":"image","w":2880,"h":1500})"},
        {shape("width:50%;position:absolute;z-index:-3;mso-position-horizontal:center;mso-position-horizontal-relative:page;"
               "margin-left:10pt;margin-top:36pt"),
         R"({"t":"image","w":3000,"h":1500,"wrap":"behind","align":"center","relH":"page","dy":720})"},
        {shape("position:absolute;z-index:-3;mso-position-horizontal:center;margin-top:36pt", "<w10:wrap type=\"tight\"/>"),
         R"({"t":"image","w":3000,"h":1500,"wrap":"square","align":"center"})"},
        {shape("position:absolute;margin-left:-1in;mso-position-vertical:bottom;mso-position-vertical-relative:margin"),
         R"({"t":"image","w":3000,"h":1500,"wrap":"front","align":"left","relV":"margin","alignV":"bottom","dx":-1440})"},
        {"<w:p><w:r><w:object><v:shape style=\"width:10pt;height:10pt\"><v:imagedata r:id=\"r1\"/></v:shape>"
         "<o:OLEObject xmlns:o=\"urn:schemas-microsoft-com:office:office\"/></w:object></w:r></w:p>",
         R"({"t":"image","w":200,"h":200})"},
    };
    for (const Case& c : cases) {
        const Imported in = importPackage(vmlPackage(c.body));
        ASSERT_EQ(in.error, "") << c.body;
        Json run = in.doc["body"].at(0)["runs"].at(0);
        run.erase("rid");
        EXPECT_EQ(run.dump(), c.expected) << c.body;
        EXPECT_TRUE(in.warnings.empty()) << c.body << ": " << in.warnings.front();
    }
    const Imported rect = importPackage(vmlPackage("<w:p><w:r><w:pict><v:rect/></w:pict></w:r></w:p>"));
    EXPECT_EQ(rect.warnings, std::vector<std::string>{"Objetos VML (formas, OLE) descartados"});
    const Imported empty = importPackage(vmlPackage("<w:p><w:r><w:pict><v:rect><v:textbox><w:txbxContent/></v:textbox>"
                                                    "</v:rect></w:pict></w:r></w:p>"));
    EXPECT_EQ(empty.warnings, std::vector<std::string>{"Objetos VML (formas, OLE) descartados"});
}

std::vector<std::string> texts(const Imported& in) {
    std::vector<std::string> out;
    for (const Json& block : in.doc["body"].arrayRef()) out.push_back(textOf(block));
    return out;
}

TEST(Vml, TextBoxesFollowTheirAnchor) {
    const std::string vmlBox = "<w:r><w:pict><v:rect><v:textbox><w:txbxContent>" + paragraph("vml") +
                               "<w:tbl><w:tr><w:tc>" + paragraph("c1") + "</w:tc><w:tc>" + paragraph("c2") +
                               "</w:tc></w:tr></w:tbl><w:sdt><w:sdtContent>" + paragraph("sdt") +
                               "</w:sdtContent></w:sdt></w:txbxContent></v:textbox></v:rect></w:pict></w:r>";
    const Imported in = importPackage(vmlPackage("<w:p><w:r><w:t>ancla</w:t></w:r>" + vmlBox + "</w:p>" + paragraph("fin")));
    EXPECT_EQ(texts(in), (std::vector<std::string>{"ancla", "vml", "c1", "c2", "sdt", "fin"}));
    EXPECT_EQ(in.warnings, std::vector<std::string>{"Cuadros de texto importados como p\u00E1rrafos a continuaci\u00F3n de su ancla"});
    EXPECT_TRUE(in.idsUnique());
}

// A DrawingML text box holding `content`.
std::string drawingBox(const std::string& content) {
    return "<w:r><w:drawing><wp:anchor><wp:extent cx=\"635\" cy=\"635\"/><a:graphic><a:graphicData><wps:wsp><wps:txbx>"
           "<w:txbxContent>" + content + "</w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>";
}

TEST(Vml, NestedBoxesAndPicturesAreReadOnce) {
    // A picture inside a text box belongs to the box's paragraph, at its own size; the inner
    // box's paragraph comes before the outer box's, each once.
    const std::string picture = "<w:r><w:pict><v:shape style=\"width:10pt;height:10pt\"><v:imagedata r:id=\"r1\"/></v:shape></w:pict></w:r>";
    const std::string inner = drawingBox("<w:p><w:r><w:t>dentro</w:t></w:r>" + picture + "</w:p>");
    const std::string outer = drawingBox("<w:p><w:r><w:t>fuera</w:t></w:r>" + inner + "</w:p>");
    const Imported in = importPackage(vmlPackage("<w:p><w:r><w:t>ancla</w:t></w:r>" + outer + "</w:p>"));
    EXPECT_EQ(texts(in), (std::vector<std::string>{"ancla", "dentro", "fuera"}));
    std::size_t images = 0;
    for (const Json& block : in.doc["body"].arrayRef())
        for (const Json& run : block["runs"].arrayRef()) images += run["t"].asString() == "image";
    EXPECT_EQ(images, 1u);
    EXPECT_EQ(in.doc["body"].at(1)["runs"].at(1)["w"], Json(200));
    EXPECT_TRUE(in.idsUnique());
}

} // namespace
} // namespace nolvar::docx
