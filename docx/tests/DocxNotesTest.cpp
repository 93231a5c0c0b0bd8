// Footnotes, endnotes and comments: their parts, numbers, references and relationships.
#include <gtest/gtest.h>

#include "docx/tests/DocxTestSupport.h"

namespace nolvar::docx {
namespace {

using testing::between;
using testing::checkPackage;
using testing::countOf;
using testing::entryNames;
using testing::entryText;
using testing::packageFor;
using testing::writerFor;

// Builds small JSON documents, exports them and compares note and comment markup with expected XML
// put together by the helpers here. separators gives the two fixed entries that open a notes part
// and take ids 0 and 1, which is why the first real note has id 2. mark is the sign inside a note
// and reference its counterpart in the body text, and the two must agree on the kind. Most tests
// go through a finished package, while the one on comment elements calls the writer directly.
std::string separators(const std::string& kind) {
    return "<w:" + kind + " w:type=\"separator\" w:id=\"0\"><w:p><w:r><w:separator/></w:r></w:p></w:" + kind + "><w:" +
           kind + " w:type=\"continuationSeparator\" w:id=\"1\"><w:p><w:r><w:continuationSeparator/></w:r></w:p></w:" +
           kind + ">";
}
// The kind completes the element name: "footnote" gives w:footnoteRef and "endnote" gives
// w:endnoteRef. There is no id, because the mark stands inside the note it belongs to.
std::string mark(const std::string& kind) {
    return "<w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:" + kind + "Ref/></w:r>";
}
std::string reference(const std::string& kind, int id) {
    return "<w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:" + kind + "Reference w:id=\"" +
           std::to_string(id) + "\"/></w:r>";
}
std::string r(const std::string& text) { return "<w:r><w:t>" + text + "</w:t></w:r>"; }
// Returns what lies between the root's start tag and its last end tag, so the namespace
// declarations on the root stay out of the comparison. If the root is missing, find yields npos,
// the + 1 wraps to 0 and the whole text comes back, which makes the comparison fail with the full
// part shown.
std::string partBody(const std::string& xml, const std::string& root) {
    const auto start = xml.find('>', xml.find("<" + root)) + 1;
    return xml.substr(start, xml.rfind("</" + root + ">") - start);
}

TEST(DocxNotes, FootnotesAndEndnotes) {
    // The notes differ in how they begin. n1 opens with a superscript "1", n2 with a "2" whose
    // superscript is switched off, and e1 with no number. n1 also has no kind, which counts as a
    // footnote.
    const Bytes package = packageFor(R"({"body":[
        {"t":"p","id":"p","style":"","runs":[{"t":"text","text":"Texto"},{"t":"field","code":"NOTEREF n1","result":"1"},
            {"t":"field","code":"NOTEREF n2","result":"2"},{"t":"field","code":"NOTEREF e1","result":"i"}]},
        {"t":"p","id":"f1","style":"","fn":{"id":"n1"},"runs":[{"t":"text","text":"1","char":{"sup":true}},{"t":"text","text":"Nota uno"}]},
        {"t":"p","id":"f2","style":"","fn":{"id":"n2","kind":"footnote"},"runs":[{"t":"text","text":"2","char":{"sup":false}},
            {"t":"text","text":"Nota dos","char":{"link":"https://example.com/"}}]},
        {"t":"p","id":"e","style":"","fn":{"id":"e1","kind":"endnote"},"runs":[{"t":"text","text":"Final"}]}]})");
    // The superscript "1" of n1 is replaced by the mark, so the number does not appear twice. The
    // "2" of n2 is ordinary text and stays, as a baseline run after the mark. The link has rId1
    // because the footnotes part numbers its relationships on its own, apart from the document's.
    EXPECT_EQ(partBody(entryText(package, "word/footnotes.xml"), "w:footnotes"),
              separators("footnote") + "<w:footnote w:id=\"2\"><w:p>" + mark("footnote") + r("Nota uno") +
                  "</w:p></w:footnote><w:footnote w:id=\"3\"><w:p>" + mark("footnote") +
                  "<w:r><w:rPr><w:vertAlign w:val=\"baseline\"/></w:rPr><w:t>2</w:t></w:r><w:hyperlink r:id=\"rId1\">"
                  "<w:r><w:rPr><w:rStyle w:val=\"Hyperlink\"/></w:rPr><w:t>Nota dos</w:t></w:r></w:hyperlink></w:p>"
                  "</w:footnote>");
    // Endnotes count separately from footnotes, so the first one has id 2 again. It gets a mark
    // although its text brought no number to replace.
    EXPECT_EQ(partBody(entryText(package, "word/endnotes.xml"), "w:endnotes"),
              separators("endnote") + "<w:endnote w:id=\"2\"><w:p>" + mark("endnote") + r("Final") + "</w:p></w:endnote>");
    const std::string body = entryText(package, "word/document.xml");
    // The three NOTEREF fields become references in text order, and their cached results "1", "2"
    // and "i" are dropped. An id here must equal the id of the note in its part, or the reference
    // would point to another note.
    EXPECT_NE(body.find(r("Texto") + reference("footnote", 2) + reference("footnote", 3) + reference("endnote", 2)),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("<w:sectPr><w:endnotePr>"), std::string::npos);
    EXPECT_NE(entryText(package, "word/settings.xml").find("<w:endnotePr>"), std::string::npos);
    const auto names = entryNames(package);
    // Eight entries come before the first note part. Footnotes have a relationships part because
    // of the link in n2; the endnotes have no link and so no such part.
    EXPECT_EQ(std::vector<std::string>(names.begin() + 8, names.begin() + 11),
              (std::vector<std::string>{"word/footnotes.xml", "word/_rels/footnotes.xml.rels", "word/endnotes.xml"}));
    const std::string rels = entryText(package, "word/_rels/document.xml.rels");
    // The note parts take the next free ids, rId3 and rId4, footnotes first.
    EXPECT_NE(rels.find("Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes\" "
                        "Target=\"footnotes.xml\"/><Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/"
                        "officeDocument/2006/relationships/endnotes\" Target=\"endnotes.xml\"/>"),
              std::string::npos)
        << rels;
    const std::string types = entryText(package, "[Content_Types].xml");
    EXPECT_NE(types.find("<Override PartName=\"/word/footnotes.xml\" ContentType=\"application/vnd.openxmlformats-"
                         "officedocument.wordprocessingml.footnotes+xml\"/><Override PartName=\"/word/endnotes.xml\""),
              std::string::npos);
    // checkPackage returns a description of what it finds wrong, so an empty string means the
    // package passed.
    EXPECT_EQ(checkPackage(package), "");

