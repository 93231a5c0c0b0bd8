// Bookmarks, comment ranges, cross-reference bookmarks and hyperlinks in the body's paragraphs.
#include <gtest/gtest.h>

#include "docx/tests/DocxTestSupport.h"

namespace nolvar::docx {
namespace {

using testing::between;
using testing::checkPackage;
using testing::countOf;
using testing::entryText;
using testing::packageFor;

// The body of the exported document up to its final section properties.
std::string bodyOf(const Bytes& package) {
    const std::string xml = entryText(package, "word/document.xml");
    const auto start = xml.find("<w:body>") + 8;
    return xml.substr(start, xml.rfind("<w:sectPr>") - start);
}

std::string bm(int id, const std::string& name) {
    return "<w:bookmarkStart w:id=\"" + std::to_string(id) + "\" w:name=\"" + name + "\"/><w:bookmarkEnd w:id=\"" +
           std::to_string(id) + "\"/>";
}
std::string cs(int id) { return "<w:commentRangeStart w:id=\"" + std::to_string(id) + "\"/>"; }
std::string ce(int id) {
    return "<w:commentRangeEnd w:id=\"" + std::to_string(id) + "\"/><w:r><w:commentReference w:id=\"" + std::to_string(id) +
           "\"/></w:r>";
}
std::string r(const std::string& text) { return "<w:r><w:t>" + text + "</w:t></w:r>"; }
std::string rb(const std::string& text) { return "<w:r><w:rPr><w:b/><w:bCs/></w:rPr><w:t>" + text + "</w:t></w:r>"; }

std::string documentWith(const std::string& body, const std::string& bookmarks, const std::string& comments = "[]") {
    return R"({"body":)" + body + R"(,"bookmarks":)" + bookmarks + R"(,"comments":)" + comments + "}";
}

TEST(DocxAnchors, MarksBetweenAndInsideRuns) {
    const std::string helloWorld =
        R"([{"t":"p","id":"p1","style":"","runs":[{"t":"text","text":"Hello","char":{"bold":true}},{"t":"text","text":"World"}]}])";
    const std::string tabbed =
        R"([{"t":"p","id":"p1","style":"","runs":[{"t":"text","text":"ab"},{"t":"tab"},{"t":"text","text":"cd"}]}])";
    const std::string emoji = R"([{"t":"p","id":"p1","style":"","runs":[{"t":"text","text":"a\ud83d\ude00b"}]}])";
    struct Case {
        const char* label;
        std::string body;
        std::string bookmarks;
        std::string comments;
        std::string expected;
    };
    const Case cases[] = {
        {"between two runs", helloWorld, R"([{"name":"m","blockId":"p1","offset":5}])", "[]",
         "<w:p>" + rb("Hello") + bm(0, "m") + r("World") + "</w:p>"},
        {"cutting a run", helloWorld, R"([{"name":"m","blockId":"p1","offset":3}])", "[]",
         "<w:p>" + rb("Hel") + bm(0, "m") + rb("lo") + r("World") + "</w:p>"},
        {"at the start, past the end, negative", helloWorld,
         R"([{"name":"end","blockId":"p1","offset":99},{"name":"neg","blockId":"p1","offset":-4},{"name":"zero","blockId":"p1","offset":0}])",
         "[]", "<w:p>" + bm(1, "neg") + bm(2, "zero") + rb("Hello") + r("World") + bm(0, "end") + "</w:p>"},
        {"nameless and blockless bookmarks", helloWorld,
         R"([{"name":"","blockId":"p1","offset":1},{"name":"x","offset":1},{"name":"y","blockId":"p1","offset":10}])", "[]",
         "<w:p>" + rb("Hello") + r("World") + bm(0, "y") + "</w:p>"},
        {"a tab counts one", tabbed, R"([{"name":"m","blockId":"p1","offset":3}])", "[]",
         "<w:p>" + r("ab") + "<w:r><w:tab/></w:r>" + bm(0, "m") + r("cd") + "</w:p>"},
        {"comment end, bookmark, comment start at one offset", helloWorld, R"([{"name":"m","blockId":"p1","offset":4}])",
         R"([{"blockId":"p1","start":0,"end":4},{"blockId":"p1","start":4,"end":7}])",
         "<w:p>" + cs(0) + rb("Hell") + ce(0) + bm(0, "m") + cs(1) + rb("o") + r("Wo") + ce(1) + r("rld") + "</w:p>"},
        {"reversed and empty ranges", helloWorld, "[]",
         R"([{"blockId":"p1","start":4,"end":2},{"blockId":"p1","start":7,"end":7}])",
         "<w:p>" + rb("He") + cs(0) + rb("ll") + ce(0) + rb("o") + r("Wo") + cs(1) + ce(1) + r("rld") + "</w:p>"},
        {"a mark inside a surrogate pair goes after it", emoji, R"([{"name":"m","blockId":"p1","offset":2},{"name":"n","blockId":"p1","offset":3}])",
         "[]", "<w:p>" + r("a\xF0\x9F\x98\x80") + bm(0, "m") + bm(1, "n") + r("b") + "</w:p>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Bytes package = packageFor(documentWith(c.body, c.bookmarks, c.comments));
        EXPECT_EQ(bodyOf(package), c.expected);
        EXPECT_EQ(checkPackage(package), "");
    }
}

TEST(DocxAnchors, ReplyIdsFollowTheComments) {
    const Bytes package = packageFor(documentWith(
        R"([{"t":"p","id":"p1","style":"","runs":[{"t":"text","text":"abcdef"}]}])", "[]",
        R"([{"blockId":"p1","start":0,"end":1,"text":"uno"},
            {"blockId":"p1","start":2,"end":3,"replies":[{"text":"r1"},7,{"text":"r2"}]},
            {"blockId":"p1","start":4,"end":5,"replies":[{"text":"r3"}]}])"));
    EXPECT_EQ(bodyOf(package), "<w:p>" + cs(0) + r("a") + ce(0) + r("b") + cs(1) + cs(3) + cs(4) + r("c") + ce(1) + ce(3) +
                                   ce(4) + r("d") + cs(2) + cs(5) + r("e") + ce(2) + ce(5) + r("f") + "</w:p>");
    const std::string comments = entryText(package, "word/comments.xml");
    std::vector<std::string> ids;
    for (auto at = comments.find("<w:comment w:id=\""); at != std::string::npos; at = comments.find("<w:comment w:id=\"", at + 1))
        ids.push_back(comments.substr(at + 17, comments.find('"', at + 17) - at - 17));
    EXPECT_EQ(ids, (std::vector<std::string>{"0", "1", "3", "4", "2", "5"}));
    EXPECT_EQ(checkPackage(package), "");

    // A comment without a block keeps its index, and its replies take no ids.
    const Bytes unplaced = packageFor(documentWith(
        R"([{"t":"p","id":"p1","style":"","runs":[{"t":"text","text":"ab"}]}])", "[]",
        R"([{"start":0,"end":1,"replies":[{"text":"lost"}]},{"blockId":"p1","start":0,"end":1,"replies":[{"text":"kept"}]}])"));
    EXPECT_EQ(bodyOf(unplaced), "<w:p>" + cs(1) + cs(2) + r("a") + ce(1) + ce(2) + r("b") + "</w:p>");
    EXPECT_EQ(entryText(unplaced, "word/comments.xml").find("lost"), std::string::npos);
}

TEST(DocxAnchors, AnchorsAreWrittenOnceAndOnlyInTheBody) {
    // Two blocks share the id "p1": the marks go into the first only, so no w:id repeats.
    const Bytes package = packageFor(R"({"body":[
        {"t":"p","id":"p1","style":"","runs":[{"t":"text","text":"uno"}]},
        {"t":"p","id":"p1","style":"","runs":[{"t":"text","text":"dos"}]},
        {"t":"p","id":"h","style":"","hf":{"kind":"header"},"runs":[{"t":"text","text":"cabecera"}]},
        {"t":"table","id":"t","cols":[2000],"rows":[{"cells":[{}]}]},
        {"t":"p","id":"c","style":"","cell":{"tableId":"t","row":0,"col":0},"runs":[{"t":"text","text":"celda"}]}],
      "bookmarks":[{"name":"m","blockId":"p1","offset":1},{"name":"hm","blockId":"h","offset":0},
                   {"name":"cm","blockId":"c","offset":0}],
      "comments":[{"blockId":"p1","start":0,"end":2,"text":"c0"},{"blockId":"h","start":0,"end":1,"text":"c1"}]})");
    const std::string body = bodyOf(package);
    EXPECT_EQ(between(body, "<w:p>", "</w:p>"), "<w:p>" + cs(0) + r("u") + bm(0, "m") + r("n") + ce(0) + r("o") + "</w:p>");
    EXPECT_EQ(countOf(body, "w:bookmarkStart"), 2u);
    EXPECT_EQ(countOf(body, "commentRangeStart"), 1u);
    EXPECT_NE(body.find(bm(2, "cm") + r("celda")), std::string::npos) << "a mark in a table cell of the body is written";
    EXPECT_EQ(entryText(package, "word/header1.xml").find("bookmark"), std::string::npos);
    const std::string comments = entryText(package, "word/comments.xml");
    EXPECT_EQ(countOf(comments, "<w:comment "), 1u) << "the header's comment is not placed";
    EXPECT_EQ(checkPackage(package), "");
}

TEST(DocxAnchors, CrossReferenceBookmarks) {
    const std::string forty(40, 'x');
    struct Case {
        const char* label;
        std::string runs;      // of a paragraph "src"; the targets follow it
        std::string bookmarks; // existing bookmarks
        std::vector<std::string> expected;
    };
    const std::string targets = R"(,{"t":"p","id":"p12","style":"","runs":[{"t":"text","text":"T"}]},
        {"t":"p","id":"a-b","style":"","runs":[]},{"t":"p","id":"ab","style":"","runs":[]},
        {"t":"p","id":"x","style":"","runs":[]},{"t":"p","id":")" + forty + R"(","style":"","runs":[]},
        {"t":"p","id":"ñ1","style":"","runs":[]},{"t":"p","id":"n","style":"","fn":{"id":"n"},"runs":[]})";
    const Case cases[] = {
        {"a link to a block and a second one",
         R"([{"t":"text","text":"a","char":{"link":"#p12"}},{"t":"tab"},{"t":"text","text":"b","char":{"link":" #p12 "}}])", "[]",
         {"<w:hyperlink w:anchor=\"_Refp12\">", bm(0, "_Refp12") + r("T"), "<w:hyperlink w:anchor=\"_Refp12\"><w:r><w:rPr><w:rStyle w:val=\"Hyperlink\"/></w:rPr><w:t>b</w:t>"}},
        {"two ids with one base, in the order met",
         R"([{"t":"text","text":"a","char":{"link":"#ab"}},{"t":"tab"},{"t":"text","text":"b","char":{"link":"#a-b"}}])", "[]",
         {"w:anchor=\"_Refab\"", "w:anchor=\"_Refab_2\"", "<w:p>" + bm(0, "_Refab_2") + "</w:p><w:p>" + bm(1, "_Refab") + "</w:p>"}},
        {"an existing name is skipped",
         R"([{"t":"text","text":"a","char":{"link":"#ab"}}])", R"([{"name":"_Refab","blockId":"x","offset":0}])",
         {"w:anchor=\"_Refab_2\"", bm(1, "_Refab_2"), bm(0, "_Refab")}},
        {"a long id is cut", R"([{"t":"text","text":"a","char":{"link":"#)" + forty + R"("}}])", "[]",
         {"w:anchor=\"_Ref" + forty.substr(0, 30) + "\""}},
        {"non-ASCII bytes are dropped", R"([{"t":"text","text":"a","char":{"link":"#ñ1"}}])", "[]", {"w:anchor=\"_Ref1\""}},
        {"a link to a bookmark name", R"([{"t":"text","text":"a","char":{"link":"#x"}}])",
         R"([{"name":"x","blockId":"ab","offset":0}])", {"<w:hyperlink w:anchor=\"x\">"}},
        {"a link to no block", R"([{"t":"text","text":"a","char":{"link":"#nope"}}])", "[]",
         {"<w:hyperlink w:anchor=\"nope\">"}},
        {"page references", R"([{"t":"field","code":" pageref p12 \\h","result":"3"},{"t":"field","code":"REF p12","result":"x"}])",
         "[]", {"w:instr=\"pageref _Refp12 \\h\"", "w:instr=\"REF p12\"", bm(0, "_Refp12") + r("T")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Bytes package = packageFor(R"({"body":[{"t":"p","id":"src","style":"","runs":)" + c.runs + "}" + targets +
                                         R"(],"bookmarks":)" + c.bookmarks + "}");
        const std::string body = bodyOf(package);
        for (const std::string& piece : c.expected) EXPECT_NE(body.find(piece), std::string::npos) << piece << "\n" << body;
        EXPECT_EQ(checkPackage(package), "");
    }
    // A link or page reference aimed at a note's block (which can carry no bookmark) keeps its
    // text without the link; a bookmark named like that block is still a target.
    const Bytes toNote = packageFor(R"({"body":[{"t":"p","id":"src","style":"","runs":[
        {"t":"text","text":"b","char":{"link":"#n"}},{"t":"field","code":"PAGEREF n \\h","result":"7"}]})" + targets + "]}");
    EXPECT_EQ(bodyOf(toNote).substr(0, bodyOf(toNote).find("</w:p>")),
              "<w:p><w:r><w:rPr><w:rStyle w:val=\"Hyperlink\"/></w:rPr><w:t>b</w:t></w:r><w:r><w:t xml:space=\"preserve\">7</w:t></w:r>");
    EXPECT_EQ(checkPackage(toNote), "");
    const Bytes named = packageFor(R"({"body":[{"t":"p","id":"src","style":"","runs":[
        {"t":"text","text":"b","char":{"link":"#n"}}]})" + targets + R"(],"bookmarks":[{"name":"n","blockId":"x","offset":0}]})");
    EXPECT_NE(bodyOf(named).find("<w:hyperlink w:anchor=\"n\">"), std::string::npos);

    // "#" alone writes its runs without a hyperlink and makes no bookmark.
    const Bytes bare = packageFor(R"({"body":[{"t":"p","id":"src","style":"","runs":[{"t":"text","text":"a","char":{"link":"#"}}]}]})");
    EXPECT_EQ(bodyOf(bare), "<w:p><w:r><w:rPr><w:rStyle w:val=\"Hyperlink\"/></w:rPr><w:t>a</w:t></w:r></w:p>");
}

