// Section properties, page borders, columns, and the header and footer parts.
#include <gtest/gtest.h>

#include "docx/DocxMarkup.h"
#include "docx/tests/DocxTestSupport.h"

namespace nolvar::docx {
namespace {

using testing::checkPackage;
using testing::entryNames;
using testing::packageFor;
using testing::between;
using testing::writerFor;

// The section is looked up in the writer's own json, so the result reflects both that section and
// the state the writer has gathered so far, such as endnote ids and header references.
std::string sectPr(DocxWriter& writer, std::size_t index) {
    return writer.writeSectionProperties(writer.json["sections"].at(index));
}

// Section "a" gives no page and shows the defaults. Section "b" mixes the edge cases: the string
// "900" is read as a number, a null left margin or header distance falls back to 1440 or 720, a
// bottom margin of -1 is kept, and a footer distance of -1 becomes 0.
TEST(DocxSections, DefaultsAndBounds) {
    auto writer = writerFor(R"({"sections":[{"id":"a"},{"id":"b","start":"continuous","differentFirst":true,
        "page":{"w":12240,"h":15840,"orient":"landscape","margins":{"top":720,"right":"900","bottom":-1,"left":null},
                "headerDist":null,"footerDist":-1}},{"id":"c","start":"nextPage"},{"id":"d","start":"oddPage"}]})");
    EXPECT_EQ(sectPr(*writer, 0),
              "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" "
              "w:left=\"1440\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/><w:cols w:space=\"708\"/>"
              "<w:docGrid w:linePitch=\"360\"/></w:sectPr>");
    // The orientation is recorded beside the size and does not swap it, so 12240 by 15840 comes
    // out in that order with w:orient added.
    EXPECT_EQ(sectPr(*writer, 1),
              "<w:sectPr><w:type w:val=\"continuous\"/><w:pgSz w:w=\"12240\" w:h=\"15840\" w:orient=\"landscape\"/>"
              "<w:pgMar w:top=\"720\" w:right=\"900\" w:bottom=\"-1\" w:left=\"1440\" w:header=\"720\" w:footer=\"0\" "
              "w:gutter=\"0\"/><w:cols w:space=\"708\"/><w:titlePg/><w:docGrid w:linePitch=\"360\"/></w:sectPr>");
    EXPECT_EQ(sectPr(*writer, 2).find("w:type"), std::string::npos) << "a next-page section has no type";
    EXPECT_NE(sectPr(*writer, 3).find("<w:type w:val=\"oddPage\"/>"), std::string::npos);
    // One registered endnote is enough to add w:endnotePr ahead of the page size. The map is
    // filled this late because the same writer serves the checks above, which expect no such
    // element.
    writer->endnoteIds["e"] = 1;
    EXPECT_NE(sectPr(*writer, 0).find("<w:sectPr><w:endnotePr><w:numFmt w:val=\"decimal\"/></w:endnotePr><w:pgSz"),
              std::string::npos);
}

TEST(DocxSections, Columns) {
    struct Case {
        const char* columns;
        const char* expected;
    };
    // Given widths are used when there is one for each column, so three columns with two widths
    // fall back to equal ones. A width of 0 is raised to 1 and a negative spacing to 0, and the
    // last w:col carries no space because no column follows it. With a count of 1 or 0, w:num and
    // the widths are left out.
    const Case cases[] = {
        {R"({"count":3,"widths":[100,200]})", "<w:cols w:num=\"3\" w:space=\"708\" w:equalWidth=\"1\"/>"},
        {R"({"count":3,"widths":[100,0,300],"spacing":360,"sep":true})",
         "<w:cols w:num=\"3\" w:space=\"360\" w:equalWidth=\"0\" w:sep=\"1\"><w:col w:w=\"100\" w:space=\"360\"/>"
         "<w:col w:w=\"1\" w:space=\"360\"/><w:col w:w=\"300\"/></w:cols>"},
        {R"({"count":2,"widths":[4000,5000]})",
         "<w:cols w:num=\"2\" w:space=\"708\" w:equalWidth=\"0\"><w:col w:w=\"4000\" w:space=\"708\"/><w:col w:w=\"5000\"/></w:cols>"},
        {R"({"count":1,"widths":[100]})", "<w:cols w:space=\"708\"/>"},
        {R"({"count":0,"spacing":-4})", "<w:cols w:space=\"0\"/>"},
    };
    for (const Case& c : cases) {
        auto writer = writerFor(std::string(R"({"sections":[{"id":"s","page":{"columns":)") + c.columns + "}}]}");
        // The closing mark has to match the form expected. A slash as the last character but one
        // means a self-closed w:cols, which ends at the first slash and bracket. A w:cols with
        // children must be cut at its own closing tag, since its first w:col already ends in that
        // shorter mark.
        EXPECT_EQ(between(sectPr(*writer, 0), "<w:cols", c.expected[std::string(c.expected).size() - 2] == '/' ? "/>" : "</w:cols>"),
                  c.expected)
            << c.columns;
    }
}

