// A Word list over two numbering instances of one abstract list, as LibreOffice saves a list
// it read from another program: the first item's instance restarts the count, the next two
// use a plain one. Every output counts 1, 2, 3, and a replacement writes it back as one list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/ZipReader.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"
#include "testing/ZipBuilder.h"

using namespace nolvar::test;

namespace {

const std::string kW = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

std::string item(const std::string& numId, const std::string& text) {
    return "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"" + numId + "\"/></w:numPr></w:pPr><w:r><w:t>" +
           text + "</w:t></w:r></w:p>";
}

std::string restartedListDocx() {
    const std::string types = "<Types><Override ContentType=\"application/vnd.openxmlformats-officedocument."
                              "wordprocessingml.document.main+xml\"/></Types>";
    const std::string document = "<w:document " + kW + "><w:body>" + item("3", "Revisar el balance.") +
                                 item("1", "Enviar el extracto.") + item("1", "Archivar las facturas.") +
                                 "<w:sectPr/></w:body></w:document>";
    const std::string numbering =
        "<w:numbering " + kW + "><w:abstractNum w:abstractNumId=\"1\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/>"
        "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>"
        "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"1\"/></w:num>"
        "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"1\"/><w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"1\"/>"
        "</w:lvlOverride></w:num></w:numbering>";
    return zipOf({{"[Content_Types].xml", types}, {"word/document.xml", document}, {"word/numbering.xml", numbering}});
}

// The page's text without its tags, its runs of white space made one space.
std::string pageText(const std::string& html) {
    std::string text;
    bool inTag = false;
    for (const char c : html) {
        if (c == '<') inTag = true;
        else if (c == '>') {
            inTag = false;
            text += ' ';
        } else if (!inTag) text += c;
    }
    std::string squeezed;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (space && (squeezed.empty() || squeezed.back() == ' ')) continue;
        squeezed += space ? ' ' : c;
    }
    return squeezed;
}

const std::string kCounted = "1. Revisar el balance. 2. Enviar el extracto. 3. Archivar las facturas.";

TEST(WordListRun, InstancesOfOneAbstractListCountOnInEveryOutput) {
    ScratchFolder dir;
    writeFile(dir.file("lista.docx"), restartedListDocx());

    ASSERT_EQ(runCli({"convert", "lista.docx", "lista.html"}, {}, dir.path()).code, 0);
    EXPECT_NE(pageText(readFile(dir.file("lista.html"))).find(kCounted), std::string::npos)
        << pageText(readFile(dir.file("lista.html")));

    if (haveTool("pdftotext")) {
        ASSERT_EQ(runCli({"convert", "lista.docx", "lista.pdf"}, {}, dir.path()).code, 0);
        const std::string text = commandOutput("pdftotext -enc UTF-8 " + shellQuote(dir / "lista.pdf") + " -");
        EXPECT_NE(pageText(text).find(kCounted), std::string::npos) << text;
    }

    // The replacement's .docx holds one list, so any reader counts its three items on.
    const RunResult replaced =
        runCli({"find", "lista.docx", "balance", "--replace", "saldo", "--out", "salida.docx"}, {}, dir.path());
    ASSERT_EQ(replaced.code, 0) << replaced.err;
    const auto zip = nolvar::io::ZipReader::open(readFile(dir.file("salida.docx")));
    ASSERT_NE(zip, nullptr);
    const std::string numbering = zip->readText("word/numbering.xml", 1 << 20).value_or("");
    const std::string document = zip->readText("word/document.xml", 1 << 20).value_or("");
    std::size_t nums = 0;
    for (std::size_t at = numbering.find("<w:num "); at != std::string::npos; at = numbering.find("<w:num ", at + 1)) ++nums;
    EXPECT_EQ(nums, 1u) << numbering;
    std::size_t members = 0;
    for (std::size_t at = document.find("<w:numId w:val=\"1\"/>"); at != std::string::npos;
         at = document.find("<w:numId w:val=\"1\"/>", at + 1))
        ++members;
    EXPECT_EQ(members, 3u) << document;

    ASSERT_EQ(runCli({"convert", "salida.docx", "salida.html"}, {}, dir.path()).code, 0);
    EXPECT_NE(pageText(readFile(dir.file("salida.html"))).find("1. Revisar el saldo. 2. Enviar el extracto. 3. Archivar"),
              std::string::npos);
}

} // namespace