    // Two footnotes and no endnotes: no endnote part and no endnote properties.
    const Bytes footOnly = packageFor(R"({"body":[{"t":"p","id":"p","style":"","runs":[]},
        {"t":"p","style":"","fn":{"id":"a"},"runs":[]},{"t":"p","style":"","fn":{"id":"b"},"runs":[]}]})");
    const std::string footnotes = entryText(footOnly, "word/footnotes.xml");
    // A note with no runs still gets a paragraph holding its mark.
    EXPECT_NE(footnotes.find("<w:footnote w:id=\"2\"><w:p>" + mark("footnote") + "</w:p></w:footnote><w:footnote w:id=\"3\">"),
              std::string::npos);
    // entryText gives an empty string for an entry that is not in the package.
    EXPECT_EQ(entryText(footOnly, "word/endnotes.xml"), "");
    EXPECT_EQ(entryText(footOnly, "word/document.xml").find("endnotePr"), std::string::npos);
    EXPECT_EQ(entryText(footOnly, "word/settings.xml").find("endnotePr"), std::string::npos);
}

TEST(DocxNotes, BlocksOfOneNoteIdAreOneNote) {
    // Three blocks carry the id "a": they are the paragraphs of one note, written once with
    // one number, and only the first carries the reference mark.
    const Bytes package = packageFor(R"({"body":[
        {"t":"p","id":"p","style":"","runs":[{"t":"field","code":"NOTEREF a","result":"1"},{"t":"field","code":"NOTEREF b","result":"2"}]},
        {"t":"p","style":"","fn":{"id":"a"},"runs":[{"t":"text","text":"1","char":{"sup":true}},{"t":"text","text":"a1"}]},
        {"t":"p","style":"","fn":{"id":"b"},"runs":[{"t":"text","text":"b1"}]},
        {"t":"p","style":"","fn":{"id":"a"},"runs":[{"t":"text","text":"9","char":{"sup":true}},{"t":"text","text":"a2"}]},
        {"t":"p","style":"","fn":{"id":"a"},"runs":[{"t":"text","text":"a3"}]}]})");
    const std::string footnotes = entryText(package, "word/footnotes.xml");
    // Note "a" keeps the place of its first block and gets id 2, "b" gets 3. The leading "1" gives
    // way to the mark, but the "9" in the second block is kept as superscript text, since that
    // paragraph has no mark to stand in for it.
    EXPECT_EQ(partBody(footnotes, "w:footnotes"),
              separators("footnote") + "<w:footnote w:id=\"2\"><w:p>" + mark("footnote") + r("a1") +
                  "</w:p><w:p><w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:t>9</w:t></w:r>" + r("a2") +
                  "</w:p><w:p>" + r("a3") + "</w:p></w:footnote><w:footnote w:id=\"3\"><w:p>" + mark("footnote") + r("b1") +
                  "</w:p></w:footnote>");
    EXPECT_NE(entryText(package, "word/document.xml").find(reference("footnote", 2) + reference("footnote", 3)),
              std::string::npos);
    EXPECT_EQ(checkPackage(package), "");
}

