/*
 * Imports small packages built in memory and checks what comes back: the exact error text when the
 * input is refused, otherwise the document's content, name, date and warnings. Helpers write the
 * XML of single parts, and packageOf or zipOf turns the parts into an archive, zipOf where a test
 * sets the whole list itself. Tests with several inputs keep them in a local table and run the
 * same checks on each row. Every test first asserts whether the import succeeded, and only then
 * reads the document or the error.
 */
#include "DocxFixture.h"

#include "model/DocumentJson.h"

#include <gtest/gtest.h>

namespace nolvar::docx {
namespace {

using namespace test;
using nolvar::test::zipOf;

const std::string kMinimalBody = "<w:p><w:r><w:t>Hola</w:t></w:r></w:p><w:sectPr/>";

std::string coreXml(const std::string& children) {
    return R"(<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" )"
           R"(xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/">)" + children +
           "</cp:coreProperties>";
}

// A paragraph whose run sits `depth` elements deep in smart tags.
std::string deepParagraph(int depth) {
    // Both halves grow in step, one tag each per level, so the result is balanced at every depth,
    // and a depth of 0 gives a plain paragraph.
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<w:smartTag>";
        close += "</w:smartTag>";
    }
    return "<w:p>" + open + "<w:r><w:t>x</w:t></w:r>" + close + "</w:p>";
}

// A run whose start tag holds `count` attributes.
std::string manyAttributes(int count) {
    std::string tag = "<w:r";
    // The number makes the names differ, because XML does not allow the same attribute twice in a
    // tag; 257 of them run from a0 to a256.
    for (int i = 0; i < count; ++i) tag += " x:a" + std::to_string(i) + "=\"1\"";
    return tag + "><w:t>x</w:t></w:r>";
}

std::string packageRels(const std::string& target) {
    return relationshipsXml(R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
                            R"(relationships/officeDocument" Target=")" + target + "\"/>");
}