// A bookmark with an end spans the text up to it (a REF field shows that text); without one,
// or with an end an edit left at or before its start, it is a point.
TEST(DocxAnchors, BookmarkSpans) {
    const auto start = [](int id, const char* name) {
        return "<w:bookmarkStart w:id=\"" + std::to_string(id) + "\" w:name=\"" + name + "\"/>";
    };
    const auto end = [](int id) { return "<w:bookmarkEnd w:id=\"" + std::to_string(id) + "\"/>"; };
    struct Case {
        const char* bookmarks;
        std::string paragraph;
    };
    const Case cases[] = {
        {R"([{"name":"_Ref1","blockId":"p","offset":0,"end":5}])", start(0, "_Ref1") + r("Hello") + end(0) + r("World")},
        {R"([{"name":"s","blockId":"p","offset":3,"end":7}])", r("Hel") + start(0, "s") + r("lo") + r("Wo") + end(0) + r("rld")},
        {R"([{"name":"s","blockId":"p","offset":3,"end":99}])", r("Hel") + start(0, "s") + r("lo") + r("World") + end(0)},
        {R"([{"name":"s","blockId":"p","offset":3,"end":3}])", r("Hel") + bm(0, "s") + r("lo") + r("World")},
        {R"([{"name":"s","blockId":"p","offset":3,"end":1}])", r("Hel") + bm(0, "s") + r("lo") + r("World")},
        {R"([{"name":"s","blockId":"p","offset":3,"end":"x"}])", r("Hel") + bm(0, "s") + r("lo") + r("World")},
        {R"([{"name":"a","blockId":"p","offset":0,"end":5},{"name":"b","blockId":"p","offset":5}])",
         start(0, "a") + r("Hello") + end(0) + bm(1, "b") + r("World")},
    };
    for (const Case& c : cases) {
        const Bytes package = packageFor(documentWith(
            R"([{"t":"p","id":"p","style":"","runs":[{"t":"text","text":"Hello"},{"t":"text","text":"World"}]}])", c.bookmarks));
        EXPECT_EQ(bodyOf(package), "<w:p>" + c.paragraph + "</w:p>") << c.bookmarks;
        EXPECT_EQ(checkPackage(package), "") << c.bookmarks;
    }
}

