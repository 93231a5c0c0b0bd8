// Paragraph properties, border sides, the body walk with its section breaks.
#include <gtest/gtest.h>

#include "docx/DocxMarkup.h"
#include "docx/tests/DocxTestSupport.h"

namespace nolvar::docx {
namespace {

using ::nolvar::test::J;
using testing::writerFor;

// Compares the markup written for paragraphs, borders, sections and the document root with exact
// strings. Loose JSON goes in through J or writerFor, and much of it is deliberately out of range,
// of the wrong type or null, to pin down what is clamped, replaced or left out. The tests call the
// writer at several depths, from one property block to the whole document. Some of them rely on
// state held by the writer: list numbers must be in numIdByListId before numbering is written. The
// helpers in the middle cut out the body and build the section markup expected in it.
TEST(DocxParagraph, Properties) {
    struct Case {
        // The style name becomes an id by dropping what an id can't hold here: "Título 1" loses
        // its accented letter and its space and gives Ttulo1.
        const char* style;
        const char* para;
        // What belongs inside w:pPr. An empty string means that no w:pPr is written at all, not an
        // empty one.
        const char* expected;
    };
    const Case cases[] = {
        {"", "{}", ""},
        {"Normal", "{}", ""}, // the default paragraph style, which no name gives as well
        {"Título 1", "{}", "<w:pStyle w:val=\"Ttulo1\"/>"},
        {"", R"({"keepNext":false,"keepLines":null,"pageBreakBefore":true,"widowControl":1})",
         "<w:keepNext w:val=\"0\"/><w:keepLines w:val=\"0\"/><w:pageBreakBefore/><w:widowControl/>"},
        {"", R"({"numbering":{"listId":"x","level":12}})", "<w:numPr><w:ilvl w:val=\"8\"/><w:numId w:val=\"4\"/></w:numPr>"},
        {"", R"({"numbering":{"listId":"x","level":-1}})", "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"4\"/></w:numPr>"},
        {"", R"({"numbering":{"listId":"unknown"}})", ""},
        {"H", R"({"numbering":null})", "<w:pStyle w:val=\"H\"/><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"0\"/></w:numPr>"},
        {"", R"({"numbering":null})", ""},
        {"", R"({"numbering":{}})", ""},
        {"", R"({"borders":{"top":null,"left":null}})", ""},
        {"", R"({"borders":{"top":{"style":"dashed","sz":200,"space":40,"color":"#00ff00"}}})",
         "<w:pBdr><w:top w:val=\"dashed\" w:sz=\"96\" w:space=\"31\" w:color=\"00FF00\"/></w:pBdr>"},
        {"", R"({"shading":"0"})", ""},
        {"", R"({"shading":"abc"})", "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"auto\"/>"},
        {"", R"({"shading":"#d9d9d9"})", "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"D9D9D9\"/>"},
        {"", R"({"tabs":[{"pos":720,"leader":"star","type":"weird"},{"pos":1440,"type":"decimal","leader":"dot"},{"type":"left"},3]})",
         "<w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/><w:tab w:val=\"decimal\" w:leader=\"dot\" w:pos=\"1440\"/></w:tabs>"},
        {"", R"({"tabs":[{"pos":null}]})", ""},
        {"", R"({"line":0,"before":-5})", "<w:spacing w:before=\"0\" w:line=\"1\" w:lineRule=\"auto\"/>"},
        {"", R"({"after":null,"line":240,"lineRule":"multiple"})", "<w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>"},
        {"", R"({"line":300,"lineRule":"exact"})", "<w:spacing w:line=\"300\" w:lineRule=\"exact\"/>"},
        {"", R"({"line":null})", ""},
        {"", R"({"first":-360,"left":-20})", "<w:ind w:left=\"-20\" w:hanging=\"360\"/>"},
        {"", R"({"first":0,"right":5})", "<w:ind w:right=\"5\" w:firstLine=\"0\"/>"},
        {"", R"({"contextualSpacing":true,"align":"justify"})", "<w:contextualSpacing/><w:jc w:val=\"both\"/>"},
        {"", R"({"align":"middle"})", "<w:jc w:val=\"left\"/>"},
        {"", R"({"align":null,"outlineLvl":12})", "<w:outlineLvl w:val=\"9\"/>"},
        {"", R"({"outlineLvl":-3})", "<w:outlineLvl w:val=\"0\"/>"},
        {"", R"({"outlineLvl":null})", ""},
        // Every element at once, in the schema's order.
        {"S", R"({"outlineLvl":1,"align":"center","contextualSpacing":false,"left":1,"before":2,"tabs":[{"pos":3}],
                  "shading":"FFFFFF","borders":{"bottom":{}},"numbering":{"listId":"x"},"widowControl":true,"keepNext":true})",
         "<w:pStyle w:val=\"S\"/><w:keepNext/><w:widowControl/><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"4\"/></w:numPr>"
         "<w:pBdr><w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/></w:pBdr>"
         "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"FFFFFF\"/><w:tabs><w:tab w:val=\"left\" w:pos=\"3\"/></w:tabs>"
         "<w:spacing w:before=\"2\"/><w:ind w:left=\"1\"/><w:contextualSpacing w:val=\"0\"/><w:jc w:val=\"center\"/>"
         "<w:outlineLvl w:val=\"1\"/>"},
    };
    auto writer = writerFor("{}");
    // Gives list "x" the number 4 seen in the expected strings. The list id "unknown" stays out of
    // the map, and its paragraph gets no numbering.
    writer->numIdByListId["x"] = 4;
    for (const Case& c : cases) {
        const std::string pPr = writer->writeParagraphProperties(c.style, J(c.para));
        // Testing the first character tells an empty expectation from a filled one, so the wrapper
        // is added just where some property is expected.
        EXPECT_EQ(pPr, *c.expected ? std::string("<w:pPr>") + c.expected + "</w:pPr>" : std::string()) << c.para;
    }
}

TEST(DocxParagraph, BorderSidesKeepOnlySchemaWords) {
    struct Case {
        const char* borders;
        // Chooses what a side set to null does: with true it is written as nil, with false it is
        // left out.
        bool nilForNull;
        const char* expected;
    };
    // The cases set nothing but a style, so the size, space and colour here are the defaults for a
    // side that doesn't give them.
    auto side = [](const char* style) {
        return std::string("<w:top w:val=\"") + style + "\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>";
    };
    // Words from CSS are translated, such as solid to single and groove to threeDEngrave. Case is
    // ignored on input, yet the output keeps the schema's spelling, as dotDash shows. Unknown,
    // empty and null styles become single, so a side given as an object still gets a line.
    const Case cases[] = {
        {R"({"top":{"style":"a-b"}})", false, "single"},
        {R"({"top":{"style":"double"}})", false, "double"},
        {R"({"top":{"style":"Double"}})", false, "double"},
        {R"({"top":{"style":"solid"}})", false, "single"},
        {R"({"top":{"style":"hidden"}})", false, "none"},
        {R"({"top":{"style":"groove"}})", false, "threeDEngrave"},
        {R"({"top":{"style":"ridge"}})", false, "threeDEmboss"},
        {R"({"top":{"style":"dotDash"}})", false, "dotDash"},
        {R"({"top":{"style":"none"}})", false, "none"},
        {R"({"top":{"style":"sparkly"}})", false, "single"},
        {R"({"top":{"style":""}})", false, "single"},
        {R"({"top":{"style":null}})", false, "single"},
    };
    for (const Case& c : cases) EXPECT_EQ(writeBorders(J(c.borders), c.nilForNull), side(c.expected)) << c.borders;

    // Sides come out in a fixed order whatever the order in the JSON, here bottom before right. A
    // size of -3 is raised to 0 and the string "7" is read as a number. The top and left sides are
    // a string and an array, not objects, and are skipped.
    EXPECT_EQ(writeBorders(J(R"({"right":{"color":"auto","sz":-3,"space":"7"},"bottom":{"color":"#0a0b0c"},
                                     "top":"solid","left":[1]})"),
                           false),
              "<w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"0A0B0C\"/>"
              "<w:right w:val=\"single\" w:sz=\"0\" w:space=\"7\" w:color=\"auto\"/>");
    const core::Json allNull = J(R"({"top":null,"left":null,"bottom":null,"right":null})");
    EXPECT_EQ(writeBorders(allNull, false), "");
    // Nil states outright that the side has no border, where leaving the element out says nothing
    // about it.
    EXPECT_EQ(writeBorders(allNull, true),
              "<w:top w:val=\"nil\"/><w:left w:val=\"nil\"/><w:bottom w:val=\"nil\"/><w:right w:val=\"nil\"/>");
}

