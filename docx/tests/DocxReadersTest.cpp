// Exported files read back by independent readers: python-docx, LibreOffice and pandoc.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "docx/tests/DocxTestSupport.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"

namespace nolvar::docx {
namespace {

// Every run kind and character property; four pages made by page breaks. Nothing that
// the plain-text writer leaves out (deletions, equations).
constexpr std::string_view runsFixture = R"({"version":1,"name":"Lectores.docx","locale":"es-ES",
 "styles":[{"id":"Normal","name":"Normal","type":"paragraph","char":{"font":"Liberation Serif","size":11}},
           {"id":"Heading1","name":"Título 1","type":"paragraph","basedOn":"Normal","next":"Normal",
            "para":{"keepNext":true,"before":240,"outlineLvl":0},"char":{"bold":true,"size":16,"color":"#2F5496"}},
           {"id":"Enfasis","name":"Énfasis","type":"character","char":{"italic":true}}],
 "body":[
  {"t":"p","id":"p1","style":"Heading1","runs":[{"t":"text","text":"Informe anual"}]},
  {"t":"p","id":"p2","para":{"align":"justify","first":360,"line":276,"after":120},"runs":[
    {"t":"text","text":"Texto con "},{"t":"text","text":"negrita","char":{"bold":true}},
    {"t":"text","text":", cursiva","char":{"italic":true,"color":"#C00000"}},{"t":"text","text":" y "},
    {"t":"text","text":"subrayado","char":{"underline":"double","highlight":"#FFFF00"}},
    {"t":"text","text":" tachado","char":{"strike":true,"smallCaps":true}},
    {"t":"text","text":" x","char":{"sup":true,"size":9}},{"t":"text","text":"2","char":{"sub":true}},
    {"t":"tab"},{"t":"text","text":"fin & <cierre> \"comillas\" 'simples'"}]},
  {"t":"p","id":"p3","para":{"borders":{"bottom":{"style":"groove","sz":8,"color":"#000000"}},"shading":"#D9D9D9",
    "tabs":[{"pos":4320,"type":"center","leader":"dot"}]},"runs":[
    {"t":"text","text":"Línea uno"},{"t":"break"},{"t":"text","text":"línea dos","char":{"allCaps":true,"spacing":20}}]},
  {"t":"p","id":"p4","runs":[{"t":"text","text":"Primera página"},{"t":"break","type":"page"}]},
  {"t":"p","id":"p5","runs":[{"t":"text","text":"Segunda página"},{"t":"break","type":"page"}]},
  {"t":"p","id":"p6","runs":[{"t":"text","text":"Tercera página"},{"t":"break","type":"page"}]},
  {"t":"p","id":"p7","runs":[{"t":"text","text":"Cuarta página ñandú"}]}]})";

// Tracked insertions and deletions, an equation, a field and a link.
constexpr std::string_view changesFixture = R"({"version":1,"name":"Cambios.docx",
 "body":[
  {"t":"p","id":"c1","runs":[{"t":"text","text":"Queda "},
    {"t":"text","text":"borrado ","char":{"del":{"a":"Ana","d":"2024-01-02T03:04:05Z"}}},
    {"t":"text","text":"añadido ","char":{"ins":{"a":"Luis"}}},{"t":"text","text":"fin"}]},
  {"t":"p","id":"c2","runs":[{"t":"text","text":"Sin cambios aquí"}]},
  {"t":"p","id":"c3","runs":[{"t":"text","text":"Página "},{"t":"field","code":"PAGE","result":"1"},
    {"t":"text","text":" enlace","char":{"link":"https://example.com/a?b=1&c=2"}}]},
  {"t":"p","id":"c4","runs":[{"t":"math","src":"x^2","alt":"x²",
    "ast":{"t":"sup","base":{"t":"sym","text":"x"},"exp":{"t":"num","text":"2"}}}]}]})";