// Links and page references in headers, footers and notes that aim at a body block name the
// bookmark the export gives that block, which the body holds.
TEST(DocxAnchors, HeaderFooterAndNoteTargetsInTheBodyHaveBookmarks) {
    const Bytes package = packageFor(R"({"body":[
        {"t":"p","id":"h1","style":"Heading1","runs":[{"t":"text","text":"Resultados"}]},
        {"t":"p","id":"p2","style":"","runs":[{"t":"text","text":"Texto"},{"t":"field","code":"NOTEREF n1","result":"1"}]},
        {"t":"p","id":"hd","style":"","hf":{"kind":"header"},"runs":[
            {"t":"text","text":"Ir a","char":{"link":"#h1"}},{"t":"field","code":"PAGEREF h1 \\h","result":"1"}]},
        {"t":"p","id":"ft","style":"","hf":{"kind":"footer"},"runs":[
            {"t":"text","text":"Texto","char":{"link":"#p2"}},{"t":"field","code":"PAGEREF p2","result":"1"}]},
        {"t":"p","id":"n1","style":"","fn":{"id":"n1"},"runs":[
            {"t":"text","text":"Nota","char":{"link":"#h1"}},{"t":"field","code":"PAGEREF h1","result":"1"}]}]})");
    const std::string body = bodyOf(package);
    for (const char* part : {"word/header1.xml", "word/footer2.xml", "word/footnotes.xml"}) {
        const std::string xml = entryText(package, part);
        std::vector<std::string> names;
        for (std::size_t at = xml.find("w:anchor=\""); at != std::string::npos; at = xml.find("w:anchor=\"", at + 1))
            names.push_back(xml.substr(at + 10, xml.find('"', at + 10) - at - 10));
        for (std::size_t at = xml.find("PAGEREF "); at != std::string::npos; at = xml.find("PAGEREF ", at + 1))
            names.push_back(xml.substr(at + 8, xml.find_first_of(" \"", at + 8) - at - 8));
        EXPECT_EQ(names.size(), 2u) << part << "\n" << xml;
        for (const std::string& name : names)
            EXPECT_NE(body.find("w:name=\"" + name + "\""), std::string::npos) << part << " names " << name;
    }
    EXPECT_EQ(checkPackage(package), "");
}

