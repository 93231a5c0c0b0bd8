// The style sheet and the theme.
#include <gtest/gtest.h>

#include "docx/tests/DocxTestSupport.h"
#include "testing/ChildProcess.h"
#include "testing/Growth.h"

#include <string>
#include <vector>

namespace nolvar::docx {
namespace {

using testing::writerFor;

// Cuts off the opening of the sheet, up to the end of the first style that closes with these two
// hidden-style elements, and returns what follows. It calls writeStyles afresh, so the sheet is
// written again with the writer's present flags.
std::string stylesBody(DocxWriter& writer) {
    const std::string xml = writer.writeStyles();
    const std::string fixed = "<w:semiHidden/><w:unhideWhenUsed/></w:style>";
    return xml.substr(xml.find(fixed) + fixed.size());
}

TEST(DocxStyles, StyleElements) {
    struct Case {
        const char* style;
        const char* expected;
    };
    // Normal is marked as the default and loses its basedOn. A character style drops its paragraph
    // properties, the name falls back to the id, and a link inside a style leaves no w:rStyle.
    // Table and numbering styles, the id TableNormal and an empty id write nothing.
    const Case cases[] = {
        {R"({"id":"Normal","name":"Normal","basedOn":"X","next":"Normal","char":{"size":11}})",
         "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
         "<w:next w:val=\"Normal\"/><w:qFormat/><w:rPr><w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/></w:rPr></w:style>"},
        {R"({"id":"Cita","type":"character","name":"Cita","para":{"align":"center"},"char":{"italic":true},"basedOn":"0"})",
         "<w:style w:type=\"character\" w:styleId=\"Cita\"><w:name w:val=\"Cita\"/><w:qFormat/>"
         "<w:rPr><w:i/><w:iCs/></w:rPr></w:style>"},
        {R"({"id":"T","basedOn":"Normal","para":{"align":"justify"},"char":{"link":"http://x","color":"auto"}})",
         "<w:style w:type=\"paragraph\" w:styleId=\"T\"><w:name w:val=\"T\"/><w:basedOn w:val=\"Normal\"/><w:qFormat/>"
         "<w:pPr><w:jc w:val=\"both\"/></w:pPr><w:rPr><w:color w:val=\"auto\"/></w:rPr></w:style>"},
        {R"({"id":"Tabla","type":"table"})", ""},
        {R"({"id":"TableNormal"})", ""},
        {R"({"id":""})", ""},
        {R"({"id":"NoList","type":"numbering"})", ""},
        // A list switched off is written where a parent could give one.
        {R"({"id":"Suelto","basedOn":"Normal","para":{"numbering":null}})",
         "<w:style w:type=\"paragraph\" w:styleId=\"Suelto\"><w:name w:val=\"Suelto\"/><w:basedOn w:val=\"Normal\"/>"
         "<w:qFormat/><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"0\"/></w:numPr></w:pPr></w:style>"},
        {R"({"id":"Raiz","para":{"numbering":null}})",
         "<w:style w:type=\"paragraph\" w:styleId=\"Raiz\"><w:name w:val=\"Raiz\"/><w:qFormat/></w:style>"},
    };
    for (const Case& c : cases) {
        auto writer = writerFor("{}");
        auto style = core::Json::parse(c.style);
        // A row that does not parse ends the test here, before value() is read below.
        ASSERT_TRUE(style.ok());
        // writeStyle is called directly, so the flag has to be set by hand. Without it the link in
        // style "T", whose colour is "auto", would be written as the Hyperlink character style
        // instead of the colour.
        writer->inStyles = true;
        EXPECT_EQ(writer->writeStyle(style.value()), c.expected) << c.style;
    }
}

TEST(DocxStyles, ALoopOfParentsIsWrittenOpen) {
    // Some readers follow a loop of w:basedOn until they fail: the first style, in order, whose
    // parents lead back to it is written without its own, and the rest of the chain stays.
    struct Case {
        const char* name;
        const char* styles;
        std::vector<std::string> parents; // "id>parent" of every w:basedOn written, in order
    };
    // In "three styles and a tail", T leads into the loop but nothing leads back to T, so T keeps
    // its parent and A, the first on the loop, loses its own. A repeated id is looked up by its
    // last definition: in the final row B leads to the second A and from there back to B, so B is
    // opened, while the first A, based on X, is left alone. When the repeated id is itself on a
    // loop, both of its definitions are opened. A parent that is not defined, such as Gone, is
    // still written.
    const Case cases[] = {
        {"two styles", R"([{"id":"A","basedOn":"B"},{"id":"B","basedOn":"A"}])", {"B>A"}},
        {"a style its own parent", R"([{"id":"A","basedOn":"A"},{"id":"B","basedOn":"A"}])", {"B>A"}},
        {"three styles and a tail", R"([{"id":"T","basedOn":"A"},{"id":"A","basedOn":"B"},{"id":"B","basedOn":"C"},
            {"id":"C","basedOn":"A"}])", {"T>A", "B>C", "C>A"}},
        {"no loop", R"([{"id":"Normal"},{"id":"A","basedOn":"Normal"},{"id":"B","basedOn":"A"},{"id":"C","basedOn":"Gone"}])",
         {"A>Normal", "B>A", "C>Gone"}},
        {"two loops", R"([{"id":"A","basedOn":"B"},{"id":"C","basedOn":"D"},{"id":"B","basedOn":"A"},{"id":"D","basedOn":"C"},
            {"id":"E","basedOn":"C"}])", {"B>A", "D>C", "E>C"}},
        {"a repeated id on a loop", R"([{"id":"A","basedOn":"B"},{"id":"B","basedOn":"A"},{"id":"A","basedOn":"C"},
            {"id":"C","basedOn":"A"}])", {"B>A", "C>A"}},
        {"a repeated id off the loop", R"([{"id":"A","basedOn":"X"},{"id":"B","basedOn":"A"},{"id":"A","basedOn":"B"}])",
         {"A>X", "A>B"}},
    };
    for (const Case& c : cases) {
        // Names the row in a failure below, since the lists of parents alone do not tell which one
        // it was.
        SCOPED_TRACE(c.name);
        auto writer = writerFor(std::string(R"({"styles":)") + c.styles + "}");
        const std::string xml = writer->writeStyles();
        std::vector<std::string> parents;
        const std::string idMark = "w:styleId=\"", parentMark = "<w:basedOn w:val=\"";
        // Goes from one w:styleId to the next. The fixed styles of the sheet are met too, but they
        // add nothing to the list.
        for (std::size_t at = xml.find(idMark); at != std::string::npos; at = xml.find(idMark, at + 1)) {
            const std::size_t idStart = at + idMark.size();
            const std::string id = xml.substr(idStart, xml.find('"', idStart) - idStart);
            const std::size_t end = xml.find("</w:style>", at);
            const std::size_t parent = xml.find(parentMark, at);
            // The search for a parent does not stop at the end of the style, so a match past the
            // closing tag belongs to a later style and means that this one was written open.
            if (parent == std::string::npos || parent > end || id == "Hyperlink") continue;
            const std::size_t parentStart = parent + parentMark.size();
            parents.push_back(id + ">" + xml.substr(parentStart, xml.find('"', parentStart) - parentStart));
        }
        EXPECT_EQ(parents, c.parents);
    }
}

