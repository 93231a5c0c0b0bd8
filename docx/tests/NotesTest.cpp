// Footnotes and endnotes: reference runs, note numbers, one block per note, and notes whose
// text would lead back into notes.
#include "PartsFixture.h"

#include <gtest/gtest.h>

namespace nolvar::docx {
namespace {

using namespace test;

std::string footnoteRef(const std::string& id) { return "<w:r><w:footnoteReference w:id=\"" + id + "\"/></w:r>"; }
std::string endnoteRef(const std::string& id) { return "<w:r><w:endnoteReference w:id=\"" + id + "\"/></w:r>"; }

std::string note(const char* kind, const std::string& id, const std::string& content, const std::string& type = "") {
    return std::string("<w:") + kind + " w:id=\"" + id + "\"" + (type.empty() ? "" : " w:type=\"" + type + "\"") + ">" +
           content + "</w:" + kind + ">";
}

Parts noteParts(const std::string& footnotes, const std::string& endnotes = "") {
    Parts parts = {{"word/footnotes.xml", partXml("w:footnotes", note("footnote", "0", paragraph("sep"), "separator") + footnotes)}};
    if (!endnotes.empty()) parts.push_back({"word/endnotes.xml", partXml("w:endnotes", endnotes)});
    return parts;
}

Imported importBody(const std::string& body, Parts extra) {
    return importPackage(packageOf(bodyXml(body + "<w:sectPr/>"), std::move(extra)));
}

// "id kind number: text" of every note block.
std::vector<std::string> noteLines(const Imported& in) {
    std::vector<std::string> lines;
    for (const Json& block : in.blocksWith("fn"))
        lines.push_back(block["fn"]["id"].asString() + " " + block["fn"]["kind"].asString() + " " +
                        block["fn"]["number"].dump() + ": " + textOf(block));
    return lines;
}

TEST(Notes, ReferencesNumberNotesInReadingOrder) {
    const Imported in = importBody(
        "<w:p><w:r><w:t>a</w:t></w:r>" + footnoteRef("2") + endnoteRef("5") + "</w:p><w:p>" + footnoteRef("3") + "</w:p>",
        noteParts(note("footnote", "2", paragraph("uno") + paragraph("dos")) + note("footnote", "3", ""),
                  note("endnote", "5", paragraph("fin"))));
    ASSERT_EQ(in.error, "");
    EXPECT_EQ(noteLines(in), (std::vector<std::string>{"fn2 footnote 1: 1 unodos", "en5 endnote 1: 1 fin", "fn3 footnote 2: 2 "}));
    const Json& runs = in.doc["body"].at(0)["runs"];
    EXPECT_EQ(runs.at(1).dump(), R"({"t":"field","code":"NOTEREF fn2","result":"1","char":{"sup":true}})");
    EXPECT_EQ(runs.at(2)["code"], Json("NOTEREF en5"));
    // Paragraphs of a note are joined by a line break; the block has the fixed note format.
    const Json block = in.blocksWith("fn").front();
    EXPECT_EQ(block["runs"].at(2).dump(), R"({"t":"break","type":"line"})");
    EXPECT_EQ(block["para"].dump(), R"({"left":0,"first":0,"before":0,"after":0,"line":240})");
    EXPECT_EQ(block["style"], Json("Normal"));
    // Ids in reading order; the body paragraphs come first, then the notes.
    std::vector<std::string> ids;
    for (const Json& b : in.doc["body"].arrayRef()) ids.push_back(b["id"].asString());
    EXPECT_EQ(ids, (std::vector<std::string>{"b1", "b4", "b2", "b3", "b5"}));
    EXPECT_TRUE(in.warnings.empty()) << in.warnings.front();
}

// A reference holds its own properties; the run's follow them, and every other item of the run
// gets the run's properties too, wherever the reference stands.
TEST(Notes, EveryItemOfAReferencingRunTakesTheRunsProperties) {
    struct Case { std::string run; std::string runs; };
    const std::string ref = R"({"t":"field","code":"NOTEREF fn2","result":"1","char":{"sup":true,"bold":true}})";
    const std::string a = R"({"t":"text","text":"a","char":{"bold":true}})";
    const std::string b = R"({"t":"text","text":"b","char":{"bold":true}})";
    for (const Case& c : std::vector<Case>{
             {"<w:t>a</w:t><w:tab/><w:footnoteReference w:id=\"2\"/>", "[" + a + R"(,{"t":"tab"},)" + ref + "]"},
             {"<w:footnoteReference w:id=\"2\"/><w:t>a</w:t><w:t>b</w:t>", "[" + ref + "," + a + "," + b + "]"},
             {"<w:t>a</w:t><w:footnoteReference w:id=\"2\"/><w:t>b</w:t>", "[" + a + "," + ref + "," + b + "]"},
         }) {
        const Imported in = importBody("<w:p><w:r><w:rPr><w:b/></w:rPr>" + c.run + "</w:r></w:p>",
                                       noteParts(note("footnote", "2", paragraph("uno"))));
        ASSERT_EQ(in.error, "");
        EXPECT_EQ(in.doc["body"].at(0)["runs"].dump(), c.runs) << c.run;
    }
}

TEST(Notes, ANoteReferencedAgainKeepsItsNumberAndItsOneBlock) {
    const Imported in = importBody("<w:p>" + footnoteRef("2") + footnoteRef("3") + footnoteRef("2") + "</w:p>",
                                   noteParts(note("footnote", "2", paragraph("dos")) + note("footnote", "3", paragraph("tres"))));
    EXPECT_EQ(noteLines(in), (std::vector<std::string>{"fn2 footnote 1: 1 dos", "fn3 footnote 2: 2 tres"}));
    const Json& runs = in.doc["body"].at(0)["runs"];
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs.at(2)["result"], Json("1"));
}

// The text of a note's tables and content controls is part of the note: each of their
// paragraphs becomes a line of the note block, in reading order.
TEST(Notes, ParagraphsInsideTablesAndControlsOfANoteAreKept) {
    struct Case {
        const char* what;
        std::string content;
        std::string text;
    };
    const std::string table = "<w:tbl><w:tr><w:tc>" + paragraph("c1") + "</w:tc><w:tc>" + paragraph("c2") + paragraph("c3") +
                              "</w:tc></w:tr></w:tbl>";
    for (const Case& c : std::vector<Case>{
             {"table", paragraph("uno") + table + paragraph("dos"), "1 uno|c1|c2|c3|dos"},
             {"table first", table, "1 c1|c2|c3"},
             {"content control", "<w:sdt><w:sdtPr/><w:sdtContent>" + paragraph("uno") + "</w:sdtContent></w:sdt>" + paragraph("dos"),
              "1 uno|dos"},
             {"control around a table", "<w:sdt><w:sdtContent>" + table + "</w:sdtContent></w:sdt>", "1 c1|c2|c3"},
             {"custom XML", "<w:customXml w:element=\"x\">" + paragraph("uno") + "</w:customXml>", "1 uno"},
         }) {
        const Imported in = importBody("<w:p><w:r><w:t>a</w:t></w:r>" + footnoteRef("1") + "</w:p>",
                                       noteParts(note("footnote", "1", c.content)));
        ASSERT_EQ(in.error, "") << c.what;
        const std::vector<Json> notes = in.blocksWith("fn");
        ASSERT_EQ(notes.size(), 1u) << c.what;
        std::string text;
        for (const Json& run : notes.front()["runs"].arrayRef())
            text += run["t"].asString() == "break" ? "|" : run["text"].asString();
        EXPECT_EQ(text, c.text) << c.what;
        EXPECT_TRUE(in.idsUnique()) << c.what;
    }
}

TEST(Notes, MissingNotesWarn) {
    struct Case {
        const char* what;
        std::string body;
        Parts parts;
    };
    for (const Case& c : std::vector<Case>{
             {"separator only", "<w:p>" + footnoteRef("0") + "</w:p>", noteParts("")},
             {"no id", "<w:p><w:r><w:footnoteReference/></w:r></w:p>", noteParts("")},
             {"no endnotes part", "<w:p>" + endnoteRef("1") + "</w:p>", noteParts(note("footnote", "1", paragraph("x")))},
         }) {
        const Imported in = importBody(c.body, c.parts);
        EXPECT_EQ(in.warnings, (std::vector<std::string>{"Nota al pie con texto ausente: referencia descartada"})) << c.what;
        EXPECT_TRUE(in.blocksWith("fn").empty()) << c.what;
        EXPECT_TRUE(in.doc["body"].at(0)["runs"].arrayRef().empty()) << c.what;
    }
}

TEST(Notes, ReferencesInsideNotesAreDropped) {
    // A note naming itself, and two notes naming each other, would be read without end.
    const Imported in = importBody(
        "<w:p>" + footnoteRef("1") + footnoteRef("2") + "</w:p>",
        noteParts(note("footnote", "1", "<w:p><w:r><w:t>uno</w:t></w:r>" + footnoteRef("1") + "</w:p>") +
                  note("footnote", "2", "<w:p><w:r><w:t>dos</w:t></w:r>" + footnoteRef("3") + "</w:p>") +
                  note("footnote", "3", "<w:p>" + footnoteRef("2") + "</w:p>")));
    ASSERT_EQ(in.error, "");
    EXPECT_EQ(noteLines(in), (std::vector<std::string>{"fn1 footnote 1: 1 uno", "fn2 footnote 2: 2 dos"}));
    EXPECT_EQ(in.warnings, (std::vector<std::string>{"Referencias a notas dentro de otra nota descartadas"}));
}

TEST(Notes, ATextBoxInsideANoteKeepsIdsUnique) {
    const std::string box = "<w:r><w:drawing><wp:inline><wp:extent cx=\"1\" cy=\"1\"/><a:graphic><a:graphicData><wps:wsp>"
                            "<wps:txbx><w:txbxContent>" + paragraph("caja") +
                            "</w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
    const Imported in = importBody("<w:p><w:r><w:t>a</w:t></w:r>" + footnoteRef("1") + "</w:p>" + paragraph("b"),
                                   noteParts(note("footnote", "1", "<w:p><w:r><w:t>nota</w:t></w:r>" + box + "</w:p>")));
    ASSERT_EQ(in.error, "");
    EXPECT_TRUE(in.idsUnique());
    std::vector<std::string> lines;
    for (const Json& b : in.doc["body"].arrayRef()) lines.push_back(b["id"].asString() + " " + textOf(b));
    // The box's paragraph follows the paragraph holding the reference.
    EXPECT_EQ(lines, (std::vector<std::string>{"b1 a", "b4 caja", "b5 b", "b2 1 nota"}));
}

TEST(Notes, BookmarksAndCommentsInANoteAnchorOnItsBlock) {
    // The note block is "1 uno", a line break, "dos": the second paragraph starts at offset 6.
    const std::string second = "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"marca\"/><w:commentRangeStart w:id=\"4\"/>"
                               "<w:r><w:t>dos</w:t></w:r><w:commentRangeEnd w:id=\"4\"/></w:p>";
    Parts parts = noteParts(note("footnote", "1", paragraph("uno") + second));
    parts.push_back({"word/comments.xml", partXml("w:comments", "<w:comment w:id=\"4\" w:author=\"A\">" +
                                                                    paragraph("ojo") + "</w:comment>")});
    const Imported in = importBody("<w:p><w:r><w:t>texto</w:t></w:r>" + footnoteRef("1") + "</w:p>" + paragraph("m\u00E1s"),
                                   parts);
    ASSERT_EQ(in.error, "");
    const Json noteBlock = in.blocksWith("fn").front();
    EXPECT_EQ(textOf(noteBlock), "1 unodos");
    ASSERT_EQ(in.doc["bookmarks"].size(), 1u);
    EXPECT_EQ(in.doc["bookmarks"].at(0).dump(), R"({"name":"marca","blockId":")" + noteBlock["id"].asString() + R"(","offset":6})");
    ASSERT_EQ(in.doc["comments"].size(), 1u);
    const Json& c = in.doc["comments"].at(0);
    EXPECT_EQ(c["blockId"], noteBlock["id"]);
    EXPECT_EQ(c["start"], Json(6));
    EXPECT_EQ(c["end"], Json(9));
}

} // namespace
} // namespace nolvar::docx
