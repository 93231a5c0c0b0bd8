// Comments: records, reply threads, resolution and placement on their blocks.
#include "PartsFixture.h"

#include "docx/CommentInitials.h"
#include "testing/ChildProcess.h"
#include "testing/Growth.h"

#include <gtest/gtest.h>

namespace nolvar::docx {
namespace {

using namespace test;

std::string comment(const std::string& id, const std::string& attrs, const std::string& paragraphs) {
    return "<w:comment w:id=\"" + id + "\" " + attrs + ">" + paragraphs + "</w:comment>";
}
std::string commentParagraph(const std::string& paraId, const std::string& text) {
    return "<w:p w14:paraId=\"" + paraId + "\"><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}
std::string commentEx(const std::string& paraId, const std::string& parent, const std::string& done = "0") {
    return "<w15:commentEx w15:paraId=\"" + paraId + "\"" + (parent.empty() ? "" : " w15:paraIdParent=\"" + parent + "\"") +
           " w15:done=\"" + done + "\"/>";
}
// A paragraph "Hola mundo" whose range for comment `id` covers "mundo".
std::string anchored(const std::string& id) {
    return "<w:p><w:r><w:t xml:space=\"preserve\">Hola </w:t></w:r><w:commentRangeStart w:id=\"" + id +
           "\"/><w:r><w:t>mundo</w:t></w:r><w:commentRangeEnd w:id=\"" + id + "\"/><w:r><w:commentReference w:id=\"" + id +
           "\"/></w:r></w:p>";
}

Imported importWith(const std::string& body, const std::string& comments, const std::string& extended = "") {
    Parts parts = {{"word/comments.xml", partXml("w:comments", comments)}};
    if (!extended.empty()) parts.push_back({"word/commentsExtended.xml", partXml("w15:commentsEx", extended)});
    return importPackage(packageOf(bodyXml(body + "<w:sectPr/>"), parts));
}

TEST(Comments, InitialsFromAuthor) {
    const std::pair<const char*, const char*> cases[] = {
        {"mar\u00EDa jos\u00E9 p\u00E9rez", "MJP"}, {"Ana  de la Torre", "ADL"}, {"   ", "A"},
        {"\u00E9mile\u00A0zola", "\u00C9Z"},         {"Autor", "A"},
    };
    for (const auto& [author, initials] : cases) EXPECT_EQ(initialsFromAuthor(author), initials) << author;
}

TEST(Comments, ThreadsWithRepliesOnTheirBlock) {
    const Imported in = importWith(
        paragraph("antes") + anchored("1") + anchored("7"),
        comment("1", "w:author=\" Ana Ruiz \" w:date=\"2024-01-02T03:04:05Z\"",
                commentParagraph("A1", "uno") + commentParagraph("A2", "dos\tb")) +
            comment("2", "w:author=\"Luis\" w:initials=\"LU\"", commentParagraph("B1", "respuesta")) +
            comment("3", "w:author=\"\"", commentParagraph("C1", "respuesta a la respuesta")) +
            comment("7", "w:author=\"Eva\"", commentParagraph("D1", "hecho")),
        commentEx("A2", "") + commentEx("B1", "A2") + commentEx("C1", "B1") + commentEx("D1", "", "1") +
            commentEx("D1", "", "0"));
    ASSERT_EQ(in.error, "");
    ASSERT_EQ(in.doc["comments"].size(), 2u);
    EXPECT_EQ(in.doc["comments"].at(0).dump(),
              R"({"id":"c1","author":"Ana Ruiz","initials":"AR","date":"2024-01-02T03:04:05Z","text":"uno\ndos b",)"
              R"("blockId":"b2","start":5,"end":10,"resolved":false,"replies":[{"author":"Luis","text":"respuesta","initials":"LU"},)"
              R"({"author":"Autor","text":"respuesta a la respuesta"}]})");
    EXPECT_EQ(in.doc["comments"].at(1)["resolved"], Json(true));
    EXPECT_EQ(in.doc["comments"].at(1)["blockId"], Json("b3"));
    EXPECT_EQ(in.doc["comments"].at(1)["date"], Json());
    EXPECT_TRUE(in.warnings.empty()) << in.warnings.front();
}

TEST(Comments, PlacementAndOddLinks) {
    // A range ending in another paragraph runs to the end of its first; a comment that is its
    // own parent is a thread; "True" is not done; a comment without a place is dropped.
    const std::string body = "<w:p><w:r><w:t>abc</w:t></w:r><w:commentRangeStart w:id=\"1\"/><w:r><w:t>def</w:t></w:r></w:p>"
                             "<w:p><w:r><w:t>x</w:t></w:r><w:commentRangeEnd w:id=\"1\"/></w:p>";
    const Imported in = importWith(body,
                                   comment("1", "w:author=\"A\"", commentParagraph("P1", "uno")) +
                                       comment("2", "w:author=\"B\"", commentParagraph("P2", "sin sitio")) +
                                       comment("1", "w:author=\"C\"", commentParagraph("P1", "otra vez")),
                                   commentEx("P1", "P1", "True"));
    ASSERT_EQ(in.doc["comments"].size(), 1u);
    const Json& c = in.doc["comments"].at(0);
    EXPECT_EQ(c["author"], Json("C"));
    EXPECT_EQ(c["text"], Json("otra vez"));
    EXPECT_EQ(c["start"], Json(3));
    EXPECT_EQ(c["end"], Json(6));
    EXPECT_EQ(c["resolved"], Json(false));
    EXPECT_EQ(in.warnings, (std::vector<std::string>{"Comentarios sin posici\u00F3n en el texto descartados"}));
}

TEST(Comments, AReferenceWithoutARangeAnchorsItsCommentAtThatPoint) {
    // Some writers mark a comment on no text with its reference alone: the comment stays,
    // anchored where the reference stands, in a paragraph, a hyperlink or a later paragraph.
    const std::string body =
        "<w:p><w:r><w:t xml:space=\"preserve\">Hola </w:t></w:r><w:r><w:commentReference w:id=\"4\"/></w:r>"
        "<w:r><w:t>mundo</w:t></w:r></w:p>"
        "<w:p><w:hyperlink w:anchor=\"x\"><w:r><w:t>enlace</w:t></w:r><w:r><w:commentReference w:id=\"5\"/></w:r>"
        "</w:hyperlink><w:r><w:t>fin</w:t></w:r></w:p>" +
        anchored("6");
    const Imported in = importWith(body, comment("4", "w:author=\"A\"", commentParagraph("P4", "en un punto")) +
                                             comment("5", "w:author=\"B\"", commentParagraph("P5", "tras el enlace")) +
                                             comment("6", "w:author=\"C\"", commentParagraph("P6", "con rango")));
    ASSERT_EQ(in.error, "");
    ASSERT_EQ(in.doc["comments"].size(), 3u);
    const std::tuple<const char*, const char*, int, int> want[] = {
        {"en un punto", "b1", 5, 5}, {"tras el enlace", "b2", 6, 6}, {"con rango", "b3", 5, 10}};
    for (std::size_t i = 0; i < 3; ++i) {
        const Json& c = in.doc["comments"].at(i);
        const auto& [text, block, start, end] = want[i];
        EXPECT_EQ(c["text"], Json(text)) << i;
        EXPECT_EQ(c["blockId"], Json(block)) << i;
        EXPECT_EQ(c["start"], Json(start)) << i;
        EXPECT_EQ(c["end"], Json(end)) << i;
    }
    EXPECT_TRUE(in.warnings.empty()) << in.warnings.front();
}

TEST(Comments, ReplyCyclesEnd) {
    // Two comments answering each other would both be replies and neither shown: each stays a
    // thread; a reply to one of them joins the thread reached after the walk's 64 steps.
    const Imported in = importWith(anchored("1") + anchored("2"),
                                   comment("1", "w:author=\"A\"", commentParagraph("P1", "uno")) +
                                       comment("2", "w:author=\"B\"", commentParagraph("P2", "dos")) +
                                       comment("3", "w:author=\"C\"", commentParagraph("P3", "tres")),
                                   commentEx("P1", "P2") + commentEx("P2", "P1") + commentEx("P3", "P1"));
    ASSERT_EQ(in.error, "");
    ASSERT_EQ(in.doc["comments"].size(), 2u);
    EXPECT_EQ(in.doc["comments"].at(0)["text"], Json("uno"));
    EXPECT_EQ(in.doc["comments"].at(1)["text"], Json("dos"));
    const std::size_t replies = in.doc["comments"].at(0)["replies"].size() + in.doc["comments"].at(1)["replies"].size();
    EXPECT_EQ(replies, 1u);
    EXPECT_TRUE(in.warnings.empty()) << in.warnings.front();
}

TEST(Comments, EveryReplyOfADeepChainIsKept) {
    // 100 replies each answering the one before, listed deepest first: all join the thread.
    std::string comments = comment("0", "w:author=\"A\"", commentParagraph("P0", "ra\u00EDz"));
    std::string links = commentEx("P0", "");
    for (int i = 100; i >= 1; --i) {
        const std::string n = std::to_string(i);
        comments += comment(n, "w:author=\"R\"", commentParagraph("P" + n, "r" + n));
        links += commentEx("P" + n, "P" + std::to_string(i - 1));
    }
    const Imported in = importWith(anchored("0"), comments, links);
    ASSERT_EQ(in.error, "");
    ASSERT_EQ(in.doc["comments"].size(), 1u);
    EXPECT_EQ(in.doc["comments"].at(0)["replies"].size(), 100u);
    EXPECT_EQ(in.warnings, (std::vector<std::string>{
                               "Respuestas a comentarios encadenadas a m\u00E1s de 64 niveles: las m\u00E1s profundas se "
                               "unen a su hilo"}));
}

TEST(Comments, ManyCommentsReadInTimeAlongTheirNumber) {
    // Each comment's id used to be looked for among all those read before it: 60,000 comments
    // took twelve seconds, eight times as many cost sixty-four times as long. From 12,000 to
    // 96,000 (under the 100,000 paragraphs an import keeps) that search outgrows the rest of
    // the import, which it does not at smaller sizes.
    // The last one repeats the first id and still takes its place.
    nolvar::test::expectLinearGrowth("comments", [](std::size_t count) {
        std::string body;
        std::string comments;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string n = std::to_string(i);
            body += anchored(n);
            comments += comment(n, "w:author=\"A\"", commentParagraph("P" + n, "c" + n));
        }
        comments += comment("0", "w:author=\"B\"", commentParagraph("Q0", "de nuevo"));
        const Imported in = importWith(body, comments);
        const Json& all = in.doc["comments"];
        return in.error.empty() && all.size() == count && all.at(0)["text"] == Json("de nuevo") &&
               all.at(0)["author"] == Json("B") && all.at(count - 1)["text"] == Json("c" + std::to_string(count - 1));
    }, nolvar::test::underSanitizer() ? 1500 : 12000);
}

TEST(Comments, InlineSmartTagsAndCustomXmlReadQuietly) {
    const Imported in = importWith(
        "<w:p><w:smartTag w:uri=\"urn:x\" w:element=\"place\"><w:smartTagPr><w:attr w:name=\"a\" w:val=\"b\"/>"
        "</w:smartTagPr><w:r><w:t>Madrid</w:t></w:r></w:smartTag><w:customXml w:element=\"e\"><w:customXmlPr/>"
        "<w:r><w:t> centro</w:t></w:r></w:customXml></w:p>",
        "");
    ASSERT_EQ(in.error, "");
    EXPECT_EQ(in.doc["body"].at(0)["runs"].dump(), R"([{"t":"text","text":"Madrid"},{"t":"text","text":" centro"}])");
    EXPECT_TRUE(in.warnings.empty()) << in.warnings.front();
}

} // namespace
} // namespace nolvar::docx
