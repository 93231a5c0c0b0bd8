/*
 * Checks how Word field codes are parsed and how fields, hyperlinks and bookmarks in a document
 * body turn into runs of the imported model. The first test calls the string functions directly;
 * the others build small WordprocessingML bodies, import them and compare the resulting JSON text
 * and warnings exactly, so key order matters. Bodies read through ReadBody keep Word's bookmark
 * names in page references until resolvePageRefs is run on the blocks, while importPackage returns
 * a document where that has already been done.
 */
#include "docx/FieldCodes.h"

#include "PartsFixture.h"

#include <gtest/gtest.h>

namespace nolvar::docx {
namespace {

using namespace test;

// Builds a complex field in Word's order: begin, instruction, separate, result, end. The result is
// run XML, not plain text, so callers wrap words in text() and may nest a whole field or simple
// field there. Nothing is escaped, so an ampersand or a less-than sign in the instruction must
// already be written as an entity.
std::string fieldRuns(const std::string& instruction, const std::string& result, const std::string& beginProps = "") {
    return "<w:r>" + beginProps + "<w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\">" +
           instruction + "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + result +
           "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}
// The preserve attribute keeps spaces at the ends of a piece, which cases such as "uno " followed
// by a field depend on. The text goes in unescaped.
std::string text(const std::string& t) { return "<w:r><w:t xml:space=\"preserve\">" + t + "</w:t></w:r>"; }

TEST(FieldCodes, PureFunctions) {
    // Spaces at both ends go and inner runs shrink to one, so equal codes with different spacing
    // end up as the same string.
    EXPECT_EQ(collapseWhitespace(" PAGE  \\* MERGEFORMAT "), "PAGE \\* MERGEFORMAT");
    // Tabs, vertical tabs, form feeds and line ends count as whitespace, but the two-byte no-break
    // space C2 A0 does not: it stays, and the plain space after it stays too.
    EXPECT_EQ(collapseWhitespace("\t\v\f\r\na\xC2\xA0 b\n"), "a\xC2\xA0 b");
    // The name is the first word in upper case, so later comparisons need not care how the author
    // typed it.
    EXPECT_EQ(fieldName("page \\* x"), "PAGE");
    // A backslash ahead of the word is not part of the name.
    EXPECT_EQ(fieldName("\\toc"), "TOC");
    // A formula has no leading word to cut out, so the code comes back whole, spaces included.
    EXPECT_EQ(fieldName("= 1+2"), "= 1+2");
    EXPECT_TRUE(isHyperlinkInstruction("hyperlink \"x\""));
    EXPECT_TRUE(isHyperlinkInstruction("HYPERLINK"));
    // The keyword must end at a word boundary, and both a letter and an underscore continue the
    // word. Without that check HYPERLINKS would be read as a link with the target "x".
    EXPECT_FALSE(isHyperlinkInstruction("HYPERLINKS x"));
    EXPECT_FALSE(isHyperlinkInstruction("HYPERLINK_x"));

    struct Case { const char* code; const char* target; };
    // The \l argument is joined to the address with "#", or stands alone as "#anchor", and an
    // empty one adds no bare "#". The \o argument is consumed as a tip and must not be mistaken
    // for the address. An address without quotes ends at the space, while an unclosed quote leaves
    // the rest of the code as the target, quote mark included.
    for (const Case& c : std::vector<Case>{
             {"HYPERLINK \"http://e.com/a b\"", "http://e.com/a b"},
             {"HYPERLINK \"http://e.com\" \\l \"sec\"", "http://e.com#sec"},
             {"HYPERLINK \\l \"anchor\"", "#anchor"},
             {"HYPERLINK \\o \"tip\"", ""},
             {"hyperlink http://bare.com \\o \"t\"", "http://bare.com"},
             {"HYPERLINK \"unterminated", "\"unterminated"},
             {"HYPERLINK \\l \"\"", ""},
             {"HYPERLINK", ""},
         })
        EXPECT_EQ(parseHyperlinkInstruction(c.code), c.target) << c.code;

    // The prefix is all that stands before the bookmark name: one space, seven letters and two
    // spaces make 10. A caller can therefore swap the name and keep the text on both sides of it.
    const auto ref = matchPageRef(" PAGEREF  _Toc5 \\h");
    ASSERT_TRUE(ref.has_value());
    EXPECT_EQ(ref->prefixLength, 10u);
    EXPECT_EQ(ref->name, "_Toc5");
    EXPECT_FALSE(matchPageRef("REF _Toc5").has_value());
    // A keyword with no name after it is no match, so a caller that gets a value also has a name.
    EXPECT_FALSE(matchPageRef("PAGEREF ").has_value());

    struct RefCase { const char* code; const char* name; };
    // A null name marks codes that must not match. REF has to be the whole first word in any case,
    // so REFS, PAGEREF and NOTEREF are refused although they contain it, and REF without a
    // bookmark gives nothing.
    for (const RefCase& c : std::vector<RefCase>{{" REF  _Ref71265628 \\h ", "_Ref71265628"},
                                                 {"ref cifras", "cifras"},
                                                 {"REF", nullptr},
                                                 {"REF ", nullptr},
                                                 {"REFS _Ref1", nullptr},
                                                 {"PAGEREF _Ref1", nullptr},
                                                 {"NOTEREF _Ref1", nullptr}}) {
        const std::optional<std::string_view> name = refFieldBookmark(c.code);
        // Both sides fall back to the same marker, because a null pointer cannot be turned into a
        // string for the comparison.
        EXPECT_EQ(name.value_or("<none>"), c.name ? c.name : "<none>") << c.code;
    }
}

TEST(Fields, ComplexFieldsTable) {
    // The content is the inside of one paragraph, and the warnings are the full expected list in
    // order, so an extra one fails the case as well.
    struct Case { std::string content; std::string runs; std::vector<std::string> warnings; };
    // PAGE, DATE, NUMPAGES and REF stay live fields: spacing in the code is collapsed but its case
    // is kept, and a tab in the result becomes a space, giving "1 2". TOC, IF, QUOTE and the
    // unknown HYPERLINKS leave their last result as text, with a warning that names them; a blank
    // code does so silently. HYPERLINK puts its target on the result's text. A live field takes
    // its format from the run holding its begin character, so the bold case stays bold although
    // its result is plain and its end is italic.
    for (const Case& c : std::vector<Case>{
             {fieldRuns(" PAGE  \\* MERGEFORMAT ", "<w:r><w:rPr><w:vanish w:val=\"0\"/></w:rPr><w:t>3</w:t></w:r>"),
              R"([{"t":"field","code":"PAGE \\* MERGEFORMAT","result":"3"}])", {}},
             {fieldRuns("DATE", text("1") + "<w:r><w:tab/></w:r>" + text("2")),
              R"([{"t":"field","code":"DATE","result":"1 2"}])", {}},
             {fieldRuns("page", text("7")), R"([{"t":"field","code":"page","result":"7"}])", {}},
             {fieldRuns("TOC \\o", text("entry")), R"([{"t":"text","text":"entry"}])",
              {"Campos TOC importados como texto (se conserva su \u00FAltimo valor)"}},
             {fieldRuns("  ", text("r")), R"([{"t":"text","text":"r"}])", {}},
             {fieldRuns("HYPERLINKS x", text("r")), R"([{"t":"text","text":"r"}])",
              {"Campos HYPERLINKS importados como texto (se conserva su \u00FAltimo valor)"}},
             {fieldRuns("HYPERLINK \"http://e/\"", text("go") + "<w:r><w:tab/></w:r>"),
              R"([{"t":"text","text":"go","char":{"link":"http://e/"}},{"t":"tab"}])", {}},
             // The nested MERGEFIELD falls into the IF's instruction part and is dropped with it.
             {"<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>IF </w:instrText></w:r>" +
                  fieldRuns("MERGEFIELD n", text("v")) +
                  "<w:r><w:instrText> = 1 \"a\"</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" +
                  text("a") + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>",
              R"([{"t":"text","text":"a"}])", {"Campos IF importados como texto (se conserva su \u00FAltimo valor)"}},
             {"<w:fldSimple w:instr=\" NUMPAGES \">" + text("9") + "</w:fldSimple>",
              R"([{"t":"field","code":"NUMPAGES","result":"9"}])", {}},
             {"<w:r><w:fldChar w:fldCharType=\"end\"/><w:fldChar w:fldCharType=\"separate\"/></w:r>" + text("x"),
              R"([{"t":"text","text":"x"}])", {}},
             // Field characters and text in one run: each item goes where the field stood when it
             // came, so the result stays inside the field and the text before it stays out.
             {"<w:r><w:fldChar w:fldCharType=\"begin\"/><w:instrText>PAGE</w:instrText>"
              "<w:fldChar w:fldCharType=\"separate\"/><w:t>5</w:t><w:fldChar w:fldCharType=\"end\"/></w:r>",
              R"([{"t":"field","code":"PAGE","result":"5"}])", {}},
             {"<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">a </w:t><w:fldChar w:fldCharType=\"begin\"/></w:r>"
              "<w:r><w:instrText>PAGE</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + text("2") +
                  "<w:r><w:rPr><w:i/></w:rPr><w:fldChar w:fldCharType=\"end\"/><w:t xml:space=\"preserve\"> b</w:t></w:r>",
              R"([{"t":"text","text":"a ","char":{"bold":true}},{"t":"field","code":"PAGE","result":"2","char":{"bold":true}},)"
              R"({"t":"text","text":" b","char":{"italic":true}}])", {}},
             // A word held whole across its non-breaking hyphen is still let out before the begin.
             {"<w:r><w:t>a</w:t><w:noBreakHyphen/><w:t>b</w:t><w:fldChar w:fldCharType=\"begin\"/>"
              "<w:instrText>PAGE</w:instrText><w:fldChar w:fldCharType=\"separate\"/><w:t>4</w:t>"
              "<w:fldChar w:fldCharType=\"end\"/><w:t>c</w:t></w:r>",
              R"([{"t":"text","text":"a)" "\u2011" R"(b"},{"t":"field","code":"PAGE","result":"4"},{"t":"text","text":"c"}])", {}},
             {"<w:r><w:rPr><w:vanish/></w:rPr><w:t>h</w:t><w:fldChar w:fldCharType=\"begin\"/>"
              "<w:instrText>PAGE</w:instrText><w:fldChar w:fldCharType=\"separate\"/><w:t>1</w:t>"
              "<w:fldChar w:fldCharType=\"end\"/></w:r>",
              R"([{"t":"field","code":"PAGE","result":""}])", {"Texto oculto descartado"}},
             // A simple field inside the result of a complex one keeps its own result, and that
             // result still counts in the text of a live outer field.
             {fieldRuns("QUOTE", "<w:fldSimple w:instr=\" PAGE \">" + text("9") + "</w:fldSimple>"),
              R"([{"t":"field","code":"PAGE","result":"9"}])",
              {"Campos QUOTE importados como texto (se conserva su \u00FAltimo valor)"}},
             {fieldRuns("REF a", text("uno ") + "<w:fldSimple w:instr=\"PAGE\">" + text("7") + "</w:fldSimple>" + text(" tres")),
              R"([{"t":"field","code":"REF a","result":"uno 7 tres"}])", {}},
             // A field that begins inside a hyperlink and ends after it: the link's text before
             // the field stays ahead of it.
             {"<w:hyperlink w:anchor=\"a\">" + text("A") + "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
              "<w:r><w:instrText>PAGE</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + text("2") +
                  "</w:hyperlink><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>" + text("B"),
              R"([{"t":"text","text":"A","char":{"link":"#a"}},{"t":"field","code":"PAGE","result":"2"},{"t":"text","text":"B"}])",
              {}},
             {"<w:hyperlink w:anchor=\"a\">" + text("A") + "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
              "<w:r><w:instrText>QUOTE</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + text("R") +
                  "</w:hyperlink>" + text("S") + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>",
              R"([{"t":"text","text":"A","char":{"link":"#a"}},{"t":"text","text":"R"},{"t":"text","text":"S"}])",
              {"Campos QUOTE importados como texto (se conserva su \u00FAltimo valor)"}},
         }) {
        ReadBody doc("<w:p>" + c.content + "</w:p><w:sectPr/>");
        EXPECT_EQ(doc.runs().dump(), c.runs) << c.content;
        // A copy is taken because the next step removes an entry from it.
        std::vector<std::string> warnings = doc.warnings();
        // This warning is about the page section, not fields. Removing it where present lets the
        // table list field warnings alone; std::erase does nothing when it is absent.
        std::erase(warnings, "El documento no declara w:sectPr: se usa A4 con m\u00E1rgenes de 1440 twips");
        EXPECT_EQ(warnings, c.warnings) << c.content;
    }
}

TEST(Fields, TableOfContentsAcrossParagraphsWithRelinkedPageReferences) {
    // The outer field opens in the first paragraph and closes in the second, and the bookmark its
    // entries point to comes only in the third, which becomes block b3.
    const std::string toc =
        "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>TOC \\o</w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
        "<w:hyperlink w:anchor=\"_Toc5\">" + text("Intro") + "</w:hyperlink></w:p>"
        "<w:p><w:hyperlink w:anchor=\"_Toc5\">" + text("Intro") + fieldRuns("PAGEREF _Toc5 \\h", text("1")) +
        "</w:hyperlink><w:hyperlink w:anchor=\"plain\">" + text("p") + "</w:hyperlink>" +
        "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>"
        "<w:p><w:bookmarkStart w:name=\"Zeta\"/><w:bookmarkStart w:name=\"_Toc5\"/><w:bookmarkStart w:name=\"zeta\"/>" +
        text("Intro") + "</w:p><w:sectPr/>";
    // Visible bookmarks that sort on either side of the hidden one must not hide it.
    ReadBody doc(toc);
    // Page references are resolved as a second pass over the finished blocks, since a table of
    // contents comes before the headings it names and their block ids are not known while it is
    // read.
    doc.importer->resolvePageRefs(doc.blocks);
    // First paragraph: the result inside the open field arrives without its link.
    EXPECT_EQ(doc.runs(0).dump(), R"([{"t":"text","text":"Intro"}])");
    // Both the link "#_Toc5" and the code of the nested PAGEREF now name b3, with the \h switch
    // kept. "#plain" matches no bookmark and stays as written.
    EXPECT_EQ(doc.runs(1).dump(),
              R"([{"t":"text","text":"Intro","char":{"link":"#b3"}},)"
              R"({"t":"field","code":"PAGEREF b3 \\h","result":"1"},{"t":"text","text":"p","char":{"link":"#plain"}}])");
    // The iterators must belong to one container, so this works only while warnings() returns a
    // reference to the same list on both calls.
    EXPECT_NE(std::find(doc.warnings().begin(), doc.warnings().end(),
                        "Campos que abarcan varios p\u00E1rrafos (\u00EDndices, tablas de contenido\u2026) importados como texto"),
              doc.warnings().end());
}

TEST(Fields, HyperlinkTargetsAndNesting) {
    // The relationships passed in declare rId1 but not rId9, so the first link has to fall back on
    // its anchor. The nested link replaces the outer target for its own text, and a hyperlink with
    // neither id nor anchor is just text.
    ReadBody doc("<w:p><w:hyperlink r:id=\"rId9\" w:anchor=\"a\">" + text("x") +
                     "<w:r><w:br/></w:r><w:hyperlink w:anchor=\"inner\">" + text("y") + "</w:hyperlink></w:hyperlink>"
                     "<w:hyperlink r:id=\"rId1\">" + text("z") + "</w:hyperlink><w:hyperlink>" + text("none") +
                     "</w:hyperlink></w:p><w:sectPr/>",
                 {{"word/_rels/document.xml.rels",
                   relationshipsXml(R"(<Relationship Id="rId1" Type="x/hyperlink" Target="https://e.org/?a=1&amp;b" TargetMode="External"/>)")}});
    // The line break between the linked texts is an item of its own and carries no link. The
    // target is the decoded attribute value, so "&amp;" in the relationship has become "&".
    EXPECT_EQ(doc.runs().dump(),
              R"([{"t":"text","text":"x","char":{"link":"#a"}},{"t":"break","type":"line"},)"
              R"({"t":"text","text":"y","char":{"link":"#inner"}},{"t":"text","text":"z","char":{"link":"https://e.org/?a=1&b"}},)"
              R"({"t":"text","text":"none"}])");
}

// Word keeps the fragment of a web address apart from it, in w:anchor: the link is the address
// with its fragment. An address that already has one is taken as written.
TEST(Fields, AnAddressAndItsAnchorMakeOneLink) {
    struct Case { const char* target; const char* anchor; const char* link; };
    for (const Case& c : std::vector<Case>{{"https://e.org/page", "section-2", "https://e.org/page#section-2"},
                                           {"https://e.org/page", "", "https://e.org/page"},
                                           {"https://e.org/page#top", "other", "https://e.org/page#top"},
                                           {"mailto:a@e.org", "", "mailto:a@e.org"}}) {
        // An empty anchor leaves the attribute out altogether, so those rows test a link without
        // w:anchor rather than one with an empty value.
        const std::string anchorAttr = *c.anchor ? std::string(" w:anchor=\"") + c.anchor + "\"" : std::string();
        ReadBody doc("<w:p><w:hyperlink r:id=\"rId1\"" + anchorAttr + ">" + text("x") + "</w:hyperlink></w:p><w:sectPr/>",
                     {{"word/_rels/document.xml.rels",
                       relationshipsXml(std::string(R"(<Relationship Id="rId1" Type="x/hyperlink" TargetMode="External" Target=")") +
                                        c.target + "\"/>")}});
        EXPECT_EQ(doc.runs().dump(), std::string(R"([{"t":"text","text":"x","char":{"link":")") + c.link + "\"}}]")
            << c.target << " " << c.anchor;
    }
}

TEST(Fields, OnlyHyperlinkRelationshipsBecomeLinks) {
    // These use full relationship type addresses, while the link tests above get by with
    // "x/hyperlink", so recognition must not depend on the whole type string.
    const std::string rels = relationshipsXml(
        R"(<Relationship Id="rImg" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" )"
        R"(Target="../../../../../../etc/passwd"/>)"
        R"(<Relationship Id="rHdr" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/header" )"
        R"(Target="header1.xml"/>)");
    ReadBody doc("<w:p><w:hyperlink r:id=\"rImg\">" + text("a") + "</w:hyperlink>"
                 "<w:hyperlink r:id=\"rHdr\" w:anchor=\"marca\">" + text("b") + "</w:hyperlink></w:p><w:sectPr/>",
                 {{"word/_rels/document.xml.rels", rels}});
    // The image's path is no target; the anchor stands when there is one.
    EXPECT_EQ(doc.runs().dump(), R"([{"t":"text","text":"a"},{"t":"text","text":"b","char":{"link":"#marca"}}])");
    // Two links have a relationship of the wrong kind, yet the warning must appear once for the
    // document, not once per link.
    EXPECT_EQ(std::count(doc.warnings().begin(), doc.warnings().end(),
                         "V\u00EDnculos cuya relaci\u00F3n no es de hiperv\u00EDnculo: se importa su texto sin el v\u00EDnculo"),
              1);
}

// A REF field shows the text its bookmark spans: the bookmarks REF fields name reach the
// document with their span, Word's hidden ones included, or the copy shows no source for them.
TEST(Fields, BookmarksThatReferencesNameAreKeptWithTheirSpan) {
    const auto start = [](const char* id, const char* name) {
        return std::string("<w:bookmarkStart w:id=\"") + id + "\" w:name=\"" + name + "\"/>";
    };
    // An end mark carries only an id, so a span can be found only by pairing it with the start
    // that has the same w:id.
    const auto end = [](const char* id) { return std::string("<w:bookmarkEnd w:id=\"") + id + "\"/>"; };
    // The whole package is imported here rather than just the body, because the bookmark list is
    // part of the finished document.
    const Imported in = importPackage(packageOf(bodyXml(
        // b1: "Tabla 1" spanned by a hidden bookmark; a visible one spans "cifras"; a hidden one
        // starts here and ends in the next paragraph; a TOC bookmark only a PAGEREF names.
        "<w:p>" + start("1", "_Ref71265628") + text("Tabla 1") + end("1") + text(": las ") + start("2", "cifras") +
        text("cifras") + end("2") + start("3", "_Ref2") + text(" del a\u00F1o") + start("4", "_Toc9") + end("4") +
        start("5", "aparte") + text(".") + end("5") + start("6", "_Ref404") + end("6") + "</w:p>"
        "<w:p>" + text("sigue") + end("3") + "</w:p>"
        // b3: the references.
        "<w:p>" + text("Ver ") + fieldRuns(" REF _Ref71265628 \\h ", text("Tabla 1")) + text(", ") +
        fieldRuns("REF cifras \\h", text("cifras")) + text(", ") + fieldRuns("REF _Ref2", text(" del a\u00F1o sigue")) +
        fieldRuns("REF _Ref71265628 \\p", text("arriba")) + fieldRuns("PAGEREF _Toc9 \\h", text("1")) +
        fieldRuns("REF _nada \\h", text("?")) + fieldRuns("REF _Ref404", text("")) + "</w:p><w:sectPr/>")));
    // Stops the test when the import fails, since the checks below index into the document.
    ASSERT_EQ(in.error, "");
    // Offsets count characters within the block: "Tabla 1" covers 0 to 7, ": las " brings the next
    // to 13, "cifras" ends at 19, and " del año" adds 8 to reach 27, with ñ counted once. An end
    // is given only for a span that a REF names, that is not empty and that closes in its own
    // block. So "aparte" lacks one as unreferenced, _Ref2 because it runs into the next paragraph,
    // and _Ref404 because it is empty. _Toc9 is left out, and _nada has no bookmark to list.
    // Visible names come before hidden ones.
    EXPECT_EQ(in.doc["bookmarks"].dump(),
              R"([{"name":"cifras","blockId":"b1","offset":13,"end":19},{"name":"aparte","blockId":"b1","offset":27},)"
              R"({"name":"_Ref71265628","blockId":"b1","offset":0,"end":7},{"name":"_Ref2","blockId":"b1","offset":19},)"
              R"({"name":"_Ref404","blockId":"b1","offset":28}])");
    // The saved results stay, and the page reference is still aimed at its block.
    const Json& runs = in.doc["body"].at(2)["runs"];
    // Text and fields alternate at first, so the first reference is run 1, and the PAGEREF follows
    // three more REF fields at run 7. Adding a piece to that paragraph shifts these indexes.
    EXPECT_EQ(runs.at(1).dump(), R"({"t":"field","code":"REF _Ref71265628 \\h","result":"Tabla 1"})");
    // _Toc9 is missing from the bookmark list, but its position still served to turn the name into
    // the block id b1.
    EXPECT_EQ(runs.at(7)["code"], Json("PAGEREF b1 \\h"));
}

TEST(Fields, PageReferencesUntouchedWithoutBookmarks) {
    ReadBody doc("<w:p>" + fieldRuns("PAGEREF _Toc9 \\h", text("4")) + "</w:p><w:sectPr/>");
    // With no bookmark in the body there is nothing to aim at, so the pass must leave the code
    // with Word's own name instead of blanking it or inventing a block id.
    doc.importer->resolvePageRefs(doc.blocks);
    EXPECT_EQ(doc.runs().at(0)["code"], Json("PAGEREF _Toc9 \\h"));
}

} // namespace
} // namespace nolvar::docx
