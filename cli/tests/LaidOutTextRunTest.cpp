// What the layout places is what the document holds: through the binary, the words of the PDF
// (pdftotext) and the placements of `pages` on documents whose blocks share ids, run over the
// page body, or fill columns of unequal widths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/RunCli.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"

namespace nolvar::test {
namespace {

// Words separated by single spaces.
std::string collapseSpaces(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r') {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string repeatWords(const std::string& word, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i) out += (i ? " " : "") + word + std::to_string(i);
    return out;
}

std::size_t countOf(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

class LaidOutTextRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!haveTool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    }

    // The words of the PDF `convert` writes for a document.json body.
    std::string pdfWords(const std::string& body, const std::string& sections = "")
    {
        writeFile(dir / "d.json", R"({"version": 1, )" + sections + R"("body": [)" + body + "]}");
        const RunResult r = runCli({"convert", "d.json", "d.pdf"}, {}, dir.path());
        EXPECT_EQ(r.code, 0) << r.err;
        return collapseSpaces(commandOutput("pdftotext -enc UTF-8 " + shellQuote(dir / "d.pdf") + " -"));
    }

    ScratchFolder dir;
};

TEST_F(LaidOutTextRun, BlocksSharingOrMissingAnIdKeepTheirOwnText)
{
    const std::string noIds = R"({"t": "p", "runs": [{"t": "text", "text": "Primero uno"}]},
        {"t": "p", "runs": [{"t": "text", "text": "Segundo dos"}]},
        {"t": "p", "runs": [{"t": "text", "text": "Tercero tres tres"}]})";
    EXPECT_EQ(pdfWords(noIds), "Primero uno Segundo dos Tercero tres tres");

    const std::string words = repeatWords("w", 200);
    const std::string sameId = R"({"t": "p", "id": "y", "runs": [{"t": "text", "text": ")" + words + R"("}]},
        {"t": "p", "id": "y", "runs": [{"t": "text", "text": "final"}]})";
    EXPECT_EQ(pdfWords(sameId), words + " final");
}

// The words of `text` ("w0 w1 …") that `words` lacks.
int missingWords(const std::string& words, int count, const std::string& stem)
{
    int missing = 0;
    const std::string padded = " " + words + " ";
    for (int i = 0; i < count; ++i)
        if (padded.find(" " + stem + std::to_string(i) + " ") == std::string::npos) ++missing;
    return missing;
}

TEST_F(LaidOutTextRun, FootnoteLongerThanThePageKeepsEveryWord)
{
    const std::string note = repeatWords("n", 1200);
    const std::string body = R"({"t": "p", "id": "b1", "runs": [{"t": "text", "text": "Texto"},
          {"t": "field", "code": "NOTEREF fn1", "result": "1"}]},
        {"t": "p", "id": "f1", "fn": {"id": "fn1", "kind": "footnote"}, "runs": [{"t": "text", "text": ")" +
                             note + R"("}]})";
    const std::string words = pdfWords(body);
    EXPECT_EQ(missingWords(words, 1200, "n"), 0) << words.substr(0, 200);
}

TEST_F(LaidOutTextRun, RowTallerThanThePageKeepsEveryWord)
{
    const std::string cell = repeatWords("c", 1500);
    const std::string body = R"({"t": "table", "id": "t1", "cols": [4500, 4500], "props": {"repeatHeader": true},
          "rows": [{"header": true, "cells": [{"blocks": ["h1"]}, {"blocks": ["h2"]}]},
                   {"cells": [{"blocks": ["c1"]}, {"blocks": ["c2"]}]}]},
        {"t": "p", "id": "h1", "cell": {"tableId": "t1", "row": 0, "col": 0}, "runs": [{"t": "text", "text": "Cabecera"}]},
        {"t": "p", "id": "h2", "cell": {"tableId": "t1", "row": 0, "col": 1}, "runs": [{"t": "text", "text": "Notas"}]},
        {"t": "p", "id": "c1", "cell": {"tableId": "t1", "row": 1, "col": 0}, "runs": [{"t": "text", "text": ")" +
                             cell + R"("}]},
        {"t": "p", "id": "c2", "cell": {"tableId": "t1", "row": 1, "col": 1}, "runs": [{"t": "text", "text": "breve"}]},
        {"t": "p", "id": "after", "runs": [{"t": "text", "text": "Fin"}]})";
    const std::string words = pdfWords(body);
    EXPECT_EQ(missingWords(words, 1500, "c"), 0) << words.substr(0, 200);
    EXPECT_NE(words.find("breve"), std::string::npos);
    EXPECT_GT(words.rfind(" Fin"), words.find(" c1499 ")) << words.substr(words.size() > 200 ? words.size() - 200 : 0);
    // The header row stands above the continuation on every page after the first, and the
    // paragraph after the table follows the row's last part on its page.
    const RunResult pages = runCli({"pages", "d.json"}, {}, dir.path());
    const std::vector<std::string> lines = outputLines(pages.out);
    const int pageCount = std::stoi(lines.back());
    EXPECT_GE(pageCount, 3) << pages.out;
    EXPECT_EQ(countOf(words, "Cabecera"), static_cast<std::size_t>(pageCount)) << pages.out;
    EXPECT_NE(lines[lines.size() - 2].find("blocks h1 .. after"), std::string::npos) << pages.out;
}

} // namespace
} // namespace nolvar::test