TEST(DocxSections, PageBorders) {
    struct Case {
        const char* border;
        const char* side; // the attributes of each of the four sides
    };
    // Widths are pixels turned into eighths of a point, 6 to a pixel, and held between 2 and 96:
    // 0.2 gives 1.2 and is raised to 2, 20 gives 120 and is lowered to 96, and no width gives 6,
    // as one pixel would. Spaces become whole points at 0.75 to a pixel with a ceiling of 31, so
    // 50 gives 37.5 and is cut to 31. A space given as a string counts as 0, and "ridge" is
    // written as "single".
    const Case cases[] = {
        {R"({"style":"solid"})", "w:val=\"single\" w:sz=\"6\" w:space=\"0\" w:color=\"auto\""},
        {R"({"style":"double","width":0.2,"space":50,"color":"#1f4e79"})", "w:val=\"double\" w:sz=\"2\" w:space=\"31\" w:color=\"1F4E79\""},
        {R"({"style":"dotted","width":20,"space":"4"})", "w:val=\"dotted\" w:sz=\"96\" w:space=\"0\" w:color=\"auto\""},
        // Halves go to the even neighbour: 2 px is 1.5 pt, 6 px is 4.5 pt.
        {R"({"style":"dashed","width":0.3333333333333333,"space":2})", "w:val=\"dashed\" w:sz=\"2\" w:space=\"2\" w:color=\"auto\""},
        {R"({"style":"ridge","space":6})", "w:val=\"single\" w:sz=\"6\" w:space=\"4\" w:color=\"auto\""},
    };
    for (const Case& c : cases) {
        // The border belongs to the document and not to a section, so two sections are set up to
        // check that both repeat it.
        auto writer = writerFor(std::string(R"({"pageBorder":)") + c.border + R"(,"sections":[{"id":"a"},{"id":"b"}]})");
        std::string expected = "<w:pgBorders w:offsetFrom=\"text\">";
        // The order is part of the check, and the schema fixes it too: top, left, bottom, right.
        for (const char* name : {"top", "left", "bottom", "right"}) expected += std::string("<w:") + name + " " + c.side + "/>";
        expected += "</w:pgBorders>";
        EXPECT_EQ(between(sectPr(*writer, 0), "<w:pgBorders", "</w:pgBorders>"), expected) << c.border;
        EXPECT_EQ(between(sectPr(*writer, 1), "<w:pgBorders", "</w:pgBorders>"), expected) << "every section";
    }
    // A border needs an object with a style: a null style, a missing one and a bare string each
    // leave w:pgBorders out.
    for (const char* border : {R"({"style":null})", R"({"width":3})", R"("solid")"})
        EXPECT_EQ(sectPr(*writerFor(std::string(R"({"pageBorder":)") + border + "}"), 0).find("pgBorders"), std::string::npos);
}

// Blocks are grouped by section, kind and variant, and a group becomes a part at its first block.
// "H1 bis", whose variant "odd" counts as default, therefore joins "H1" in header1.xml although
// other parts were started between them. A block without a section gets a key with an empty first
// field. "cuerpo" has no hf and the last block's hf is a string, so neither makes a part.
TEST(DocxSections, HeaderAndFooterParts) {
    auto writer = writerFor(R"({"sections":[{"id":"s1"},{"id":"s2"}],"body":[
        {"t":"p","sec":"s1","hf":{"kind":"header","variant":"default"},"style":"","runs":[{"text":"H1"}]},
        {"t":"p","sec":"s1","style":"","runs":[{"text":"cuerpo"}]},
        {"t":"p","sec":"s1","hf":{"kind":"footer"},"style":"","runs":[{"t":"field","code":"PAGE","result":"1"}]},
        {"t":"p","sec":"s1","hf":{"kind":"header","variant":"first"},"style":"","runs":[{"text":"Primera"}]},
        {"t":"p","sec":"s1","hf":{"kind":"header","variant":"odd"},"style":"","runs":[{"text":"H1 bis"}]},
        {"t":"p","hf":{"kind":"Footer"},"style":"","runs":[{"text":"todas"}]},
        {"t":"table","sec":"s2","hf":{"kind":"footer","variant":"even"}},
        {"t":"p","sec":"s2","hf":"header"}]})");
    // With the next id set beforehand, the five parts take rId3 to rId7 in order. The number in
    // the file names is separate and counts headers and footers together.
    writer->documentRels.nextId = 3;
    writer->writeHeadersFooters();
    std::vector<std::string> names;
    for (const auto& part : writer->parts) names.push_back(part.name);
    EXPECT_EQ(names, (std::vector<std::string>{"word/header1.xml", "word/footer2.xml", "word/header3.xml",
                                               "word/header4.xml", "word/footer5.xml"}));
    std::vector<std::vector<std::string>> refs;
    for (const auto& [key, relId, part] : writer->headerFooterRefs) refs.push_back({key, relId, part});
    EXPECT_EQ(refs, (std::vector<std::vector<std::string>>{{"s1|header|default", "rId3", "word/header1.xml"},
                                                           {"s1|footer|default", "rId4", "word/footer2.xml"},
                                                           {"s1|header|first", "rId5", "word/header3.xml"},
                                                           {"|header|default", "rId6", "word/header4.xml"},
                                                           {"s2|footer|even", "rId7", "word/footer5.xml"}}));
    EXPECT_EQ(writer->parts[0].xml, std::string(xmlDeclaration) + "<w:hdr" + rootNamespaces() +
                                        "><w:p><w:r><w:t>H1</w:t></w:r></w:p><w:p><w:r><w:t>H1 bis</w:t></w:r></w:p></w:hdr>");
    EXPECT_EQ(writer->parts[1].contentType, "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml");
    EXPECT_NE(writer->parts[1].xml.find("<w:ftr"), std::string::npos);
    EXPECT_NE(writer->parts[3].xml.find("<w:hdr"), std::string::npos) << "a kind of \"Footer\" is a header";
    EXPECT_NE(writer->parts[4].xml.find("><w:p></w:p></w:ftr>"), std::string::npos) << "any block is written as a paragraph";
    EXPECT_EQ(writer->documentRels.items[0].type, "header");
    // The target is relative to the word folder, so it lacks the "word/" that the part's name has.
    EXPECT_EQ(writer->documentRels.items[0].target, "header1.xml");

    // References follow the order of headerFooterRefs, and the one with an empty section field
    // goes to both sections: rId6 closes the list of the first and opens that of the second.
    EXPECT_EQ(between(sectPr(*writer, 0), "<w:sectPr>", "<w:pgSz"),
              "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId3\"/><w:footerReference w:type=\"default\" "
              "r:id=\"rId4\"/><w:headerReference w:type=\"first\" r:id=\"rId5\"/><w:headerReference w:type=\"default\" "
              "r:id=\"rId6\"/><w:pgSz");
    EXPECT_EQ(between(sectPr(*writer, 1), "<w:sectPr>", "<w:pgSz"),
              "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId6\"/><w:footerReference w:type=\"even\" "
              "r:id=\"rId7\"/><w:pgSz");
}

TEST(DocxSections, HeaderPartsComeBeforeTheTheme) {
    const Bytes package = packageFor(R"({"sections":[{"id":"s1","differentFirst":true}],"body":[
        {"t":"p","sec":"s1","hf":{"kind":"header"},"runs":[{"text":"web","char":{"link":"https://example.com"}}]},
        {"t":"p","sec":"s1","runs":[{"text":"cuerpo"}]}]})");
    const auto names = entryNames(package);
    // The first eight entries are skipped, so another part written ahead of the headers would
    // shift this offset.
    EXPECT_EQ(std::vector<std::string>(names.begin() + 8, names.end()),
              (std::vector<std::string>{"word/header1.xml", "word/_rels/header1.xml.rels", "word/theme/theme1.xml"}))
        << "a header's link is a relationship of the header part";
    EXPECT_EQ(checkPackage(package), "");
}

} // namespace
} // namespace nolvar::docx
