// Cross-references through a Word round trip, read back by LibreOffice: a REF, PAGEREF or
// NOTEREF field and a link to a bookmark find their source in our copy and show the text the
// original shows. Three documents: one LibreOffice wrote with its own references (to a heading
// and to a bookmarked phrase), one written the way Word writes them ("_Ref" bookmarks), and one
// of ours whose header and note refer to a heading of the body.
#include <gtest/gtest.h>

#include "docx/DocxExport.h"
#include "docx/tests/PartsFixture.h"
#include "model/DocumentJson.h"
#include "testing/JsonLiteral.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"

namespace nolvar::docx {
namespace {

using namespace test;
namespace tools = ::nolvar::test;

std::string text(const std::string& t) { return "<w:r><w:t xml:space=\"preserve\">" + t + "</w:t></w:r>"; }

std::string complexField(const std::string& instruction, const std::string& result) {
    return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> " + instruction +
           " </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + text(result) +
           "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}

// A caption bookmarked as Word bookmarks it, a footnote reference bookmarked for NOTEREF, and
// a paragraph and a note that refer to them.
std::string wordStylePackage() {
    const std::string body =
        "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"_Ref71265628\"/>" + text("Table ") +
        complexField("SEQ Table \\* ARABIC", "1") + "<w:bookmarkEnd w:id=\"0\"/>" + text(": yearly figures") + "</w:p>"
        "<w:p>" + text("Growth") + "<w:bookmarkStart w:id=\"1\" w:name=\"_Ref71265700\"/>"
        "<w:r><w:footnoteReference w:id=\"1\"/></w:r><w:bookmarkEnd w:id=\"1\"/>" + text(" was steady.") + "</w:p>"
        "<w:p>" + text("See ") + complexField("REF _Ref71265628 \\h", "Table 1") + text(" on page ") +
        complexField("PAGEREF _Ref71265628 \\h", "1") + text(", note ") + complexField("NOTEREF _Ref71265700 \\h", "1") +
        text(" and ") + complexField("HYPERLINK \\l \"_Ref71265628\"", "the table") + text(".") + "</w:p><w:sectPr/>";
    const std::string footnotes = partXml(
        "w:footnotes", "<w:footnote w:type=\"separator\" w:id=\"0\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
                       "<w:footnote w:id=\"1\"><w:p>" + text("Source: see ") +
                           complexField("REF _Ref71265628 \\h", "Table 1") + text(".") + "</w:p></w:footnote>");
    return packageOf(bodyXml(body), {{"word/footnotes.xml", footnotes}});
}

// Ours: a header and a note give the page of a heading of the body; the header also links to it.
std::vector<std::uint8_t> nativeWithHeaderReferences() {
    core::Result<model::Document> document = model::documentFromJson(::nolvar::test::J(R"({"version":1,"body":[
        {"t":"p","id":"h1","style":"Heading1","runs":[{"t":"text","text":"Resultados"}]},
        {"t":"p","id":"p2","style":"Normal","runs":[{"t":"text","text":"Texto"},
            {"t":"field","code":"NOTEREF n1","result":"1","char":{"sup":true}}]},
        {"t":"p","id":"hd","style":"Normal","hf":{"kind":"header"},"runs":[
            {"t":"text","text":"Cabecera","char":{"link":"#h1"}},{"t":"text","text":" en la p\u00E1gina "},
            {"t":"field","code":"PAGEREF h1 \\h","result":"1"}]},
        {"t":"p","id":"n1","style":"Normal","fn":{"id":"n1"},"runs":[
            {"t":"text","text":"Nota de la p\u00E1gina "},{"t":"field","code":"PAGEREF h1","result":"1"}]}]})"));
    EXPECT_TRUE(document.ok()) << document.error();
    if (!document.ok()) return {};
    core::Result<std::vector<std::uint8_t>> bytes = exportDocx(document.value());
    EXPECT_TRUE(bytes.ok());
    return bytes.ok() ? bytes.take() : std::vector<std::uint8_t>();
}

// Our .docx copy of a .docx.
std::vector<std::uint8_t> roundTrip(const std::string& original) {
    core::Result<io::LoadedDocument> loaded = importDocx(original, "in.docx");
    EXPECT_TRUE(loaded.ok()) << loaded.error();
    if (!loaded.ok()) return {};
    core::Result<std::vector<std::uint8_t>> bytes = exportDocx(loaded.value().document);
    EXPECT_TRUE(bytes.ok());
    return bytes.ok() ? bytes.take() : std::vector<std::uint8_t>();
}

// Runs of white space as one space.
std::string oneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r';
        if (space && (out.empty() || out.back() == ' ')) continue;
        out += space ? ' ' : c;
    }
    return out;
}

TEST(DocxCrossReferences, LibreOfficeFindsEverySourceInTheCopy) {
    if (!tools::haveTool("soffice") || !tools::haveTool("pdftotext")) GTEST_SKIP() << "LibreOffice or pdftotext is not installed";
    tools::ScratchFolder folder;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> copy;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"lo", roundTrip(tools::readFile(std::string(NOLVAR_TEST_DATA) + "/lo-refs.docx")),
         {"V\u00E9ase Resultados anuales en la p\u00E1gina 1 y las cifras del a\u00F1o."}},
        {"word", roundTrip(wordStylePackage()), {"See Table 1 on page 1, note 1 and the table.", "Source: see Table 1."}},
        {"native", nativeWithHeaderReferences(), {"Cabecera en la p\u00E1gina 1", "Nota de la p\u00E1gina 1"}},
    };
    std::string files;
    for (const Case& c : cases) {
        ASSERT_FALSE(c.copy.empty()) << c.name;
        tools::writeFile(folder / (std::string(c.name) + ".docx"), std::span<const std::uint8_t>(c.copy));
        files += " " + tools::shellQuote(folder.file(std::string(c.name) + ".docx"));
    }
    // One start of LibreOffice for the three, under a profile of its own.
    ASSERT_TRUE(tools::runShell("cd " + tools::shellQuote(folder.path()) + " && soffice --headless --norestore -env:UserInstallation=file://" +
                         folder.file("profile") + " --convert-to pdf" + files + " >/dev/null 2>&1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = folder.file(std::string(c.name) + ".pdf");
        const std::string shown = oneLine(tools::commandOutput("pdftotext " + tools::shellQuote(pdf) + " -"));
        EXPECT_EQ(shown.find("Error: Reference source not found"), std::string::npos) << shown;
        for (const std::string& phrase : c.shown) EXPECT_NE(shown.find(phrase), std::string::npos) << phrase << "\n" << shown;
    }
}

} // namespace
} // namespace nolvar::docx