// The fixture's .json and the .docx that the built program converts it to.
// Two sections (portrait, then landscape in three columns), first-page and default headers
// and footers with page numbers, a page border, lists three levels deep, and a table with a
// header row, merged cells, a short row, borders, shading, cell margins and autofit.
constexpr std::string_view layoutFixture = R"({"version":1,"name":"Secciones.docx",
 "pageBorder":{"style":"solid","width":2,"space":8,"color":"#1F4E79"},
 "numbering":[{"id":"viñetas","type":"bullet","levels":[{"char":"•"},{"char":"o","font":"Courier New"},{"char":"▪"}]},
              {"id":"números","type":"decimal"}],
 "sections":[{"id":"s1","differentFirst":true,"page":{"w":11906,"h":16838,"margins":{"top":1418,"right":1701,"bottom":1418,"left":1701}}},
             {"id":"s2","start":"nextPage","page":{"w":16838,"h":11906,"orient":"landscape","columns":{"count":3,"spacing":425}}}],
 "body":[
  {"t":"p","id":"h1","sec":"s1","hf":{"kind":"header","variant":"default"},"runs":[{"t":"text","text":"Encabezado general"}]},
  {"t":"p","id":"h2","sec":"s1","hf":{"kind":"header","variant":"first"},"runs":[{"t":"text","text":"Portada"}]},
  {"t":"p","id":"f1","sec":"s1","hf":{"kind":"footer","variant":"default"},"runs":[{"t":"text","text":"Página "},
    {"t":"field","code":"PAGE","result":"1"},{"t":"text","text":" de "},{"t":"field","code":"NUMPAGES","result":"1"}]},
  {"t":"p","id":"f2","sec":"s1","hf":{"kind":"footer","variant":"first"},"runs":[{"t":"text","text":"Página "},
    {"t":"field","code":"PAGE","result":"1"},{"t":"text","text":" de "},{"t":"field","code":"NUMPAGES","result":"1"}]},
  {"t":"p","id":"p1","sec":"s1","runs":[{"t":"text","text":"Introducción"}]},
  {"t":"p","id":"l1","sec":"s1","para":{"numbering":{"listId":"números","level":0}},"runs":[{"t":"text","text":"Alfa"}]},
  {"t":"p","id":"l2","sec":"s1","para":{"numbering":{"listId":"números","level":0}},"runs":[{"t":"text","text":"Beta"}]},
  {"t":"p","id":"l3","sec":"s1","para":{"numbering":{"listId":"números","level":0}},"runs":[{"t":"text","text":"Gamma"}]},
  {"t":"p","id":"b1","sec":"s1","para":{"numbering":{"listId":"viñetas","level":0}},"runs":[{"t":"text","text":"Uno"}]},
  {"t":"p","id":"b2","sec":"s1","para":{"numbering":{"listId":"viñetas","level":1}},"runs":[{"t":"text","text":"Dos"}]},
  {"t":"p","id":"b3","sec":"s1","para":{"numbering":{"listId":"viñetas","level":2}},"runs":[{"t":"text","text":"Tres"}]},
  {"t":"table","id":"t1","sec":"s1","cols":[2000,2000,3000],
   "props":{"borders":"grid","borderColor":"#404040","cellMargins":{"left":108,"right":108},"repeatHeader":true},
   "rows":[{"cells":[{"shading":"#D9D9D9"},{"shading":"#D9D9D9"},{"shading":"#D9D9D9"}]},
           {"cells":[{"gridSpan":2},{"merged":true},{"vMerge":"restart","vAlign":"middle"}]},
           {"cells":[{},{},{"vMerge":"continue","merged":true}]},
           {"cells":[{}]}]},
  {"t":"p","id":"c1","cell":{"tableId":"t1","row":0,"col":0},"runs":[{"t":"text","text":"Nombre"}]},
  {"t":"p","id":"c2","cell":{"tableId":"t1","row":0,"col":1},"runs":[{"t":"text","text":"Cantidad"}]},
  {"t":"p","id":"c3","cell":{"tableId":"t1","row":0,"col":2},"runs":[{"t":"text","text":"Notas"}]},
  {"t":"p","id":"c4","cell":{"tableId":"t1","row":1,"col":0},"runs":[{"t":"text","text":"Ancho"}]},
  {"t":"p","id":"c5","cell":{"tableId":"t1","row":1,"col":2},"runs":[{"t":"text","text":"Vertical"}]},
  {"t":"p","id":"c6","cell":{"tableId":"t1","row":2,"col":0},"runs":[{"t":"text","text":"Pera"}]},
  {"t":"p","id":"c7","cell":{"tableId":"t1","row":2,"col":1},"runs":[{"t":"text","text":"Siete"}]},
  {"t":"p","id":"c8","cell":{"tableId":"t1","row":3,"col":0},"runs":[{"t":"text","text":"Corta"}]},
  {"t":"table","id":"t2","sec":"s1","cols":[1500,1500],"props":{"autofit":"contents","borders":"horizontal"},
   "rows":[{"header":true,"cells":[{},{}]}]},
  {"t":"p","id":"c9","cell":{"tableId":"t2","row":0,"col":0},"runs":[{"t":"text","text":"Ajuste"}]},
  {"t":"p","id":"c10","cell":{"tableId":"t2","row":0,"col":1},"runs":[{"t":"text","text":"Contenido"}]},
  {"t":"p","id":"p2","sec":"s2","runs":[{"t":"text","text":"Apaisado en tres columnas"}]},
  {"t":"p","id":"p3","sec":"s2","runs":[{"t":"break","type":"page"},{"t":"text","text":"Otra página"}]}]})";

