/*
 * Checks which elements the body writer puts around paragraphs: lists that open, nest and close as
 * numbering changes, and blocks that must leave no output in the body. The list cases export a
 * whole document, cut out the main element and shrink each paragraph to its id, so that only
 * structure is compared. The last two tests drive HtmlWriter directly and look at its output
 * buffer and its stack of open lists.
 */
#include "io/HtmlWriter.h"

#include "HtmlPageCheck.h"
#include "io/HtmlExport.h"
#include "model/Build.h"

#include <gtest/gtest.h>

#include <regex>

namespace nolvar::io {
namespace {

using core::Json;

// The id doubles as the text, which gives each block distinct content for the page check to
// compare.
model::Block paragraph(std::string id) {
    model::Block block;
    block.id = id;
    block.runs.push_back(model::makeText(core::utf8ToUtf16(id), Json()));
    return block;
}

model::Block listParagraph(std::string id, std::string listId, int level) {
    model::Block block = paragraph(std::move(id));
    block.para = Json::object({{"numbering", Json::object({{"listId", std::move(listId)}, {"level", level}})}});
    return block;
}

// The body with every list item reduced to [id] and every other paragraph to (id), so the
// list elements around them stand out.
std::string skeleton(const model::Document& document) {
    const std::string page = exportHtml(document).value();
    // 20 is the length of the opening tag with its newline, so the body starts right after it.
    // Change both together.
    const auto start = page.find("<main class=\"page\">\n") + 20;
    std::string body = page.substr(start, page.find("</main>") - start);
    // Each pattern also takes the newline after the element. The newlines left in a skeleton
    // therefore come from closing list tags, tables and diagrams.
    body = std::regex_replace(body, std::regex("<li style=\"[^\"]*\"><p id=\"([^\"]*)\"[^>]*>.*?</p></li>\n"), "[$1]");
    // The back reference \1 makes a heading or paragraph end at its own closing tag.
    body = std::regex_replace(body, std::regex("<(p|h[1-6]) id=\"([^\"]*)\"[^>]*>.*?</\\1>\n"), "($2)");
    return body;
}

model::Document documentOf(std::vector<model::Block> blocks) {
    model::Document document = model::Document::createBlank("Doc.docx");
    document.blocks = std::move(blocks);
    // reindex() has to come after the assignment so that it works on the new blocks.
    document.reindex();
    return document;
}

TEST(HtmlBody, ListElementsOpenAndCloseAroundNumberedParagraphs) {
    model::Block table;
    table.kind = model::BlockKind::Table;
    table.t = "table";
    table.id = "t";
    model::Block smartArt;
    smartArt.kind = model::BlockKind::SmartArt;
    smartArt.t = "smartart";
    smartArt.id = "d";
    smartArt.extras = Json::object({{"items", Json(Json::Array{Json::object({{"text", "S"}})})}});
    model::Block unknown = paragraph("u");
    unknown.kind = model::BlockKind::Unknown;
    unknown.t = "toc";
    // The list id matches no list in the document, so no label is found for this paragraph
    // although it has numbering.
    model::Block unlabelled = listParagraph("x", "no-such-list", 0);
    // This paragraph has no numbering of its own; it gets it only through the style "Lista", which
    // is added further down.
    model::Block styled = paragraph("s");
    styled.style = "Lista";

    struct Case {
        const char* what;
        std::vector<model::Block> blocks;
        std::string skeleton;
    };
    // A paragraph at level n sits inside n + 1 list elements. Going from level 0 to 2 opens two
    // more lists, and returning to 0 closes those two while the outermost stays open, so "c"
    // continues the list of "a". A first paragraph at level 1 opens two at once. As the expected
    // tags show, "n2" is written as ol and "n1" as ul.
    const Case cases[] = {
        {"levels 0, 2, 0 of one list",
         {listParagraph("a", "n2", 0), listParagraph("b", "n2", 2), listParagraph("c", "n2", 0), paragraph("p")},
         "<ol>[a]<ol><ol>[b]</ol>\n</ol>\n[c]</ol>\n(p)"},
        {"the end of the body closes every list", {listParagraph("a", "n2", 1)}, "<ol><ol>[a]</ol>\n</ol>\n"},
        {"another list at the same level",
         {listParagraph("a", "n2", 0), listParagraph("b", "n1", 0)}, "<ol>[a]</ol>\n<ul>[b]</ul>\n"},
        {"another list deeper opens inside",
         {listParagraph("a", "n2", 0), listParagraph("b", "n1", 1), listParagraph("c", "n2", 0)},
         "<ol>[a]<ul>[b]</ul>\n[c]</ol>\n"},
        {"deeper list of another kind then its own level 0",
         {listParagraph("a", "n2", 1), listParagraph("b", "n1", 0)}, "<ol><ol>[a]</ol>\n</ol>\n<ul>[b]</ul>\n"},
        {"a label that cannot be found is a plain paragraph",
         {listParagraph("a", "n1", 0), unlabelled, listParagraph("b", "n1", 0)}, "<ul>[a]</ul>\n(x)<ul>[b]</ul>\n"},
        {"tables and diagrams close lists",
         {listParagraph("a", "n1", 0), table, listParagraph("b", "n1", 0), smartArt},
         "<ul>[a]</ul>\n<table id=\"t\" style=\"border-collapse:collapse;\">\n<colgroup></colgroup>\n</table>\n"
         "<ul>[b]</ul>\n<ul class=\"smartart\"><li>S</li></ul>\n"},
        {"unknown blocks keep lists open",
         {listParagraph("a", "n1", 0), unknown, listParagraph("b", "n1", 0)}, "<ul>[a][b]</ul>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const model::Document document = documentOf(c.blocks);
        EXPECT_EQ(skeleton(document), c.skeleton);
        // The skeleton throws the text away, so the parser check is what catches lost labels or
        // words.
        test::expectPageShowsDocument(exportHtml(document).value(), document);
    }

    // A paragraph style can carry the numbering too.
    model::Document viaStyle = documentOf({styled});
    // The style must exist before the export, since the numbering is looked up through the
    // paragraph's style name.
    viaStyle.styles.push_back(model::makeStyle(
        "Lista", "Lista", "paragraph", "Normal", "Normal", Json::emptyObject(),
        Json::object({{"numbering", Json::object({{"listId", "n2"}, {"level", 0}})}})));
    EXPECT_EQ(skeleton(viaStyle), "<ol>[s]</ol>\n");
    test::expectPageShowsDocument(exportHtml(viaStyle).value(), viaStyle);
}

// Paragraphs of a table cell, a header or a note stay in document.blocks but are not written where
// they stand. The writer must still step over them one at a time.
TEST(HtmlBody, BlocksOwnedElsewhereAreSkippedHere) {
    model::Block inCell = paragraph("c");
    inCell.cell = model::CellRef{"t9", 0, 0, {}};
    model::Block header = paragraph("h");
    header.hf = model::HeaderFooterRef{};
    model::Block note = paragraph("n");
    note.fn = model::NoteRef{"fn1", "footnote", 1, {}};
    const model::Document document = documentOf({paragraph("a"), inCell, header, note, paragraph("b")});

    HtmlWriter writer(document, {});
    std::vector<std::size_t> outputSizes;
    // The loop header has no increment: writeBlockAt takes the index by reference and moves it on.
    // Each entry of outputSizes is the buffer size after that block.
    for (std::size_t index = 0; index < document.blocks.size();) {
        const std::size_t before = index;
        writer.writeBlockAt(index);
        EXPECT_EQ(index, before + 1);
        outputSizes.push_back(writer.out.size());
    }
    // Equal sizes after blocks 1, 2 and 3 mean that the cell, header and note paragraphs added
    // nothing; block 4 is ordinary and must grow the buffer again.
    EXPECT_EQ(outputSizes[1], outputSizes[0]);
    EXPECT_EQ(outputSizes[2], outputSizes[0]);
    EXPECT_EQ(outputSizes[3], outputSizes[0]);
    EXPECT_GT(outputSizes[4], outputSizes[3]);
    EXPECT_EQ(std::regex_replace(writer.out, std::regex("<p id=\"([^\"]*)\"[^>]*>.*?</p>\n"), "($1)"), "(a)(b)");
}

TEST(HtmlBody, CloseListsKeepsTheOuterElements) {
    const model::Document document;
    HtmlWriter writer(document, {});
    // The outermost list comes first. The third member picks the closing tag: true gives ul and
    // false gives ol.
    writer.openLists = {{"n1", 0, true}, {"n2", 1, false}, {"n2", 2, false}};
    // The argument is the number of lists to keep, not to close. Keeping 1 of 3 closes the two
    // innermost, and asking for 5 when one is open changes nothing.
    writer.closeLists(1);
    EXPECT_EQ(writer.out, "</ol>\n</ol>\n");
    ASSERT_EQ(writer.openLists.size(), 1u);
    writer.closeLists(5);
    EXPECT_EQ(writer.openLists.size(), 1u);
    writer.closeLists(0);
    EXPECT_EQ(writer.out, "</ol>\n</ol>\n</ul>\n");
    EXPECT_TRUE(writer.openLists.empty());
}

} // namespace
} // namespace nolvar::io
