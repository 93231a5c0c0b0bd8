// Opening Word documents from the built binary: the input failures, and real files written by
// pandoc, python-docx and LibreOffice going through info, stats and convert.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Json.h"
#include "testing/CompoundFile.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"
#include "testing/ZipBuilder.h"

using namespace nolvar::test;

namespace {

const std::string kWordTypes = "<Types><Override ContentType=\"application/vnd.openxmlformats-officedocument."
                               "wordprocessingml.document.main+xml\"/></Types>";
const std::string kDocument = "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                              "<w:body><w:p><w:r><w:t>Hola</w:t></w:r></w:p><w:sectPr/></w:body></w:document>";

std::string sample(const std::string& name) { return std::string(NOLVAR_SOURCE_DIR) + "/docx/tests/data/" + name; }

// The start of a compound file as a password-protected Word document begins: the signature, a
// header, then a directory entry whose UTF-16LE name is "EncryptedPackage".
std::string encryptedCompoundFile() { return nolvar::test::compoundFileNaming("EncryptedPackage"); }

TEST(WordImportRun, InputFailuresExitOneWithTheirSentence)
{
    ScratchFolder dir;
    const std::string valid = zipOf({{"[Content_Types].xml", kWordTypes}, {"word/document.xml", kDocument}});
    struct Case { const char* file; std::string bytes; const char* error; };
    const std::vector<Case> cases = {
        {"sheet.docx",
         zipOf({{"[Content_Types].xml", "<Types><Override ContentType=\"application/vnd.openxmlformats-officedocument."
                                        "spreadsheetml.sheet.main+xml\"/></Types>"},
                {"word/document.xml", kDocument}}),
         "El archivo no es un documento de Word (.docx): falta [Content_Types].xml de WordprocessingML"},
        {"nodoc.docx", zipOf({{"[Content_Types].xml", kWordTypes}}),
         "El archivo no es un documento de Word (.docx): falta word/document.xml"},
        {"doctype.docx", zipOf({{"[Content_Types].xml", kWordTypes}, {"word/document.xml", "<!doctype x>" + kDocument}}),
         "word/document.xml declara DOCTYPE/ENTITY (posible XXE): rechazado por seguridad"},
        {"strict.docx",
         zipOf({{"[Content_Types].xml", kWordTypes},
                {"word/document.xml", "<w:document xmlns:w=\"http://purl.oclc.org/ooxml/wordprocessingml/main\">"
                                      "<w:body><w:p/></w:body></w:document>"}}),
         "El documento usa la conformidad estricta ISO/IEC 29500 (Strict), que no se admite: gu\u00E1rdelo como "
         "documento de Word (.docx) normal"},
        {"cifrado.docx", encryptedCompoundFile(),
         "El documento est\u00E1 protegido con contrase\u00F1a (cifrado) y no se puede abrir: quite la contrase\u00F1a "
         "y gu\u00E1rdelo de nuevo"},
        {"nobody.docx",
         zipOf({{"[Content_Types].xml", kWordTypes},
                {"word/document.xml", "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                                      "<w:p/></w:document>"},
                {"word/charts/chart1.xml", "<c/>"}}),
         "word/document.xml no contiene <w:body>"},
        {"cut.docx", valid.substr(0, valid.size() - 30), "El archivo no es un ZIP v\u00E1lido (.docx)"},
    };
    for (const Case& c : cases) {
        writeFile(dir.file(c.file), c.bytes);
        const RunResult r = runCli({"stats", "--no-layout", c.file}, {}, dir.path());
        EXPECT_EQ(r.code, 1) << c.file;
        EXPECT_EQ(r.err, std::string("error: ") + c.file + ": " + c.error + "\n") << c.file; // no warning before it
        EXPECT_EQ(r.out, "") << c.file;
    }
}

TEST(WordImportRun, SampleFilesGoThroughEveryCommandThatReads)
{
    ScratchFolder dir;
    for (const std::string name : {"pandoc-sample", "pydocx-sample", "lo-sample"}) {
        const std::string docx = sample(name + ".docx");
        const RunResult info = runCli({"info", "--json", "--no-layout", docx});
        ASSERT_EQ(info.code, 0) << name << info.err;
        const auto json = nolvar::core::Json::parse(info.out);
        ASSERT_TRUE(json.ok()) << name;
        EXPECT_EQ(json.value()["format"], nolvar::core::Json("docx")) << name;
        EXPECT_EQ(json.value()["tables"], nolvar::core::Json(1)) << name;

        const RunResult stats = runCli({"stats", "--no-layout", docx});
        EXPECT_EQ(stats.code, 0) << name << stats.err;

        for (const std::string ext : {"nolvar", "json", "txt", "html"}) {
            const RunResult r = runCli({"convert", docx, name + "." + ext}, {}, dir.path());
            EXPECT_EQ(r.code, 0) << name << "." << ext << ": " << r.err;
        }
        // The package reopens with the same text.
        const RunResult reopened = runCli({"convert", name + ".nolvar", name + "-again.txt"}, {}, dir.path());
        EXPECT_EQ(reopened.code, 0) << reopened.err;
        EXPECT_EQ(readFile(dir.file(name + "-again.txt")), readFile(dir.file(name + ".txt"))) << name;
        // An independent HTML5 parser reads the page without errors.
        const std::string check = "/usr/bin/python3 -c \"import html5lib,sys; p=html5lib.HTMLParser(strict=True); "
                                  "p.parse(open(sys.argv[1],'rb'))\" " + shellQuote(dir / (name + ".html"));
        EXPECT_TRUE(runShell(check)) << name;
    }
    EXPECT_EQ(readFile(dir.file("pydocx-sample.txt")),
              "Cap\u00EDtulo uno\r\nHola mundo\r\nVisite el sitio\r\nP\u00E1gina 1\r\na\tb\r\nc\r\nCita\r\n"
              // The table: cells by tabs; the merged "Febrero" + "12" cell keeps both paragraphs, and
              // the cell continuing "alta"'s vertical merge is empty.
              "Mes\tVentas\tNotas\r\nEnero\t10\talta\r\nFebrero 12\t\r\n");
}

} // namespace