// Each style's parents are not walked one by one: a chain of styles that closes into a loop,
// and one that does not, are written in a time that follows their count.
TEST(DocxStyles, LongChainsOfParentsAreWrittenInBoundedTime) {
    // Both shapes matter: following the parents from each style to the end would take a number of
    // steps that grows with the square of the count, whether the chain closes or not.
    for (const bool loop : {true, false}) {
        test::expectLinearGrowth(loop ? "a loop of styles" : "a chain of styles", [loop](std::size_t count) {
            std::string styles = R"({"styles":[)";
            for (std::size_t i = 0; i < count; ++i) {
                // Each style is based on the next one, and the last closes the loop or ends at
                // Normal. With four styles, S0 is based on S1, S1 on S2, S2 on S3, and S3 on S0 or
                // Normal.
                const std::string parent = i + 1 < count ? "S" + std::to_string(i + 1) : loop ? "S0" : "Normal";
                styles += (i ? "," : "") + std::string(R"({"id":"S)") + std::to_string(i) + R"(","basedOn":")" + parent + "\"}";
            }
            styles += "]}";
            const std::string xml = writerFor(styles)->writeStyles();
            // S0 is first in order, so in a loop it is the one written open, with w:qFormat
            // straight after its name; in a chain a w:basedOn stands between them.
            const bool firstOpen = xml.find(R"(w:styleId="S0"><w:name w:val="S0"/><w:qFormat/>)") != std::string::npos;
            // The last style must also appear as a parent, which shows that the far end kept its
            // link. In a loop this takes three styles or more: with two, S0 would be the one
            // naming S1, and S0 is opened.
            return firstOpen == loop &&
                   xml.find(R"(<w:basedOn w:val="S)" + std::to_string(count - 1) + "\"/>") != std::string::npos;
        }, test::underSanitizer() ? 2000 : 10000);
    }
}

