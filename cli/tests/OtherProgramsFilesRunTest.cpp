// Files of other programs handed to the built binary as if they were documents: each is named for
// what it is, with what to do instead, on standard error with exit code 1, whatever its name.
// The samples were written by LibreOffice from the same three-line text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/CompoundFile.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"
#include "testing/ZipBuilder.h"

using namespace nolvar::test;

namespace {

std::string sample(const std::string& name)
{
    return readFile(std::string(NOLVAR_TEST_DATA) + "/other-programs/" + name);
}

const std::string kAdvice = "\u00E1bralo en el programa que lo cre\u00F3 y gu\u00E1rdelo como documento de Word (.docx)";
const std::string kWordBinary = "El archivo es un documento de Word 97-2003 (.doc), que no se puede abrir: " + kAdvice;
const std::string kRtf = "El archivo es un documento RTF, que no se puede abrir: " + kAdvice;
const std::string kOpenDocument = "El archivo es un documento OpenDocument (como .odt), que no se puede abrir: " + kAdvice;
const std::string kPdf = "El archivo es un PDF, que no se puede abrir: abra el documento original en el programa que "
                         "cre\u00F3 el PDF y gu\u00E1rdelo como documento de Word (.docx)";

// A compound file of the same era that is not a Word document (a spreadsheet's stream name).
std::string workbookCompoundFile() { return nolvar::test::compoundFileNaming("Workbook"); }

TEST(OtherProgramsFilesRun, EachKindIsNamedWithWhatToDo)
{
    ScratchFolder dir;
    struct Case { const char* file; std::string bytes; std::string error; };
    const std::vector<Case> cases = {
        {"lists.doc", sample("lists.doc"), kWordBinary},
        {"lists.rtf", sample("lists.rtf"), kRtf},
        {"lists.odt", sample("lists.odt"), kOpenDocument},
        // The bytes decide, not the name: a file renamed to one this tool reads is still known.
        {"renamed-doc.docx", sample("lists.doc"), kWordBinary},
        {"renamed-rtf.json", sample("lists.rtf"), kRtf},
        {"renamed-rtf.txt", "\r\n" + sample("lists.rtf"), kRtf},
        {"renamed-odt.nolvar", sample("lists.odt"), kOpenDocument},
        {"renamed-pdf.docx", sample("lists.pdf"), kPdf},
        {"scan", sample("lists.pdf"), kPdf},
        // What none of these signatures marks keeps the sentence it had.
        {"book.xls", workbookCompoundFile(), "Formato de archivo no reconocido"},
        {"other.zip", zipOf({{"mimetype", "application/epub+zip"}, {"content.opf", "<package/>"}}),
         "El archivo no es un documento de Nolvar ni de Word"},
        {"brace.txt", "{\\rtx not a group", "Documento inv\u00E1lido: el JSON no se pudo analizar (Invalid JSON at line "
                                            "1, column 2: expected a string key)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeFile(dir.file(c.file), c.bytes);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"info", c.file}, {"convert", c.file, "out.txt"}, {"find", c.file, "Pan"}}) {
            const RunResult r = runCli(args, {}, dir.path());
            EXPECT_EQ(r.code, 1) << args[0];
            EXPECT_EQ(r.err, std::string("error: ") + c.file + ": " + c.error + "\n") << args[0];
            EXPECT_EQ(r.out, "") << args[0];
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
}

// A PDF named as one keeps the command line's own refusal, which comes before the file is read.
TEST(OtherProgramsFilesRun, PdfByItsNameIsRefusedBeforeReading)
{
    ScratchFolder dir;
    writeFile(dir.file("lists.pdf"), sample("lists.pdf"));
    expectRuns({refusedRun({"info", "lists.pdf"}, "error: cannot read PDF files: 'lists.pdf'\n")}, dir.path().string());
}

} // namespace