TEST(ImportDriver, InputFailuresGiveOneText) {
    // Half of this package serves as the cut archive: a ZIP keeps its central directory at the
    // end, so the first half has lost it.
    const std::string valid = packageOf(documentXml(kMinimalBody));
    struct Case { const char* what; std::string bytes; const char* error; };
    // The limits are crossed by different amounts: 600 nested tags against 512 levels, but 257
    // attributes against 256, just one too many. The document type is written in lower case and
    // must be refused all the same. In the last row the relationship names a part that the archive
    // lacks, and the message still speaks of word/document.xml.
    for (const Case& c : std::vector<Case>{
             {"not a zip", "hello", "El archivo no es un ZIP v\u00E1lido (.docx)"},
             {"cut archive", valid.substr(0, valid.size() / 2), "El archivo no es un ZIP v\u00E1lido (.docx)"},
             {"spreadsheet",
              zipOf({{"[Content_Types].xml", "<Types><Override ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>"},
                     {"word/document.xml", documentXml(kMinimalBody)}}),
              "El archivo no es un documento de Word (.docx): falta [Content_Types].xml de WordprocessingML"},
             {"no content types", zipOf({{"word/document.xml", documentXml(kMinimalBody)}}),
              "El archivo no es un documento de Word (.docx): falta [Content_Types].xml de WordprocessingML"},
             {"no document", zipOf({{"[Content_Types].xml", kContentTypes}}),
              "El archivo no es un documento de Word (.docx): falta word/document.xml"},
             {"doctype", packageOf("<!doctype w:document>" + documentXml(kMinimalBody)),
              "word/document.xml declara DOCTYPE/ENTITY (posible XXE): rechazado por seguridad"},
             {"malformed", packageOf("<w:document><w:body>"), "word/document.xml no es XML v\u00E1lido"},
             {"nested past 512 levels", packageOf(documentXml(deepParagraph(600) + kMinimalBody)),
              "word/document.xml anida elementos a m\u00E1s de 512 niveles: rechazado por seguridad"},
             {"a tag of 257 attributes", packageOf(documentXml("<w:p>" + manyAttributes(257) + "</w:p>")),
              "word/document.xml tiene una etiqueta con m\u00E1s de 256 atributos: rechazado por seguridad"},
             {"no body", packageOf(R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><x/></w:document>)"),
              "word/document.xml no contiene <w:body>"},
             {"strict conformance",
              packageOf(R"(<w:document xmlns:w="http://purl.oclc.org/ooxml/wordprocessingml/main"><w:body><w:p/></w:body></w:document>)"),
              "El documento usa la conformidad estricta ISO/IEC 29500 (Strict), que no se admite: gu\u00E1rdelo como "
              "documento de Word (.docx) normal"},
             {"main part named by a relationship that is missing",
              zipOf({{"[Content_Types].xml", kContentTypes}, {"_rels/.rels", packageRels("word/main.xml")}}),
              "El archivo no es un documento de Word (.docx): falta word/document.xml"},
         }) {
        const core::Result<io::LoadedDocument> result = importDocx(c.bytes, "f.docx");
        ASSERT_FALSE(result.ok()) << c.what;
        EXPECT_EQ(result.error(), c.error) << c.what;
    }
}

TEST(ImportDriver, TheMainPartIsWhereThePackageRelationshipPutsIt) {
    // The reference rH is resolved through the relationships of the main part, so the header's
    // text appears only if the importer looked for them beside the part it really opened.
    const std::string body = "<w:p><w:r><w:t>Hola</w:t></w:r></w:p><w:sectPr><w:headerReference w:type=\"default\" "
                             "r:id=\"rH\"/></w:sectPr>";
    const std::string header = R"(<w:hdr xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
                               "<w:p><w:r><w:t>Cabecera</w:t></w:r></w:p></w:hdr>";
    // The target is relative to the folder of the main part, so the same text leads to
    // doc/cabecera.xml in one row and word/cabecera.xml in the other.
    const std::string relationships =
        relationshipsXml(R"(<Relationship Id="rH" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
                         R"(relationships/header" Target="cabecera.xml"/>)");
    struct Case { const char* what; Parts parts; };
    // In the second row word/document.xml is broken XML, so an importer that chose it over the
    // relationship would fail instead of passing by luck.
    for (const Case& c : std::vector<Case>{
             {"main part in another folder",
              {{"[Content_Types].xml", kContentTypes}, {"_rels/.rels", packageRels("/doc/principal.xml")},
               {"doc/principal.xml", documentXml(body)}, {"doc/_rels/principal.xml.rels", relationships},
               {"doc/cabecera.xml", header}}},
             {"relationship preferred to word/document.xml",
              {{"[Content_Types].xml", kContentTypes}, {"_rels/.rels", packageRels("word/main.xml")},
               {"word/document.xml", "<roto"}, {"word/main.xml", documentXml(body)},
               {"word/_rels/main.xml.rels", relationships}, {"word/cabecera.xml", header}}},
         }) {
        const core::Result<io::LoadedDocument> result = importDocx(zipOf(c.parts), "f.docx");
        ASSERT_TRUE(result.ok()) << c.what << ": " << result.error();
        const Json json = model::documentToJson(result.value().document);
        // One paragraph comes from the body and one from the header, whose paragraph stands in the
        // same array after the body's.
        ASSERT_EQ(json["body"].size(), 2u) << c.what;
        EXPECT_EQ(json["body"].at(0)["runs"].at(0)["text"], Json("Hola")) << c.what;
        EXPECT_EQ(json["body"].at(1)["runs"].at(0)["text"], Json("Cabecera")) << c.what;
    }
}

TEST(ImportDriver, NameAndDatesFromCoreProperties) {
    struct Case { std::string core; std::string name; const char* expectedName; const char* created; };
    // The rows follow the fallback for the name: the title without its outer spaces, then the file
    // name when the title is blank, and Documento1.docx when there is neither. The date is moved
    // to UTC, 10:20:30+02:00 becoming 08:20:30Z.
    for (const Case& c : std::vector<Case>{
             {coreXml("<dc:title> Informe </dc:title><dcterms:created>2024-03-05T10:20:30+02:00</dcterms:created>"),
              "f.docx", "Informe", "2024-03-05T08:20:30Z"},
             {coreXml("<dc:title>   </dc:title>"), "f.docx", "f.docx", nullptr},
             {"", "", "Documento1.docx", nullptr},
         }) {
        Parts extra;
        // An empty text leaves the part out of the package rather than adding an empty one.
        if (!c.core.empty()) extra.push_back({"docProps/core.xml", c.core});
        const core::Result<io::LoadedDocument> result = importDocx(packageOf(documentXml(kMinimalBody), extra), c.name);
        ASSERT_TRUE(result.ok()) << result.error();
        const model::Document& doc = result.value().document;
        EXPECT_EQ(doc.name, c.expectedName);
        if (c.created) {
            // The first 19 characters run to the seconds, 2024-03-05T08:20:30, so it does not
            // matter whether fractions follow.
            EXPECT_EQ(doc.createdAt.substr(0, 19), std::string(c.created).substr(0, 19));
        }
        EXPECT_EQ(result.value().format, io::FileFormat::Docx);
    }
}

TEST(ImportDriver, DocumentValueHoldsTheTextAndOnlyTheKeysItHas) {
    const core::Result<io::LoadedDocument> result =
        importDocx(packageOf(documentXml("<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>T\xC3\xADtulo</w:t></w:r></w:p>" +
                                         kMinimalBody)),
                   "f.docx");
    ASSERT_TRUE(result.ok()) << result.error();
    const Json json = model::documentToJson(result.value().document);
    EXPECT_EQ(json["body"].size(), 2u);
    EXPECT_EQ(json["body"].at(0)["runs"].at(0)["text"], Json("T\xC3\xADtulo"));
    EXPECT_EQ(json["body"].at(0)["style"], Json("Heading1"));
    EXPECT_TRUE(json["bookmarks"].arrayRef().empty());
    EXPECT_TRUE(json["pageColor"].isNull());
    // The message is evaluated only when the expectation fails, and then there is at least one
    // warning for front() to return.
    EXPECT_TRUE(result.value().warnings.empty()) << result.value().warnings.front();
}

TEST(ImportDriver, Utf16StylesWithDoctypeWarnTwice) {
    const core::Result<io::LoadedDocument> result =
        importDocx(packageOf(documentXml(kMinimalBody),
                             {{"word/styles.xml", utf16le("<?xml version=\"1.0\" encoding=\"UTF-16\"?><!DOCTYPE x><w:styles/>")},
                              {"word/charts/chart1.xml", "<c/>"}}),
                   "f.docx");
    ASSERT_TRUE(result.ok()) << result.error();
    // The styles part accounts for two of the three, one for the document type and one for the
    // fallback to default styles; the first comes from the chart.
    EXPECT_EQ(result.value().warnings,
              (std::vector<std::string>{"Gr\u00E1ficos de Word descartados",
                                        "La parte word/styles.xml declara DOCTYPE/ENTITY (posible XXE): rechazada",
                                        "word/styles.xml ilegible: se usan los estilos por defecto"}));
}

// A part in a single-byte Latin encoding reads as written; one in an encoding the reader does
// not know is read as UTF-8 and says so, with the name it declared cut short when it is long.
TEST(ImportDriver, DeclaredEncodings) {
    // The first 55 characters that documentXml writes are dropped so that the declaration built
    // here opens the part. The number is tied to the exact text documentXml starts with and must
    // change with it.
    const auto bodyIn = [](const std::string& encoding, const std::string& text) {
        return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>" +
               documentXml("<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>").substr(55);
    };
    struct Case { std::string encoding; std::string bytes; const char* text; bool warned; };
    // The literals are split because a hex escape takes in every hex digit that follows: in one
    // piece, the a of "and" would become part of \xF1. Bytes 0x93, 0x94 and 0x80 are quotation
    // marks and the euro sign in windows-1252 but control codes in ISO-8859-1, so the second row
    // tells the two encodings apart.
    for (const Case& c : std::vector<Case>{
             {"ISO-8859-1", "Hola \xF1" "and\xFA", "Hola \u00F1and\u00FA", false},
             {"windows-1252", "\x93" "cita\x94 \x80", "\u201Ccita\u201D \u20AC", false},
             {"UTF-8", "Hola \xC3\xB1" "and\xC3\xBA", "Hola \u00F1and\u00FA", false},
             {"Shift_JIS", "Hola", "Hola", true},
             {std::string(300, 'E'), "Hola", "Hola", true},
         }) {
        const core::Result<io::LoadedDocument> result = importDocx(packageOf(bodyIn(c.encoding, c.bytes)), "f.docx");
        ASSERT_TRUE(result.ok()) << result.error();
        const core::Json json = model::documentToJson(result.value().document);
        EXPECT_EQ(json["body"].at(0)["runs"].at(0)["text"], core::Json(c.text)) << c.encoding;
        const std::vector<std::string>& warnings = result.value().warnings;
        // Built for every row, also for those that must not warn, so that its absence can be
        // checked. The name of 300 letters is expected as 64 and an ellipsis.
        const std::string expected = "La parte word/document.xml declara la codificaci\u00F3n " +
                                     (c.encoding.size() > 64 ? std::string(64, 'E') + "\u2026" : c.encoding) +
                                     ", que no se admite: se lee como UTF-8";
        EXPECT_EQ(std::count(warnings.begin(), warnings.end(), expected), c.warned ? 1 : 0) << c.encoding;
    }
}

// A name from the markup is echoed up to 64 bytes, not a megabyte of it.
TEST(ImportDriver, LongElementNamesAreCutInWarnings) {
    // The prefix with its colon and 62 letters make 64 bytes, and the b's start right after, so a
    // cut even one byte late would show a b in the warning.
    const std::string name = "x:" + std::string(62, 'a') + std::string(1 << 20, 'b');
    const core::Result<io::LoadedDocument> result =
        importDocx(packageOf(documentXml("<" + name + "/><w:p><w:r><w:t>x</w:t></w:r></w:p><w:sectPr/>")), "f.docx");
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result.value().warnings,
              std::vector<std::string>{"Elemento <x:" + std::string(62, 'a') + "\u2026> no soportado: ignorado"});
}

} // namespace
} // namespace nolvar::docx