// With Normal defined twice, the document defaults take the character and paragraph properties of
// the last one, here the italic and the 160 after, and nothing of the first one's bold.
TEST(DocxStyles, DocumentDefaultsFollowTheLastNormal) {
    auto writer = writerFor(R"({"styles":[{"id":"Normal","char":{"bold":true}},{"id":"Normal","char":{"italic":true},
                                "para":{"after":160}}]})");
    const std::string xml = writer->writeStyles();
    EXPECT_NE(xml.find("<w:docDefaults><w:rPrDefault><w:rPr><w:i/><w:iCs/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>"
                       "<w:spacing w:after=\"160\"/></w:pPr></w:pPrDefault></w:docDefaults>"),
              std::string::npos);
    EXPECT_NE(xml.find("<w:rPr><w:b/><w:bCs/></w:rPr>"), std::string::npos) << "both Normal styles are written";
    // writeStyles has to leave this flag off when it ends. Left on, links in runs written
    // afterwards would get neither the Hyperlink style nor the flag that adds it to the sheet.
    EXPECT_FALSE(writer->inStyles);

    auto bare = writerFor(R"({"styles":[{"id":"Normal"}]})");
    // A Normal without properties still yields both default elements, empty.
    EXPECT_NE(bare->writeStyles().find("<w:rPrDefault></w:rPrDefault><w:pPrDefault></w:pPrDefault>"), std::string::npos);
}

TEST(DocxStyles, HyperlinkStyleOnlyWhenUsedAndNotDefined) {
    // The text ends with the closing tag of the sheet, so comparing it with the tail of the output
    // also checks that the added style comes last.
    const std::string added = "<w:style w:type=\"character\" w:styleId=\"Hyperlink\"><w:name w:val=\"Hyperlink\"/>"
                              "<w:basedOn w:val=\"DefaultParagraphFont\"/><w:uiPriority w:val=\"99\"/><w:unhideWhenUsed/>"
                              "<w:rPr><w:color w:val=\"0563C1\"/><w:u w:val=\"single\"/></w:rPr></w:style></w:styles>";
    auto unused = writerFor("{}");
    EXPECT_EQ(unused->writeStyles().find("Hyperlink"), std::string::npos);

    auto used = writerFor(R"({"styles":[{"id":"Normal"}]})");
    // Set by hand in place of writing a linked run outside styles, which is what turns it on. The
    // sheet reads the flag as it is written, so linked runs have to be written before it for the
    // style to be added.
    used->hyperlinkStyleUsed = true;
    const std::string xml = used->writeStyles();
    EXPECT_EQ(xml.substr(xml.size() - added.size()), added);

    auto own = writerFor(R"({"styles":[{"id":"Normal"},{"id":"Hyperlink","type":"character"}]})");
    own->hyperlinkStyleUsed = true;
    const std::string ownXml = own->writeStyles();
    // The flag is on, yet the document's own Hyperlink takes precedence: the colour of the
    // built-in one must not appear, though the id does.
    EXPECT_EQ(ownXml.find("0563C1"), std::string::npos);
    EXPECT_NE(ownXml.find("w:styleId=\"Hyperlink\""), std::string::npos);
    EXPECT_EQ(stylesBody(*own).find("DefaultParagraphFont"), std::string::npos) << "the fixed style is written once";
}

