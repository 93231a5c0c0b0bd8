// The package: entries and their order, content types, relationships and failures.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "docx/DocxExport.h"
#include "docx/DocxMarkup.h"
#include "docx/tests/DocxTestSupport.h"
#include "model/DocumentJson.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"

namespace nolvar::docx {
namespace {

using testing::checkPackage;
using testing::entryNames;
using testing::entryText;
using testing::packageFor;

// Checks the finished package from the outside, by three routes: JSON turned into bytes by
// packageFor, the program run with its new command, and a model document handed to exportDocx.
// Entries are read back by name and many are compared as whole strings, so the order of attributes
// and elements counts as much as their values. An empty answer from checkPackage means it found
// nothing to report. Relationships is also driven alone, and the failure cases replace the last
// step of exportDocx to see which message comes out.
TEST(DocxPackage, BlankDocumentHasNineEntriesInOrder) {
    const Bytes package = packageFor("{}");
    // The whole list is compared, so an extra part in a blank document fails here just as a
    // missing or moved one does.
    EXPECT_EQ(entryNames(package),
              (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "docProps/core.xml", "docProps/app.xml",
                                        "word/_rels/document.xml.rels", "word/document.xml", "word/styles.xml",
                                        "word/settings.xml", "word/theme/theme1.xml"}));
    EXPECT_EQ(checkPackage(package), "");

    const std::string rels = entryText(package, "word/_rels/document.xml.rels");
    const std::string base = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // Ids follow the order in which the parts are added. Targets are relative to the folder of the
    // document part, hence theme/theme1.xml without word/ in front.
    EXPECT_EQ(rels, std::string(xmlDeclaration) +
                        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" Type=\"" + base + "styles\" Target=\"styles.xml\"/>"
                        "<Relationship Id=\"rId2\" Type=\"" + base + "settings\" Target=\"settings.xml\"/>"
                        "<Relationship Id=\"rId3\" Type=\"" + base + "theme\" Target=\"theme/theme1.xml\"/>"
                        "</Relationships>");

    const std::string types = entryText(package, "[Content_Types].xml");
    const std::string p = "application/vnd.openxmlformats-officedocument.wordprocessingml";
    // Overrides name parts from the package root with a leading slash, and put the two docProps
    // parts last although their entries come before the word ones. The .rels parts get no
    // override, because the default for their extension covers them.
    EXPECT_EQ(types,
              std::string(xmlDeclaration) +
                  "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                  "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                  "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                  "<Override PartName=\"/word/document.xml\" ContentType=\"" + p + ".document.main+xml\"/>"
                  "<Override PartName=\"/word/styles.xml\" ContentType=\"" + p + ".styles+xml\"/>"
                  "<Override PartName=\"/word/settings.xml\" ContentType=\"" + p + ".settings+xml\"/>"
                  "<Override PartName=\"/word/theme/theme1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>"
                  "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
                  "<Override PartName=\"/docProps/app.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
                  "</Types>");