TEST(DocxNotes, CommentElements) {
    auto writer = writerFor("{}");
    struct Case {
        // JSON of one comment, passed to writeComment together with the two fields below.
        const char* comment;
        // When true, the last paragraph of the comment gets a w14:paraId, which the extension part
        // uses to refer to it.
        bool extended;
        int id;
        std::string expected;
    };
    const std::string text = "<w:r><w:t xml:space=\"preserve\">";
    // Each newline starts a paragraph, so "x\n" ends with an empty one; the annotation mark goes
    // in the first. An empty or absent author becomes "Autor". A bare date is taken as midnight
    // UTC, an offset is converted (10:20:30+02:00 gives 08:20:30Z), and "ayer", which is no date,
    // leaves the attribute out.
    const Case cases[] = {
        {R"({"author":"","date":"2024-05-01","initials":"AB","text":"a\nb"})", false, 0,
         "<w:comment w:id=\"0\" w:author=\"Autor\" w:date=\"2024-05-01T00:00:00Z\" w:initials=\"AB\"><w:p><w:r>"
         "<w:annotationRef/></w:r>" + text + "a</w:t></w:r></w:p><w:p>" + text + "b</w:t></w:r></w:p></w:comment>"},
        {R"({"author":"Ana & Eva","date":"ayer","text":"a\nb"})", true, 10,
         "<w:comment w:id=\"10\" w:author=\"Ana &amp; Eva\"><w:p><w:r><w:annotationRef/></w:r>" + text +
             "a</w:t></w:r></w:p><w:p w14:paraId=\"1000000A\">" + text + "b</w:t></w:r></w:p></w:comment>"},
        {R"({"text":"","date":"2024-05-01T10:20:30+02:00"})", true, 3,
         "<w:comment w:id=\"3\" w:author=\"Autor\" w:date=\"2024-05-01T08:20:30Z\"><w:p w14:paraId=\"10000003\"><w:r>"
         "<w:annotationRef/></w:r>" + text + "</w:t></w:r></w:p></w:comment>"},
        {R"({"text":"x\n"})", false, 1,
         "<w:comment w:id=\"1\" w:author=\"Autor\"><w:p><w:r><w:annotationRef/></w:r>" + text + "x</w:t></w:r></w:p><w:p>" +
             text + "</w:t></w:r></w:p></w:comment>"},
    };
    for (const Case& c : cases) EXPECT_EQ(writer->writeComment(c.extended, c.id, ::nolvar::test::J(c.comment)), c.expected) << c.comment;
    // hex8 adds 0x10000000 and prints eight upper-case digits, so id 10 gives 1000000A. The sum is
    // 32 bits wide: 0xEFFFFFFF reaches FFFFFFFF and 0xF0000000 wraps round to 00000000.
    for (auto [id, hex] : std::vector<std::pair<std::uint32_t, std::string>>{
             {0, "10000000"}, {10, "1000000A"}, {0xEFFFFFFF, "FFFFFFFF"}, {0xF0000000, "00000000"}})
        EXPECT_EQ(hex8(id), hex);
}

