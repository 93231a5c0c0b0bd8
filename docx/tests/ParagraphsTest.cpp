/*
 * Feeds small WordprocessingML bodies to the importer and checks what becomes of paragraph
 * properties, bookmarks and comment ranges. Each test builds a ReadBody from a fragment and reads
 * the result in two places: the blocks, which form the document, and the importer the fixture
 * holds, which keeps block lengths, bookmarks and comment anchors. Many expectations compare
 * dumped JSON text, so the order of members counts as well as their values.
 */
#include "DocxFixture.h"

#include <gtest/gtest.h>

namespace nolvar::docx {
namespace {

using namespace test;

// A comments part, without which no block length is kept.
const Parts kOneComment = {{"word/comments.xml",
                            R"(<w:comments xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
                            R"(<w:comment w:id="7" w:author="A"><w:p><w:r><w:t>ojo</w:t></w:r></w:p></w:comment></w:comments>)"}};

// The run is there so that the block has content besides its properties. When no property is kept
// the block has no para member, and looking it up gives a null Json that dumps as "null", the text
// some rows of the table expect.
Json paraOf(const std::string& pPr) {
    ReadBody doc("<w:p><w:pPr>" + pPr + "</w:pPr><w:r><w:t>x</w:t></w:r></w:p><w:sectPr/>");
    return doc.blocks.at(0)["para"];
}

TEST(Paragraphs, EmptyParagraphHasNoPara) {
    ReadBody doc("<w:p/><w:sectPr/>", kOneComment);
    EXPECT_EQ(doc.blocks.at(0).dump(), R"({"t":"p","id":"b1","sec":"sec1","style":"Normal","runs":[]})");
    // The empty paragraph still needs an entry of 0, since at() throws on a missing id.
    EXPECT_EQ(doc.importer->blockLengths.at("b1"), 0);
}

// Numbers out of range are moved to a bound, not dropped: a line of 0 becomes 1, before of -20
// becomes 0, a border size of 200 becomes 96 and a border space of 40 becomes 31. Fractions are
// cut, so 12.7 gives 12. A negative line loses its sign, and -2147483648 gives 2147483647 because
// its positive counterpart does not fit in 32 bits.
TEST(Paragraphs, PropertiesTable) {
    // An indent can be given twice over. A readable hanging wins over firstLine and is stored
    // negative, so 360 against 720 gives -360; with hanging "zz" the 720 is used. In the same way
    // left wins over start.
    struct Case { std::string pPr; std::string para; };
    // Repeats differ by element: a second jc or outlineLvl with an odd value leaves the first in
    // force, while a later bottom border replaces an earlier "nil". A tab without a readable
    // position is dropped, and a lineRule without a line leaves nothing behind.
    for (const Case& c : std::vector<Case>{
             {R"(<w:spacing w:line="0" w:before="-20" w:after="12.7"/>)", R"({"before":0,"after":12,"line":1})"},
             {R"(<w:spacing w:line="-240" w:lineRule="auto"/>)", R"({"line":240})"},
             {R"(<w:spacing w:line="-2147483648" w:lineRule="exact"/>)", R"({"line":2147483647,"lineRule":"exact"})"},
             {R"(<w:spacing w:lineRule="atLeast" w:before="1e3"/>)", R"({"before":1000})"},
             {R"(<w:ind w:hanging="360" w:firstLine="720"/>)", R"({"first":-360})"},
             {R"(<w:ind w:start="100" w:end="50" w:firstLine="x"/>)", R"({"left":100,"right":50})"},
             {R"(<w:ind w:left="10" w:start="100" w:hanging="zz" w:firstLine="720"/>)", R"({"left":10,"first":720})"},
             {R"(<w:jc w:val="both"/><w:jc w:val="Center"/>)", R"({"align":"justify"})"},
             {R"(<w:keepNext w:val="0"/><w:keepLines/><w:pageBreakBefore w:val="off"/><w:widowControl/><w:contextualSpacing w:val="1"/>)",
              R"({"keepNext":false,"keepLines":true,"pageBreakBefore":false,"widowControl":true,"contextualSpacing":true})"},
             {R"(<w:outlineLvl w:val="2"/><w:outlineLvl w:val="x"/>)", R"({"outlineLvl":2})"},
             {R"(<w:tabs><w:tab w:val="Center" w:pos="720" w:leader="dot"/><w:tab w:val="end" w:pos="x"/><w:tab w:val="bar" w:pos="9" w:leader="heavy"/></w:tabs>)",
              R"({"tabs":[{"pos":720,"type":"center","leader":"dot"},{"pos":9,"type":"bar"}]})"},
             {R"(<w:tabs><w:tab w:val="left"/></w:tabs>)", "null"},
             {R"(<w:pBdr><w:top w:val="single" w:sz="200"/><w:between w:val="single"/><w:left w:sz="-3" w:space="40" w:color="00ff00"/><w:bar/></w:pBdr>)",
              R"({"borders":{"top":{"style":"single","sz":96,"space":0,"color":"auto"},"left":{"style":"single","sz":0,"space":31,"color":"#00FF00"}}})"},
             {R"(<w:pBdr><w:bottom w:val="nil"/><w:top w:val="double"/><w:bottom w:val="dotted"/></w:pBdr>)",
              R"({"borders":{"bottom":{"style":"dotted","sz":4,"space":0,"color":"auto"},"top":{"style":"double","sz":4,"space":0,"color":"auto"}}})"},
             {R"(<w:shd w:val="clear" w:fill="auto"/>)", "null"},
             {R"(<w:shd w:fill="d9e2f3"/>)", R"({"shading":"#D9E2F3"})"},
             {R"(<w:rPr><w:b/></w:rPr><w:cnfStyle/><w:sectPr/><x:ext/>)", "null"},
         })
        EXPECT_EQ(paraOf(c.pPr).dump(), c.para) << c.pPr;
}

// The sectPr inside the first paragraph closes section one, which puts the second paragraph in
// sec2. Neither it nor the unknown element may leave a para member on the block.
TEST(Paragraphs, StyleSectionBreakAndUnknownPropertiesWarnOnce) {
    ReadBody doc("<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/><w:frob/><w:sectPr/></w:pPr><w:r><w:t>x</w:t></w:r></w:p>"
                 "<w:p><w:pPr><w:pStyle w:val=\"Title\"/><w:pStyle/><w:frob/></w:pPr></w:p><w:sectPr/>");
    EXPECT_EQ(doc.blocks.at(0)["style"], Json("Heading1"));
    EXPECT_EQ(doc.blocks.at(0).find("para"), nullptr);
    EXPECT_EQ(doc.blocks.at(1)["style"], Json("Normal"));
    EXPECT_EQ(doc.blocks.at(1)["sec"], Json("sec2"));
    // Both paragraphs carry w:frob, yet the warning is expected once for the whole document.
    EXPECT_EQ(std::count(doc.warnings().begin(), doc.warnings().end(),
                         "Propiedad de p\u00E1rrafo <w:frob> no soportada: ignorada"), 1);
}

// Offsets count UTF-16 units, not bytes or characters: the accented letter is 1 and the emoji a
// surrogate pair of 2, so the marks after the first run stand at 3. The tab adds 1, which ends
// comment 7 at 4 and makes the block 4 long.
TEST(Paragraphs, BookmarksAndCommentAnchorsAtUtf16Offsets) {
    ReadBody doc(
        "<w:p><w:r><w:t>\xC3\xA9\xF0\x9F\x98\x80</w:t></w:r><w:bookmarkStart w:id=\"1\" w:name=\"mark\"/>"
        "<w:bookmarkStart w:name=\"_Toc5\"/><w:bookmarkStart w:name=\"\"/><w:commentRangeStart w:id=\"7\"/>"
        "<w:r><w:tab/></w:r><w:commentRangeEnd w:id=\"7\"/><w:commentRangeStart w:id=\"8\"/>"
        "<w:hyperlink w:anchor=\"x\"><w:bookmarkStart w:name=\"inside\"/></w:hyperlink></w:p>"
        "<w:p><w:bookmarkStart w:name=\"mark\"/><w:commentRangeEnd w:id=\"8\"/><w:commentRangeEnd w:id=\"99\"/></w:p><w:sectPr/>",
        kOneComment);
    // The list takes each occurrence of "mark" but neither the _Toc5 bookmark nor the one with an
    // empty name.
    EXPECT_EQ(doc.importer->bookmarks.dump(),
              R"([{"name":"mark","blockId":"b1","offset":3},{"name":"mark","blockId":"b2","offset":0}])");
    // For a repeated name the map keeps the first block, here b1 and not b2.
    EXPECT_EQ(doc.importer->bookmarkBlocks.at("mark"), "b1");
    EXPECT_EQ(doc.importer->bookmarkBlocks.at("_Toc5"), "b1");
    EXPECT_FALSE(doc.importer->bookmarkBlocks.contains("inside"));
    const CommentAnchor& seven = doc.importer->commentAnchors.at("7");
    EXPECT_EQ(seven.blockId, std::optional<std::string>("b1"));
    EXPECT_EQ(seven.start, 3);
    EXPECT_EQ(seven.end, std::optional<std::int32_t>(4));
    // Comment 8 opens in b1 and closes in b2, so its end cannot be an offset within b1 and is held
    // as -1. It gets an anchor although the comments part defines only comment 7.
    EXPECT_EQ(doc.importer->commentAnchors.at("8").end, std::optional<std::int32_t>(-1));
    // A range end without a start creates no anchor.
    EXPECT_FALSE(doc.importer->commentAnchors.contains("99"));
    EXPECT_EQ(doc.importer->blockLengths.at("b1"), 4);
}

} // namespace
} // namespace nolvar::docx