// Returns what lies between the body tags; both must be present. The 8 is the length of the
// opening tag, and the closing one is searched from the end.
std::string bodyOf(const std::string& documentXml) {
    const auto start = documentXml.find("<w:body>") + 8;
    return documentXml.substr(start, documentXml.rfind("</w:body>") - start);
}

// The id ends up as the column spacing. The test sections differ in that value alone, so it shows
// which section's properties were written at each place.
std::string sectPrOf(const std::string& id, const char* orient = "") {
    return "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"" + std::string(orient) +
           "/><w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" "
           "w:footer=\"720\" w:gutter=\"0\"/><w:cols w:space=\"" + id + "\"/><w:docGrid w:linePitch=\"360\"/></w:sectPr>";
}

// A new section is announced by an extra paragraph that holds the properties of the section just
// ended. The last section has no such paragraph; its properties close the body.
TEST(DocxParagraph, BodyWalkWritesSectionBreaks) {
    const std::string sections =
        R"("sections":[{"id":"s1","page":{"columns":{"spacing":1}}},{"id":"s2","page":{"columns":{"spacing":2}}},
                       {"id":"s3","page":{"columns":{"spacing":3}}}])";
    auto writer = writerFor("{" + sections + R"(,"body":[
        {"t":"p","sec":"s1","style":"","runs":[{"text":"a"}]},{"t":"p","sec":"s1","style":""},
        {"t":"p","sec":"","style":""},{"t":"p","sec":"s2","style":""},{"t":"p","hf":{},"sec":"s3"},
        {"t":"p","sec":"s2","style":"","cell":{}},{"t":"p","sec":"s2","style":""},{"t":"p","sec":"s3","style":""},
        {"t":"other","sec":"s3"},7]})");
    const std::string p = "<w:p></w:p>";
    // Six blocks become paragraphs and two more carry the breaks. The block with an empty section
    // id stays in s1, so the first break comes before the first s2 block. The header block names
    // s3 but causes no break, and it is left out along with the cell paragraph, the block of
    // unknown type and the number 7.
    EXPECT_EQ(bodyOf(writer->writeDocumentXml()),
              "<w:p><w:r><w:t>a</w:t></w:r></w:p>" + p + p + "<w:p><w:pPr>" + sectPrOf("1") + "</w:pPr></w:p>" + p + p +
                  "<w:p><w:pPr>" + sectPrOf("2") + "</w:pPr></w:p>" + p + sectPrOf("3"));
    // The writer keeps this flag between calls, so it must be down once the document is written,
    // or parts written later would still count as the main document.
    EXPECT_FALSE(writer->inMainDocument);

    // A first block without a section starts none; an unknown id still starts one.
    auto unknown = writerFor("{" + sections + R"(,"body":[{"t":"p","style":""},{"t":"p","sec":"zz","style":""}]})");
    // No section was open before "zz", so no break paragraph appears. The id matches no entry, and
    // the closing properties are those of the first one.
    EXPECT_EQ(bodyOf(unknown->writeDocumentXml()), p + p + sectPrOf("1"));
    auto noSections = writerFor(R"({"sections":[7],"body":[{"t":"p","style":""}]})");
    // The only entry in sections is a number, so the page falls back to its defaults, with a
    // column spacing of 708.
    EXPECT_EQ(bodyOf(noSections->writeDocumentXml()), p + sectPrOf("708"));
}

