// The fourteen templates written as Word documents, read by python-docx and converted to PDF by
// LibreOffice, whose text pdftotext extracts. Skipped while this program writes no .docx, and
// the LibreOffice part while soffice is not installed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Dates.h"
#include "core/Unicode.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"

using namespace nolvar::test;

namespace {

// The fixture writes one <id>.docx for each of these, and both tests build their file lists from
// it, so an id added here is converted and opened without further changes.
const std::vector<std::string> allTemplates = {
    "carta-formal", "carta-presentacion", "carta-recomendacion", "memorando",         "circular",
    "cotizacion",   "cuenta-cobro",       "propuesta-comercial", "informe-ejecutivo", "informe-avance",
    "acta-reunion", "trabajo-academico",  "curriculum",          "certificado"};

// Whether `label` stands in the text directly before `item`, with only blanks between them.
bool labelled(const std::string& text, const std::string& label, const std::string& item)
{
    // Each occurrence of the item is tried, since the first may stand without the label. In "1.
    // [x]" the item is at 3, end steps back over the blank to 2, and the two characters before it
    // are compared with "1.".
    for (std::size_t at = text.find(item); at != std::string::npos; at = text.find(item, at + 1)) {
        std::size_t end = at;
        while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
        // The size test comes first because the subtraction is unsigned and would wrap when less
        // text than the label precedes the item.
        if (end >= label.size() && text.compare(end - label.size(), label.size(), label) == 0) return true;
    }
    return false;
}

std::string today() { return nolvar::core::utf16ToUtf8(nolvar::core::longDate(nolvar::core::localNow())); }

// GoogleTest builds a new fixture for each test, so the fourteen documents are written again each
// time into a folder of their own. A failed assertion or a skip in SetUp keeps the test body from
// running, so a test can count on the files and on the interpreter.
class TemplateWord : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const std::string& id : allTemplates) {
            const RunResult r = runCli({"new", id + ".docx", "--template", id}, {}, dir.path().string());
            ASSERT_EQ(r.code, 0) << id << ": " << r.err;
        }
        // The first python3 on the PATH may be one without the distribution's python-docx; run
        // from the checkout, it would even import the source folder docx/ as an empty package.
        for (const char* candidate : {"python3", "/usr/bin/python3"}) {
            // Reading docx.Document is what tells the library from an empty package of the same
            // name, which would import without error but lack that attribute.
            if (shellStatus(std::string(candidate) + " -c 'import docx; docx.Document' >/dev/null 2>&1") == 0) {
                interpreter = candidate;
                break;
            }
        }
        // This skips both tests, including the LibreOffice one, although that one does not call
        // python().
        if (interpreter.empty()) GTEST_SKIP() << "python-docx is not installed";
    }

    // A python script run in the scratch folder; its standard output and error together.
    std::string python(const std::string& script)
    {
        // Passing the script as a file spares it the shell's quoting, so it may use either kind of
        // quote. Each call overwrites check.py, so scripts must run one after another.
        writeFile(dir / "check.py", script);
        std::string out;
        EXPECT_EQ(shellStatus("cd " + shellQuote(dir.path()) + " && " + interpreter + " check.py", &out), 0) << out;
        return out;
    }

    ScratchFolder dir;
    std::string interpreter;
};

TEST_F(TemplateWord, PythonDocxReadsEveryTemplate)
{
    // The list ends in a comma before the bracket, which Python accepts. A document that cannot be
    // opened raises an exception, so the exit status is not 0 and a traceback stands where "ok" is
    // expected.
    std::string script = "import docx\nfor name in [";
    for (const std::string& id : allTemplates) script += "'" + id + ".docx', ";
    script += "]:\n    docx.Document(name)\nprint('ok')\n";
    EXPECT_EQ(python(script), "ok\n");

    // python-docx gives lengths in EMU, 635 to a twentieth of a point. 10692130 and 7560310 are
    // 16838 and 11906 twentieths, an A4 sheet on its side, and 720090 is 1134, a margin of 2 cm.
    EXPECT_EQ(python("import docx\n"
                     "from docx.enum.section import WD_ORIENT\n"
                     "s = docx.Document('certificado.docx').sections[0]\n"
                     "print(s.orientation == WD_ORIENT.LANDSCAPE, s.page_width, s.page_height, s.left_margin)\n"),
              "True 10692130 7560310 720090\n");

    // python-docx repeats a merged cell once for each grid column it spans, so the loop keeps only
    // the first copy of each text before joining the headings.
    EXPECT_EQ(python("import docx\n"
                     "tables = docx.Document('cotizacion.docx').tables\n"
                     "print(len(tables), len(tables[2].rows))\n"
                     "seen = []\n"
                     "for cell in tables[2].rows[0].cells:\n"
                     "    if cell.text not in seen: seen.append(cell.text)\n"
                     "print('|'.join(seen))\n"),
              "3 7\n#|Descripción|Cant.|Valor unitario|Total\n");

    // Read from the raw XML. The size is in eighths of a point and the spacing in points: the
    // template's width of 4 and space of 28 at 0.75 points each are 3 and 21 points, hence 24 and
    // 21.
    EXPECT_EQ(
        python("import zipfile, xml.etree.ElementTree as ET\n"
               "W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
               "root = ET.fromstring(zipfile.ZipFile('certificado.docx').read('word/document.xml'))\n"
               "for borders in root.iter(W + 'pgBorders'):\n"
               "    for side in ('top', 'left', 'bottom', 'right'):\n"
               "        e = borders.find(W + side)\n"
               "        print(side, e.get(W + 'val'), e.get(W + 'sz'), e.get(W + 'space'), e.get(W + 'color'))\n"),
        "top double 24 21 2F5496\nleft double 24 21 2F5496\nbottom double 24 21 2F5496\nright double 24 21 "
        "2F5496\n");
}

