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
std::string exportFixture(const test::ScratchFolder& folder, std::string_view name, std::string_view json) {
    const std::string stem(name);
    test::writeFile(folder / (stem + ".json"), json);
    const test::RunResult run = test::runCli({"convert", folder.file(stem + ".json"), folder.file(stem + ".docx")});
    if (run.code != 0) throw std::runtime_error("convert failed: " + run.err);
    return folder.file(stem + ".docx");
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

std::string lines(std::initializer_list<const char*> items) {
    std::string out;
    for (const char* item : items) out += std::string(item) + "\n";
    return out;
}

int pdfPages(const std::string& pdf) {
    const std::string info = test::commandOutput("pdfinfo " + test::shellQuote(pdf));
    const auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

class DocxReaders : public ::testing::Test {
protected:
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
    for (const std::string& path : {runs, changes}) EXPECT_EQ(testing::checkPackageFile(path), "") << path;

    const std::string reader = std::string("/usr/bin/python3 ") + NOLVAR_SOURCE_DIR + "/docx/tests/tools/read_docx.py ";
    EXPECT_EQ(test::commandOutput(reader + test::shellQuote(runs)),
              lines({"Lectores.docx Nolvar Nolvar es-ES 1", "Informe anual",
                     "Texto con negrita, cursiva y subrayado tachado x2\tfin & <cierre> \"comillas\" 'simples'",
                     "Línea uno\nlínea dos", "Primera página\n", "Segunda página\n", "Tercera página\n",
                     "Cuarta página ñandú"}));
    // python-docx leaves out what sits inside insertions, fields and links; the paragraph
    // without them reads whole.
    const std::string changed = test::commandOutput(reader + test::shellQuote(changes));
    EXPECT_EQ(changed.substr(0, changed.find('\n')), "Cambios.docx Nolvar Nolvar es-ES 1");
    EXPECT_NE(changed.find("\nSin cambios aquí\n"), std::string::npos) << changed;
}

TEST_F(DocxReaders, LibreOfficeReadsTextAndPages) {
    if (!test::haveTool("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    const std::string runs = exportFixture(folder, "runs", runsFixture);
    const std::string profile = "-env:UserInstallation=file://" + folder.file("profile");
    const std::string soffice = "soffice --headless --norestore " + profile + " --convert-to ";
    const std::string rest = " --outdir " + test::shellQuote(folder.file("out")) + " " + test::shellQuote(runs) + " >/dev/null 2>&1";
    ASSERT_TRUE(test::runShell(soffice + "txt:Text" + rest));
    ASSERT_TRUE(test::runShell(soffice + "pdf" + rest));

    ASSERT_EQ(test::runCli({"convert", folder.file("runs.json"), folder.file("runs.txt")}).code, 0);
    std::string text = test::readFile(folder / "out/runs.txt");
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    EXPECT_EQ(words(text), words(test::readFile(folder / "runs.txt")));
    EXPECT_EQ(pdfPages(folder.file("out/runs.pdf")), 4);
}

TEST_F(DocxReaders, PandocAcceptsAndRejectsChanges) {
    const std::string changes = exportFixture(folder, "changes", changesFixture);
    auto plain = [&](const char* mode) {
        return words(test::commandOutput("pandoc --track-changes=" + std::string(mode) + " -t plain " +
                                         test::shellQuote(changes)));
    };
    EXPECT_EQ(plain("accept"), words("Queda añadido fin Sin cambios aquí Página 1 enlace x²"));
    EXPECT_EQ(plain("reject"), words("Queda borrado fin Sin cambios aquí Página 1 enlace x²"));
}

} // namespace
} // namespace nolvar::docx