TEST(DocxAnchors, ExternalLinksGetARelationshipEach) {
    const Bytes package = packageFor(R"({"body":[{"t":"p","id":"p","style":"","runs":[
        {"t":"text","text":"a","char":{"link":"https://example.com/?a=1&b=<2>"}},{"t":"tab"},
        {"t":"text","text":"b","char":{"link":"https://example.com/?a=1&b=<2>"}},
        {"t":"text","text":"c","char":{"link":"https://example.com/?a=1&b=<2>"}}]}]})");
    EXPECT_EQ(bodyOf(package),
              "<w:p><w:hyperlink r:id=\"rId3\"><w:r><w:rPr><w:rStyle w:val=\"Hyperlink\"/></w:rPr><w:t>a</w:t></w:r>"
              "</w:hyperlink><w:r><w:tab/></w:r><w:hyperlink r:id=\"rId4\"><w:r><w:rPr><w:rStyle w:val=\"Hyperlink\"/>"
              "</w:rPr><w:t>b</w:t></w:r><w:r><w:rPr><w:rStyle w:val=\"Hyperlink\"/></w:rPr><w:t>c</w:t></w:r>"
              "</w:hyperlink></w:p>");
    const std::string rels = entryText(package, "word/_rels/document.xml.rels");
    const std::string relationship = "/hyperlink\" Target=\"https://example.com/?a=1&amp;b=&lt;2&gt;\" TargetMode=\"External\"/>";
    EXPECT_NE(rels.find("Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships" + relationship),
              std::string::npos) << rels;
    EXPECT_NE(rels.find("Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships" + relationship),
              std::string::npos);
    EXPECT_NE(entryText(package, "word/styles.xml").find("w:styleId=\"Hyperlink\""), std::string::npos);
    EXPECT_EQ(checkPackage(package), "");
}

} // namespace
} // namespace nolvar::docx