    // These targets start at the package root, so they carry their folder. The core properties
    // type belongs to the package namespace and can't be built from base as its neighbours are.
    EXPECT_EQ(entryText(package, "_rels/.rels"),
              std::string(xmlDeclaration) +
                  "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" Type=\"" + base + "officeDocument\" Target=\"word/document.xml\"/>"
                  "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
                  "<Relationship Id=\"rId3\" Type=\"" + base + "extended-properties\" Target=\"docProps/app.xml\"/>"
                  "</Relationships>");
}

TEST(DocxPackage, NewWritesABlankDocument) {
    test::ScratchFolder folder;
    // The output name is relative and lands in the folder given as the last argument, which is
    // where it is read back below. The message repeats the name as it was typed.
    const test::RunResult run = test::runCli({"new", "blank.docx"}, {}, folder.path().string());
    EXPECT_EQ(run.out, "wrote blank.docx: Word document, blank document, 0 words\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.code, 0);
    const Bytes package = test::readBytes(folder / "blank.docx");
    EXPECT_EQ(entryNames(package).size(), 9u);
    EXPECT_EQ(checkPackage(package), "");
    // Even a blank document holds one paragraph, followed by the section properties that close the
    // body. The page is A4 in twentieths of a point: 11906 / 1440 inches is 210 mm.
    EXPECT_EQ(entryText(package, "word/document.xml"),
              std::string(xmlDeclaration) + "<w:document" + rootNamespaces() +
                  "><w:body><w:p></w:p><w:sectPr><w:pgSz w:w=\"11906\" "
                  "w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" "
                  "w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/><w:cols w:space=\"708\"/>"
                  "<w:docGrid w:linePitch=\"360\"/></w:sectPr></w:body></w:document>");
}

TEST(DocxPackage, RelationshipsWriteTypesTargetsAndModes) {
    struct Case {
        const char* type;
        const char* target;
        // An empty mode leaves the TargetMode attribute out altogether.
        const char* mode;
        // The text expected right after the id. "B " stands for the long base address, which a
        // plain literal in the table can't be joined with.
        const char* expected;
    };
    const std::string base = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // A short type gets the base address in front, even one as short as "ab", while a type that is
    // already a full address is kept. Types and targets are both escaped.
    const Case cases[] = {
        {"styles", "styles.xml", "", "Type=\"B styles\" Target=\"styles.xml\"/>"},
        {"http://x.example/rel", "a.xml", "", "Type=\"http://x.example/rel\" Target=\"a.xml\"/>"},
        {"ab", "a.xml", "", "Type=\"B ab\" Target=\"a.xml\"/>"},
        {"hyperlink", "http://e.example/?a=1&b=<2>", "External",
         "Type=\"B hyperlink\" Target=\"http://e.example/?a=1&amp;b=&lt;2&gt;\" TargetMode=\"External\"/>"},
        {"x&y", "t", "", "Type=\"B x&amp;y\" Target=\"t\"/>"},
    };
    for (const Case& c : cases) {
        Relationships rels;
        // Each case has its own Relationships, so numbering starts at rId1 again and the entry
        // under test becomes rId2.
        EXPECT_EQ(rels.add("first", "f", ""), "rId1");
        EXPECT_EQ(rels.add(c.type, c.target, c.mode), "rId2");
        std::string expected = c.expected;
        // Both characters of the mark are replaced, so "B styles" becomes the base address
        // directly followed by "styles". The case with a full address has no mark and stays as it
        // is.
        if (auto at = expected.find("B "); at != std::string::npos) expected.replace(at, 2, base);
        const std::string xml = rels.writeXml();
        EXPECT_NE(xml.find("<Relationship Id=\"rId2\" " + expected), std::string::npos) << xml;
    }
    Relationships empty;
    EXPECT_EQ(empty.writeXml(), std::string(xmlDeclaration) +
                                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                    "</Relationships>");
}

TEST(DocxPackage, FailuresBecomeMessagesAndNoPackage) {
    const model::Document document;
    struct Case {
        DocxWriter::ArchiveFinish finish;
        const char* message;
    };
    // The two lambdas that only throw must spell out their return type, since it would otherwise
    // be deduced as void. Running out of memory has its own message without the exception's text,
    // although bad_alloc is a std::exception too; the runtime_error has its text added after a
    // colon.
    const Case cases[] = {
        {[](io::ZipWriter&) { return std::optional<Bytes>(); }, "No se pudo crear el .docx"},
        {[](io::ZipWriter&) -> std::optional<Bytes> { throw std::bad_alloc(); },
         "No hay memoria suficiente para crear el .docx"},
        {[](io::ZipWriter&) -> std::optional<Bytes> { throw std::runtime_error("disco lleno"); },
         "No se pudo crear el .docx: disco lleno"},
    };
    for (const Case& c : cases) {
        auto result = exportDocx(document, c.finish);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), c.message);
    }
}

TEST(DocxPackage, ExportsAModelDocument) {
    auto document = model::parseDocumentJson(
        R"({"version":1,"name":"Informe & notas.docx","body":[{"t":"p","id":"p1","runs":[{"t":"text","text":"Hola mundo"}]}]})");
    ASSERT_TRUE(document.ok()) << document.error();
    auto package = exportDocx(document.value());
    ASSERT_TRUE(package.ok()) << package.error();
    EXPECT_EQ(checkPackage(package.value()), "");
    // The bare opening tag is part of the search, so an attribute on w:t would make this fail for
    // a text without outer spaces.
    EXPECT_NE(entryText(package.value(), "word/document.xml").find("<w:t>Hola mundo</w:t>"), std::string::npos);
    // The title is the document's name with its extension kept and the ampersand escaped.
    EXPECT_NE(entryText(package.value(), "docProps/core.xml").find("<dc:title>Informe &amp; notas.docx</dc:title>"),
              std::string::npos);
}

} // namespace
} // namespace nolvar::docx