// Writes the fixture as a JSON file and has the program convert it, so the readers get a file made
// through the command line. The name is a stem: "runs" gives runs.json and runs.docx in the test's
// folder. Returns the path of the .docx.
std::string exportFixture(const test::ScratchFolder& folder, std::string_view name, std::string_view json) {
    const std::string stem(name);
    test::writeFile(folder / (stem + ".json"), json);
    const test::RunResult run = test::runCli({"convert", folder.file(stem + ".json"), folder.file(stem + ".docx")});
    // The ASSERT macros can't be used in a function that returns a value. GoogleTest reports the
    // exception as a failure of the calling test, with the program's own error text in it.
    if (run.code != 0) throw std::runtime_error("convert failed: " + run.err);
    return folder.file(stem + ".docx");
}

// Splits at any run of white space. Readers wrap lines and space paragraphs in their own ways, so
// comparing word lists checks the text and its order without depending on layout.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// Ends each item with a newline, as the reader script prints one line per item. An item that holds
// a newline itself spreads over more than one line of output.
std::string lines(std::initializer_list<const char*> items) {
    std::string out;
    for (const char* item : items) out += std::string(item) + "\n";
    return out;
}

// Asks pdfinfo for the page count. The result is -1 when its output has no such line, for instance
// because the PDF wasn't made, and that can't match an expected count.
int pdfPages(const std::string& pdf) {
    const std::string info = test::commandOutput("pdfinfo " + test::shellQuote(pdf));
    const auto at = info.find("Pages:");
    // The 6 skips the label "Pages:", and atoi passes over the blanks that pad the number.
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// GoogleTest builds a new fixture object for each test, so each one has its own folder, and files
// with the same stem in two tests never meet.
class DocxReaders : public ::testing::Test {
protected:
    // Skipping in SetUp keeps the test body from running at all. Without NDEBUG, as in Debug
    // builds, each test of this fixture therefore shows as skipped, not as passed.
    void SetUp() override {
#ifndef NDEBUG
        GTEST_SKIP() << "the independent readers run in Release builds";
#endif
    }
    test::ScratchFolder folder;
};

TEST_F(DocxReaders, PythonDocxReadsPropertiesAndParagraphs) {
    const std::string runs = exportFixture(folder, "runs", runsFixture);
    const std::string changes = exportFixture(folder, "changes", changesFixture);
    // The package is checked before an outside reader sees it, which helps to tell a malformed
    // file from a difference in how the reader understands it.
    for (const std::string& path : {runs, changes}) EXPECT_EQ(testing::checkPackageFile(path), "") << path;

    // The trailing space lets the quoted file path be appended directly.
    const std::string reader = std::string("/usr/bin/python3 ") + NOLVAR_SOURCE_DIR + "/docx/tests/tools/read_docx.py ";
    // The first line holds the core properties: title, creator, last editor, language and
    // revision. Neighbouring runs join without gaps, so " x" and the subscript "2" read as "x2",
    // and the tab run becomes a tab character. A page break reads as a newline, which leaves a
    // blank line after each of the three paragraphs that end in one. Capitals are formatting only,
    // so "línea dos" keeps its small letters.
    EXPECT_EQ(test::commandOutput(reader + test::shellQuote(runs)),
              lines({"Lectores.docx Nolvar Nolvar es-ES 1", "Informe anual",
                     "Texto con negrita, cursiva y subrayado tachado x2\tfin & <cierre> \"comillas\" 'simples'",
                     "Línea uno\nlínea dos", "Primera página\n", "Segunda página\n", "Tercera página\n",
                     "Cuarta página ñandú"}));
    // python-docx leaves out what sits inside insertions, fields and links; the paragraph
    // without them reads whole.
    const std::string changed = test::commandOutput(reader + test::shellQuote(changes));
    // This fixture gives no locale, so es-ES is the default. Only the first line is compared
    // whole, as the paragraphs after it read incompletely.
    EXPECT_EQ(changed.substr(0, changed.find('\n')), "Cambios.docx Nolvar Nolvar es-ES 1");
    // The newlines on both sides make sure that the paragraph is complete and not part of a longer
    // line.
    EXPECT_NE(changed.find("\nSin cambios aquí\n"), std::string::npos) << changed;
}

TEST_F(DocxReaders, LibreOfficeReadsTextAndPages) {
    if (!test::haveTool("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    const std::string runs = exportFixture(folder, "runs", runsFixture);
    // A profile of its own inside the folder keeps the run apart from the user's settings and from
    // a LibreOffice that is already open, which would hold the lock on the usual profile.
    const std::string profile = "-env:UserInstallation=file://" + folder.file("profile");
    // The command is kept in two halves because the output format goes between them; the text and
    // the PDF conversion share all the rest.
    const std::string soffice = "soffice --headless --norestore " + profile + " --convert-to ";
    const std::string rest = " --outdir " + test::shellQuote(folder.file("out")) + " " + test::shellQuote(runs) + " >/dev/null 2>&1";
    // LibreOffice names its output after the input, so the two conversions leave runs.txt and
    // runs.pdf in the out folder. Each must succeed before its file is read.
    ASSERT_TRUE(test::runShell(soffice + "txt:Text" + rest));
    ASSERT_TRUE(test::runShell(soffice + "pdf" + rest));

    // The program also writes the same JSON as plain text, and that serves as the reference. The
    // expected words thus follow the fixture without being listed here, provided it holds nothing
    // that the text writer leaves out. This file sits beside the out folder, so it doesn't
    // overwrite LibreOffice's.
    ASSERT_EQ(test::runCli({"convert", folder.file("runs.json"), folder.file("runs.txt")}).code, 0);
    std::string text = test::readFile(folder / "out/runs.txt");
    // Removes a UTF-8 byte order mark of three bytes if there is one. It isn't white space, so it
    // would stick to the first word and make the lists differ.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    EXPECT_EQ(words(text), words(test::readFile(folder / "runs.txt")));
    // Three page breaks in a text this short make four pages.
    EXPECT_EQ(pdfPages(folder.file("out/runs.pdf")), 4);
}

TEST_F(DocxReaders, PythonDocxReadsSectionsHeadersAndTables) {
    const std::string path = exportFixture(folder, "layout", layoutFixture);
    EXPECT_EQ(testing::checkPackageFile(path), "");
    // python-docx reads no field results, so the footers lose their page numbers here.
    const std::string script = R"py(
import sys, docx
d = docx.Document(sys.argv[1])
for s in d.sections:
    print(s.orientation, s.page_width.twips if hasattr(s.page_width, 'twips') else int(s.page_width / 635),
          int(s.page_height / 635), int(s.top_margin / 635), int(s.left_margin / 635), s.different_first_page_header_footer,
          '|'.join(p.text for p in s.header.paragraphs), '|'.join(p.text for p in s.first_page_header.paragraphs),
          '|'.join(p.text for p in s.footer.paragraphs))
for t in d.tables:
    print(len(t.rows), [[c.text for c in r.cells] for r in t.rows])
)py";
    // The script divides lengths by 635 because python-docx gives them in EMU, and 914400 EMU to
    // the inch over 1440 twips is 635. Its output can then be compared with the numbers in the
    // fixture.
    test::writeFile(folder / "read.py", script);
    // The second section has no headers or footers of its own, and python-docx follows the link to
    // the first, so the same texts appear twice. Its margins are the default 1440. The cell
    // "Ancho" spans two columns and is listed twice in its row, "Vertical" spans two rows and is
    // listed in both, and the short last row keeps its single cell. Two spaces before "de" mark
    // the place of the unread page number.
    EXPECT_EQ(test::commandOutput("/usr/bin/python3 " + test::shellQuote(folder.file("read.py")) + " " + test::shellQuote(path)),
              "PORTRAIT (0) 11906 16838 1418 1701 True Encabezado general Portada Página  de \n"
              "LANDSCAPE (1) 16838 11906 1440 1440 False Encabezado general Portada Página  de \n"
              "4 [['Nombre', 'Cantidad', 'Notas'], ['Ancho', 'Ancho', 'Vertical'], ['Pera', 'Siete', 'Vertical'], ['Corta']]\n"
              "1 [['Ajuste', 'Contenido']]\n");
}

TEST_F(DocxReaders, LibreOfficeLaysOutListsTablesAndPageNumbers) {
    if (!test::haveTool("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    const std::string path = exportFixture(folder, "layout", layoutFixture);
    // Uses a private profile in the folder, as the text test does, and leaves layout.pdf in the
    // out folder.
    ASSERT_TRUE(test::runShell("soffice --headless --norestore -env:UserInstallation=file://" + folder.file("profile") +
                               " --convert-to pdf --outdir " + test::shellQuote(folder.file("out")) + " " +
                               test::shellQuote(path) + " >/dev/null 2>&1"));
    const std::string pdf = folder.file("out/layout.pdf");
    const int pages = pdfPages(pdf);
    // The first section fits on one page, the second starts on a new one, and the page break in
    // its last paragraph adds the third.
    EXPECT_EQ(pages, 3);
    // The final dash sends the text to standard output, and -layout keeps words that share a line
    // on the page together in the text.
    const std::string text = test::commandOutput("pdftotext -layout " + test::shellQuote(pdf) + " -");
    for (const char* item : {"1. Alfa", "2. Beta", "3. Gamma"}) {
        std::string spaced = item;
        // Looks just for the number and its dot, "1." for the first item, because the space
        // between a number and its text depends on the layout. That the right text follows is
        // checked below on the word list.
        const auto at = text.find(spaced.substr(0, 2));
        EXPECT_NE(at, std::string::npos) << item;
        EXPECT_NE(words(text.substr(at)).size(), 0u);
    }
    const std::vector<std::string> all = words(text);
    // True when the two words stand next to each other somewhere in the text, however wide the gap
    // between them on the page.
    auto follows = [&](const std::string& a, const std::string& b) {
        // Adding to i instead of subtracting from the size keeps the bound right for an empty
        // list, where an unsigned size minus one would wrap round.
        for (std::size_t i = 0; i + 1 < all.size(); ++i)
            if (all[i] == a && all[i + 1] == b) return true;
        return false;
    };
    // The fixture holds no numbers as text, so finding them before the items shows that
    // LibreOffice resolved the list definition.
    EXPECT_TRUE(follows("1.", "Alfa") && follows("2.", "Beta") && follows("3.", "Gamma")) << text;
    // Shows that no cell text was lost, merged and short rows included. It says nothing about
    // where on the page the cells stand.
    for (const char* cell : {"Nombre", "Cantidad", "Notas", "Ancho", "Vertical", "Pera", "Siete", "Corta", "Ajuste", "Contenido"})
        EXPECT_NE(text.find(cell), std::string::npos) << cell;
    // The fixture stores "1" as the result of both fields. A total of 3 can therefore only come
    // from LibreOffice working the fields out, not from the stored text.
    EXPECT_NE(text.find("Página 1 de " + std::to_string(pages)), std::string::npos) << text;
    // The last page belongs to the second section, which defines no footer, so this line also
    // shows that it takes over the footer of the first.
    EXPECT_NE(text.find("Página " + std::to_string(pages) + " de " + std::to_string(pages)), std::string::npos);
}

TEST_F(DocxReaders, PandocAcceptsAndRejectsChanges) {
    const std::string changes = exportFixture(folder, "changes", changesFixture);
    // The mode is passed straight to pandoc: accept keeps insertions and drops deletions, reject
    // does the opposite. Splitting into words removes pandoc's line wrapping from the comparison.
    auto plain = [&](const char* mode) {
        return words(test::commandOutput("pandoc --track-changes=" + std::string(mode) + " -t plain " +
                                         test::shellQuote(changes)));
    };
    // pandoc reads a simple field without its result.
    EXPECT_EQ(plain("accept"), words("Queda añadido fin Sin cambios aquí Página enlace x²"));
    // The deleted word returns and the inserted one goes, while the rest stays the same. Both
    // words must have been written as tracked changes for the two modes to differ in this way.
    EXPECT_EQ(plain("reject"), words("Queda borrado fin Sin cambios aquí Página enlace x²"));
}

} // namespace
} // namespace nolvar::docx
