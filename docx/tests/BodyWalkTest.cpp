/*
 * Feeds small WordprocessingML bodies to the importer and checks the blocks, sections, bookmarks,
 * page colour and warnings that come out. Each test builds a ReadBody from markup and then reads
 * the results from its blocks, its importer and its warnings. Identifiers are handed out in
 * document order, so an expected "b3" depends on everything that took a number before it, tables
 * and break-only paragraphs included. Bookmark offsets count characters from the start of the
 * paragraph's text.
 */
#include "DocxFixture.h"

#include <gtest/gtest.h>

namespace nolvar::docx {
namespace {

using namespace test;

// The text goes in unescaped, so it must not contain characters that XML reserves.
std::string para(const std::string& text) { return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>"; }
// Closes a section without holding any text or other formatting.
const std::string kBreakOnly = "<w:p><w:pPr><w:sectPr/></w:pPr></w:p>";

std::vector<std::string> idsOf(const std::vector<Json>& values, const char* key) {
    std::vector<std::string> ids;
    for (const Json& value : values) ids.push_back(value[key].asString());
    return ids;
}

TEST(BodyWalk, SectionsFromParagraphBreaksAndTheBody) {
    {
        // A body with no content still has one section, that of its closing properties.
        ReadBody doc("<w:sectPr/>");
        EXPECT_TRUE(doc.blocks.empty());
        EXPECT_EQ(idsOf(doc.importer->sections, "id"), (std::vector<std::string>{"sec1"}));
        EXPECT_TRUE(doc.warnings().empty());
    }
    {
        // The break-only paragraph is no block but keeps its identifier.
        ReadBody doc(para("a") + kBreakOnly + para("b") +
                     "<w:p><w:pPr><w:jc w:val=\"center\"/><w:sectPr/></w:pPr></w:p>" + para("c") + "<w:sectPr/>");
        // The break-only paragraph used up "b2", hence the gap. The centred paragraph is empty
        // too, but its alignment makes it a block, "b4".
        EXPECT_EQ(idsOf(doc.blocks, "id"), (std::vector<std::string>{"b1", "b3", "b4", "b5"}));
        // A paragraph that carries a break belongs to the section it closes: "b4" is still in
        // "sec2", and only "c" after it falls in "sec3".
        EXPECT_EQ(idsOf(doc.blocks, "sec"), (std::vector<std::string>{"sec1", "sec2", "sec2", "sec3"}));
        EXPECT_EQ(idsOf(doc.importer->sections, "id"), (std::vector<std::string>{"sec1", "sec2", "sec3"}));
    }
}

TEST(BodyWalk, WrappersAreUnwrapped) {
    // Covers nested content controls, alternate content and custom XML. Only the Choice branch may
    // be read, so the word "fallback" must not turn up.
    ReadBody doc("<w:sdt><w:sdtPr><w:alias w:val=\"x\"/></w:sdtPr><w:sdtContent><w:sdt><w:sdtContent>" + para("deep") +
                 "</w:sdtContent></w:sdt></w:sdtContent></w:sdt>"
                 "<mc:AlternateContent><mc:Choice Requires=\"x\"><w:tbl><w:tr><w:tc>" + para("cell") +
                 "</w:tc></w:tr></w:tbl></mc:Choice><mc:Fallback>" + para("fallback") + "</mc:Fallback></mc:AlternateContent>"
                 "<w:customXml w:element=\"x\"><w:customXmlPr/>" + para("custom") + "</w:customXml><w:sectPr/>");
    std::vector<std::string> texts;
    // The block list is flat: a table is followed by the paragraphs of its cells. Tables are shown
    // by a fixed word, since the text is read from a paragraph's first run.
    for (const Json& block : doc.blocks)
        texts.push_back(block["t"].asString() == "table" ? "<table>" : block["runs"].at(0)["text"].asString());
    EXPECT_EQ(texts, (std::vector<std::string>{"deep", "<table>", "cell", "custom"}));
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(doc.warnings().empty()) << doc.warnings().front();
}

TEST(BodyWalk, UnknownBlocksWarnOncePerName) {
    // Repeated names give one warning each, in order of first appearance, while the bookmark and
    // proofing marks give none.
    ReadBody doc("<x:thing/><x:thing/><w:altChunk/><w:foo/><w:foo/><w:bookmarkStart/><w:proofErr/><w:sectPr/>");
    EXPECT_EQ(doc.warnings(), (std::vector<std::string>{"Elemento <x:thing> no soportado: ignorado",
                                                        "Contenido externo incrustado (altChunk) descartado",
                                                        "Bloque <w:foo> no soportado: ignorado"}));
}

TEST(BodyWalk, BookmarksBetweenBlocksMarkTheNextParagraph) {
    const std::string mark = "<w:bookmarkStart w:id=\"1\" w:name=\"sec-two\"/>";
    const std::string end = "<w:bookmarkEnd w:id=\"1\"/>";
    const std::string table = "<w:tbl><w:tr><w:tc>" + para("cell") + "</w:tc></w:tr></w:tbl>";
    struct Case { std::string body; std::string bookmarks; };
    // A mark before a paragraph gets offset 0 there. With no paragraph after it, it falls back to
    // the end of the last one, so "abc" gives 3, and a body without paragraphs gives no bookmark
    // at all.
    const std::vector<Case> cases = {
        {para("a") + mark + para("b") + end, R"([{"name":"sec-two","blockId":"b2","offset":0}])"},
        // The table takes "b1"; its cell's paragraph is the first one after the mark.
        {mark + table + end + para("after"), R"([{"name":"sec-two","blockId":"b2","offset":0}])"},
        {"<w:sdt><w:sdtContent>" + mark + "</w:sdtContent></w:sdt>" + para("a"),
         R"([{"name":"sec-two","blockId":"b1","offset":0}])"},
        {mark + "<w:bookmarkStart w:name=\"_Toc1\"/>" + para("a"), R"([{"name":"sec-two","blockId":"b1","offset":0}])"},
        // After the last paragraph: the end of its text, also past a table's last cell.
        {para("a") + mark, R"([{"name":"sec-two","blockId":"b1","offset":1}])"},
        {para("abc") + mark + end, R"([{"name":"sec-two","blockId":"b1","offset":3}])"},
        {para("a") + table + mark, R"([{"name":"sec-two","blockId":"b3","offset":4}])"},
        {mark, "[]"},
    };
    for (const Case& c : cases) {
        ReadBody doc(c.body + "<w:sectPr/>");
        EXPECT_EQ(doc.importer->bookmarks.dump(), c.bookmarks) << c.body;
        EXPECT_TRUE(doc.warnings().empty()) << c.body;
    }
    // "_Toc" names stay out of the bookmark list, as a case above shows, but their block is still
    // recorded here.
    ReadBody toc("<w:bookmarkStart w:name=\"_Toc1\"/>" + para("a") + "<w:sectPr/>");
    EXPECT_EQ(toc.importer->bookmarkBlocks.at("_Toc1"), "b1");
}

TEST(BodyWalk, BookmarksAfterACellsLastParagraphMarkItsEnd) {
    // "text@offset" of the paragraph each bookmark marks.
    const auto places = [](const ReadBody& doc) {
        // A bookmark whose block is not found adds no entry, so the comparison with the single
        // expected place fails.
        std::vector<std::string> out;
        for (const Json& bookmark : doc.importer->bookmarks.arrayRef())
            for (const Json& block : doc.blocks)
                if (block["id"] == bookmark["blockId"])
                    out.push_back((block["runs"].arrayRef().empty() ? "" : block["runs"].at(0)["text"].asString()) +
                                  "@" + std::to_string(bookmark["offset"].asInt()));
        return out;
    };
    const std::string mark = "<w:bookmarkStart w:id=\"1\" w:name=\"m\"/><w:bookmarkEnd w:id=\"1\"/>";
    const auto table = [](const std::string& cells) { return "<w:tbl><w:tr>" + cells + "</w:tr></w:tbl>"; };
    const auto cell = [](const std::string& content) { return "<w:tc>" + content + "</w:tc>"; };
    struct Case { std::string body; std::string place; };
    // In the first case "one@3" rather than "two@0" is the point: a mark after a cell's last
    // paragraph must not slip into the next cell.
    const std::vector<Case> cases = {
        {table(cell(para("one") + mark) + cell(para("two"))), "one@3"},
        {table(cell(para("a") + para("bcd") + mark)) + para("after"), "bcd@3"},
        {table(cell(mark + para("one")) + cell(para("two"))), "one@0"},
        {table(cell(para("one")) + cell(mark + para("two"))), "two@0"},
        // A nested table is flattened into its cell; its own cells still end where they end.
        {table(cell(table(cell(para("in") + mark) + cell(para("next"))) + para("out"))), "in@2"},
        {table(cell(para("in") + table(cell(para("nest"))) + mark)) + para("after"), "nest@4"},
    };
    for (const Case& c : cases) {
        ReadBody doc(c.body + "<w:sectPr/>");
        EXPECT_EQ(places(doc), (std::vector<std::string>{c.place})) << c.body;
        // No mark may be left waiting for a paragraph once the body has been read.
        EXPECT_TRUE(doc.importer->bookmarksBeforeParagraph.empty()) << c.body;
    }
}

TEST(BodyWalk, PageColorFromBackground) {
    struct Case { const char* color; std::optional<std::string> page; };
    // Six hex digits come back in capitals with a hash sign; "auto" and a colour name give no page
    // colour.
    for (const Case& c : std::vector<Case>{{"ff0000", "#FF0000"}, {"auto", std::nullopt}, {"red", std::nullopt}}) {
        ReadBody doc("<w:sectPr/>", {}, std::string("<w:background w:color=\"") + c.color + "\"/>");
        EXPECT_EQ(doc.importer->pageColor, c.page) << c.color;
    }
}

TEST(BodyWalk, BlockLimitStopsParagraphsAndBreakOnlyParagraphs) {
    std::string many;
    // Five paragraphs over the limit, which must still give a single warning.
    for (int i = 0; i < 100005; ++i) many += "<w:p/>";
    ReadBody doc(many + "<w:sectPr/>");
    EXPECT_EQ(doc.blocks.size(), 100000u);
    EXPECT_EQ(std::count(doc.warnings().begin(), doc.warnings().end(), "Documento truncado: supera 100000 p\u00E1rrafos"), 1);

    std::string breaks;
    // Break-only paragraphs make no blocks but count towards the limit, so "after" is never
    // reached and the block list stays empty.
    for (int i = 0; i < 100003; ++i) breaks += kBreakOnly;
    ReadBody broken(breaks + para("after"));
    EXPECT_TRUE(broken.blocks.empty());
    EXPECT_EQ(broken.importer->sections.size(), 100001u); // 100000 breaks and the final section
}

} // namespace
} // namespace nolvar::docx