TEST(DocxParagraph, DocumentRootBackgroundAndEmptyParagraphAfterTables) {
    auto writer = writerFor(R"({"pageColor":"#ffffff","body":[{"t":"p","style":""}]})");
    const std::string xml = writer->writeDocumentXml();
    // Takes all that precedes the body, so the test covers the order of the namespaces as well as
    // the background, whose colour loses its # and is written in capitals.
    EXPECT_EQ(xml.substr(0, xml.find("<w:body>")),
              std::string(xmlDeclaration) +
                  "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
                  " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
                  " xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\""
                  " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
                  " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
                  " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
                  "<w:background w:color=\"FFFFFF\"/>");
    // Neither a colour word nor null is a usable page colour, and then the element is missing
    // instead of carrying a default.
    for (const char* colour : {"\"auto\"", "\"red\"", "null"})
        EXPECT_EQ(writerFor(std::string(R"({"pageColor":)") + colour + "}")->writeDocumentXml().find("w:background"),
                  std::string::npos);

    auto tables = writerFor(R"({"body":[{"t":"table"},{"t":"p","cell":{}},{"t":"table"},{"hf":{}},{"t":"p"},
                                        {"t":"table"},{"t":"smartart"},{"t":"table"},{"fn":{}}]})");
    // The argument is an index into the body. Cell, header and footnote blocks don't count as
    // followers: table 0 is thus followed by table 2, and Word would join two tables with nothing
    // between them. Table 2 is followed by the paragraph at 4 and needs none. Table 5 meets a
    // diagram, and table 7 has just a footnote block after it, so both get one.
    EXPECT_EQ(tables->emptyParagraphAfterTable(0), "<w:p/>");
    EXPECT_EQ(tables->emptyParagraphAfterTable(2), "");
    EXPECT_EQ(tables->emptyParagraphAfterTable(5), "<w:p/>");
    EXPECT_EQ(tables->emptyParagraphAfterTable(7), "<w:p/>");
}

TEST(DocxParagraph, SectionBoundsAndEqualColumns) {
    auto writer = writerFor(R"({"body":[],"sections":[{"id":"s","page":{"w":0,"h":-3,"orient":"landscape",
        "margins":{"top":-10},"headerDist":-5,"columns":{"count":3,"widths":[100,200]}},"start":"nextPage"}]})");
    // A width of 0 and a height of -3 give way to the default page, and landscape doesn't swap the
    // sides. The negative top margin is kept, while the header distance is raised to 0. Two widths
    // can't serve three columns, so equal columns are written. No w:type appears for nextPage,
    // which is what the format assumes without it.
    EXPECT_EQ(writer->writeSectionProperties(writer->json["sections"].at(0)),
              "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\" w:orient=\"landscape\"/><w:pgMar w:top=\"-10\" w:right=\"1440\" "
              "w:bottom=\"1440\" w:left=\"1440\" w:header=\"0\" w:footer=\"720\" w:gutter=\"0\"/>"
              "<w:cols w:num=\"3\" w:space=\"708\" w:equalWidth=\"1\"/><w:docGrid w:linePitch=\"360\"/></w:sectPr>");
}

} // namespace
} // namespace nolvar::docx