TEST_F(TemplateWord, LibreOfficeShowsTitlesDatesAndPageNumbers)
{
    if (!haveTool("soffice") || !haveTool("pdftotext") || !haveTool("pdfinfo"))
        GTEST_SKIP() << "LibreOffice or poppler-utils is not installed";
    const std::string before = today();
    // A profile of its own inside the scratch folder keeps the conversion apart from the user's
    // settings and from a LibreOffice that is already open, which would hold the default profile.
    std::string command = "cd " + shellQuote(dir.path()) + " && soffice -env:UserInstallation=file://" +
                          dir.path().string() + "/profile --headless --convert-to pdf --outdir pdf";
    // All fourteen go into one soffice run, so the program starts only once; the results are
    // pdf/<id>.pdf.
    for (const std::string& id : allTemplates) command += " " + id + ".docx";
    ASSERT_TRUE(runShell(command + " >/dev/null 2>&1"));
    const std::string date = today() == before ? before : today();
    // Relies on the long date ending in a four-digit year.
    const std::string year = date.substr(date.size() - 4);

    struct Case {
        std::string id;
        std::vector<std::string> texts; // each must appear in the PDF's text
        bool pageNumbers;
    };
    const std::vector<Case> cases = {
        {"carta-formal", {"[Nombre de la empresa]", "[Ciudad], " + date}, false},
        {"carta-presentacion", {"[Nombre y apellidos]", "[Ciudad], " + date}, false},
        {"carta-recomendacion", {"[Nombre de la empresa o institución]", "[Ciudad], " + date}, false},
        {"memorando",
         {"MEMORANDO", date, "[Punto o instrucción 1]", "[Punto o instrucción 2]", "[Punto o instrucción 3]"},
         false},
        {"circular", {"CIRCULAR N.º [001-" + year + "]", "[Nombre de la empresa]", "[Ciudad], " + date}, false},
        {"cotizacion", {"COTIZACIÓN", "N.º COT-" + year + "-001", date}, true},
        {"cuenta-cobro", {"CUENTA DE COBRO N.º [001-" + year + "]", "[Ciudad], " + date}, false},
        {"propuesta-comercial", {"PROPUESTA COMERCIAL", date}, true},
        {"informe-ejecutivo", {"Informe [título del informe]", date}, true},
        {"informe-avance", {"Informe de avance", date}, true},
        {"acta-reunion", {"ACTA DE REUNIÓN N.º [01]", date}, true},
        {"trabajo-academico", {"[TÍTULO DEL TRABAJO]", "[Ciudad], " + year}, true},
        {"curriculum", {"[Nombre y apellidos]", "Disponibles a solicitud."}, false},
        {"certificado", {"CERTIFICADO", "Se expide en [Ciudad], a los " + date + "."}, false},
    };
    for (const Case& c : cases) {
        const std::string pdf = shellQuote(dir / "pdf" / (c.id + ".pdf"));
        // Reading order, whitespace folded: a cell may wrap a long date over two lines.
        const std::string text = commandOutput("pdftotext " + pdf + " - | tr -s ' \\n\\t' '   '");
        for (const std::string& expected : c.texts)
            EXPECT_NE(text.find(expected), std::string::npos) << c.id << ": " << expected;
        const std::string pages = commandOutput("pdfinfo " + pdf + " | sed -n 's/^Pages: *//p'");
        // atoi returns 0 when pdfinfo printed nothing, and then the page checks below that apply
        // to the document fail.
        const int count = std::atoi(pages.c_str());
        if (c.pageNumbers) {
            // The total must be the real one: a PDF of three pages has to show "Página 1 de 3", so
            // a page count field left at a stale value is caught.
            EXPECT_NE(text.find("Página 1 de " + std::to_string(count)), std::string::npos) << c.id;
        }
        if (c.id == "certificado") {
            EXPECT_EQ(count, 1);
        }
        if (c.id == "circular") {
            // The numbers come out as separate text in front of the items, so the label test
            // accepts any run of blanks between "1." and its item.
            for (const char* n : {"1", "2", "3"}) {
                EXPECT_TRUE(labelled(text, std::string(n) + ".", std::string("[Disposición o novedad ") + n + "]"))
                    << n;
            }
        }
        if (c.id == "trabajo-academico" || c.id == "propuesta-comercial") {
            EXPECT_GE(count, 2) << c.id;
            // Takes the first line of page 2 that is not blank. The main text of these two must
            // open there, so it fails both when the first page overflows and when the page break
            // is lost.
            const std::string second = commandOutput("pdftotext -f 2 -l 2 " + pdf + " - | sed '/^\\s*$/d' | head -n 1");
            EXPECT_EQ(second, c.id == "trabajo-academico" ? "Introducción\n" : "1. Resumen ejecutivo\n") << c.id;
        }
    }
}

} // namespace