TEST(DocxNotes, CommentParts) {
    const std::string paragraph = R"({"t":"p","id":"p","style":"","runs":[{"t":"text","text":"abc"}]})";
    // Nothing resolved, no replies: one part, no extension part and no paragraph ids.
    const Bytes plain = packageFor(R"({"body":[)" + paragraph + R"(],"comments":[
        {"blockId":"p","start":0,"end":1,"text":"uno"},{"blockId":"zz","start":0,"end":1,"text":"fuera"}]})");
    const std::string comments = entryText(plain, "word/comments.xml");
    // Searching for the bare prefix covers both the namespace declaration and the paragraph ids.
    EXPECT_EQ(comments.find("w14"), std::string::npos);
    EXPECT_EQ(comments.find("fuera"), std::string::npos) << "a comment whose range was not placed is left out";
    EXPECT_EQ(entryText(plain, "word/commentsExtended.xml"), "");
    EXPECT_EQ(checkPackage(plain), "");

    // Comment 0 is resolved and has one reply, numbered 3 after the three comments.
    const Bytes extended = packageFor(R"({"body":[)" + paragraph + R"(],"comments":[
        {"blockId":"p","start":0,"end":1,"text":"uno","resolved":true,"replies":[{"text":"re","author":"R"}]},
        {"blockId":"p","start":1,"end":2,"text":"dos"},{"blockId":"p","start":2,"end":3,"text":"tres"}]})");
    const std::string part = entryText(extended, "word/comments.xml");
    EXPECT_NE(part.find("<w:comments xmlns:w="), std::string::npos);
    // mc:Ignorable lets a reader that does not know the w14 namespace skip its attributes, and the
    // prefix must be declared for that to be valid.
    EXPECT_NE(part.find(" xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" xmlns:mc=\"http://"
                        "schemas.openxmlformats.org/markup-compatibility/2006\" mc:Ignorable=\"w14\">"),
              std::string::npos);
    EXPECT_NE(part.find("<w:comment w:id=\"3\" w:author=\"R\"><w:p w14:paraId=\"10000003\">"), std::string::npos);
    // A reply follows its parent directly, so the order is 0, 3, 1, 2 and not the order of the
    // ids. paraIdParent repeats the paraId of comment 0, which ties the reply to its thread, and
    // done is 1 just for the resolved comment.
    EXPECT_EQ(entryText(extended, "word/commentsExtended.xml"),
              std::string(xmlDeclaration) +
                  "<w15:commentsEx xmlns:w15=\"http://schemas.microsoft.com/office/word/2012/wordml\" xmlns:mc=\"http://"
                  "schemas.openxmlformats.org/markup-compatibility/2006\" mc:Ignorable=\"w15\"><w15:commentEx "
                  "w15:paraId=\"10000000\" w15:done=\"1\"/><w15:commentEx w15:paraId=\"10000003\" "
                  "w15:paraIdParent=\"10000000\" w15:done=\"0\"/><w15:commentEx w15:paraId=\"10000001\" w15:done=\"0\"/>"
                  "<w15:commentEx w15:paraId=\"10000002\" w15:done=\"0\"/></w15:commentsEx>");
    const std::string rels = entryText(extended, "word/_rels/document.xml.rels");
    // The extension part has its own relationship, straight after the one for the comments.
    EXPECT_NE(rels.find("Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments\" "
                        "Target=\"comments.xml\"/><Relationship Id=\"rId4\" Type=\"http://schemas.microsoft.com/office/2011/"
                        "relationships/commentsExtended\" Target=\"commentsExtended.xml\"/>"),
              std::string::npos)
        << rels;
    EXPECT_NE(entryText(extended, "[Content_Types].xml")
                  .find("<Override PartName=\"/word/commentsExtended.xml\" ContentType=\"application/vnd.openxmlformats-"
                        "officedocument.wordprocessingml.commentsExtended+xml\"/>"),
              std::string::npos);
    EXPECT_EQ(checkPackage(extended), "");

    // No placed comment: no part at all.
    const Bytes none = packageFor(R"({"body":[)" + paragraph + R"(],"comments":[{"blockId":"zz","text":"x"}]})");
    EXPECT_EQ(entryText(none, "word/comments.xml"), "");
    // The bare word would match either relationship, so this rules out the comments part and its
    // extension together.
    EXPECT_EQ(entryText(none, "word/_rels/document.xml.rels").find("comments"), std::string::npos);
}

} // namespace
} // namespace nolvar::docx