TEST(DocxStyles, Theme) {
    auto defaults = writerFor(R"({"theme":null})");
    const std::string xml = defaults->writeTheme();
    const std::string fill = "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>";
    // Line widths are in EMU, 12700 to a point, so the three lines built below are 0.5, 1 and 1.5
    // points wide.
    auto line = [&](const char* w) {
        return std::string("<a:ln w=\"") + w + "\" cap=\"flat\" cmpd=\"sng\" algn=\"ctr\">" + fill +
               "<a:prstDash val=\"solid\"/><a:miter lim=\"800000\"/></a:ln>";
    };
    // The whole default theme is compared at once, so a change to a colour, a font or the order of
    // the elements shows up here.
    EXPECT_EQ(xml,
              std::string(xmlDeclaration) +
                  "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Office\">"
                  "<a:themeElements><a:clrScheme name=\"Office\">"
                  "<a:dk1><a:srgbClr val=\"000000\"/></a:dk1><a:lt1><a:srgbClr val=\"FFFFFF\"/></a:lt1>"
                  "<a:dk2><a:srgbClr val=\"0E2841\"/></a:dk2><a:lt2><a:srgbClr val=\"E8E8E8\"/></a:lt2>"
                  "<a:accent1><a:srgbClr val=\"2F5496\"/></a:accent1><a:accent2><a:srgbClr val=\"C55A11\"/></a:accent2>"
                  "<a:accent3><a:srgbClr val=\"548235\"/></a:accent3><a:accent4><a:srgbClr val=\"7030A0\"/></a:accent4>"
                  "<a:accent5><a:srgbClr val=\"C00000\"/></a:accent5><a:accent6><a:srgbClr val=\"1F4E79\"/></a:accent6>"
                  "<a:hlink><a:srgbClr val=\"0563C1\"/></a:hlink><a:folHlink><a:srgbClr val=\"954F72\"/></a:folHlink>"
                  "</a:clrScheme><a:fontScheme name=\"Office\"><a:majorFont><a:latin typeface=\"Aptos\"/><a:ea typeface=\"\"/>"
                  "<a:cs typeface=\"\"/></a:majorFont><a:minorFont><a:latin typeface=\"Aptos\"/><a:ea typeface=\"\"/>"
                  "<a:cs typeface=\"\"/></a:minorFont></a:fontScheme><a:fmtScheme name=\"Office\"><a:fillStyleLst>" +
                  fill + fill + fill + "</a:fillStyleLst><a:lnStyleLst>" + line("6350") + line("12700") + line("19050") +
                  "</a:lnStyleLst><a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle>"
                  "<a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst>"
                  "<a:bgFillStyleLst>" + fill + fill + fill +
                  "</a:bgFillStyleLst></a:fmtScheme></a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></a:theme>");

    // Values fall back one by one. A blank major font gives Aptos, and "red", which is not a
    // hexadecimal colour, gives the default second accent, while the valid accent beside it is
    // used in upper case. A font name that is not blank keeps its leading space.
    auto custom = writerFor(R"({"theme":{"name":"R&D","majorFont":"   ","minorFont":" Carlito",
                               "colors":{"accent1":"#1f4e79","accent2":"red"}}})");
    const std::string themed = custom->writeTheme();
    EXPECT_NE(themed.find("<a:accent1><a:srgbClr val=\"1F4E79\"/>"), std::string::npos);
    EXPECT_NE(themed.find("<a:accent2><a:srgbClr val=\"C55A11\"/>"), std::string::npos);
    EXPECT_NE(themed.find("<a:majorFont><a:latin typeface=\"Aptos\"/>"), std::string::npos);
    EXPECT_NE(themed.find("<a:minorFont><a:latin typeface=\" Carlito\"/>"), std::string::npos);
    // The name appears on the theme and on its colour, font and format schemes, and the ampersand
    // has to be escaped in all four.
    EXPECT_EQ(testing::countOf(themed, "name=\"R&amp;D\""), 4u);
}

} // namespace
} // namespace nolvar::docx
