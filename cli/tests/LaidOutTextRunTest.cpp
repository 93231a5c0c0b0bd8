// What the layout places is what the document holds: through the binary, the words of the PDF
// (pdftotext) and the placements of `pages` on documents whose blocks share ids, run over the
// page body, or fill columns of unequal widths; and how a merged cell cut over pages is drawn
// (pdftoppm).
#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

#include "testing/PngBytes.h"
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

// The words of each page of a PDF, by pdftotext.
std::vector<std::vector<std::string>> pageWords(const std::filesystem::path& pdf)
{
    std::vector<std::vector<std::string>> pages(1);
    std::string word;
    for (const char c : commandOutput("pdftotext -enc UTF-8 " + shellQuote(pdf) + " -") + "\f") {
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r' && c != '\f') {
            word += c;
            continue;
        }
        if (!word.empty()) pages.back().push_back(std::move(word));
        word.clear();
        if (c == '\f') pages.emplace_back();
    }
    while (pages.size() > 1 && pages.back().empty()) pages.pop_back();
    return pages;
}

// Per page, the words that start with `stem` followed by a digit, joined by spaces; pages
// joined by " | ".
std::string wordsByPage(const std::vector<std::vector<std::string>>& pages, const std::string& stem)
{
    std::string out;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i) out += " |";
        for (const std::string& word : pages[i])
            if (word.size() > stem.size() && word.starts_with(stem) && word[stem.size()] >= '0' && word[stem.size()] <= '9')
                out += " " + word;
    }
    return out;
}

// `stem`0 to `stem`(count - 1), once each and in order, over the pages `wordsByPage` lists.
void expectOnceInOrder(std::string byPage, const std::string& stem, int count)
{
    for (std::size_t at = byPage.find(" |"); at != std::string::npos; at = byPage.find(" |")) byPage.erase(at, 2);
    EXPECT_EQ(byPage, " " + repeatWords(stem, count)) << byPage.substr(0, 300);
}

TEST_F(LaidOutTextRun, APictureTallerThanThePageInACellKeepsTheWordsAfterIt)
{
    // A cell holds "antes0", a picture 1000 px tall (the A4 body is 931 px) and 300 words. The
    // picture stands alone on a page, running past its bottom as it does in the body, and the
    // words go on over the pages after it; they all stayed on its page, below its bottom, where
    // nothing showed them.
    std::filesystem::create_directories(dir / "media");
    writeFile(dir / "media" / "pic.png", solidPngBytes(20, 20, juce::Colours::red));
    const std::string words = repeatWords("w", 300);
    auto cellParagraphs = [&](int row) {
        const std::string cell = R"(, "cell": {"tableId": "t", "row": )" + std::to_string(row) + R"(, "col": 0})";
        return R"({"t": "p", "id": "a")" + cell + R"(, "runs": [{"t": "text", "text": "antes0"}]},
            {"t": "p", "id": "b")" + cell + R"(, "runs": [{"t": "image", "rid": "pic", "w": 3000, "h": 15000}]},
            {"t": "p", "id": "c")" + cell + R"(, "runs": [{"t": "text", "text": ")" + words + R"("}]})";
    };
    auto beside = [](int row) {
        return R"({"t": "p", "id": "y)" + std::to_string(row) + R"(", "cell": {"tableId": "t", "row": )" +
               std::to_string(row) + R"(, "col": 1}, "runs": [{"t": "text", "text": "fila)" + std::to_string(row) +
               R"("}]})";
    };
    // A table of `rows` rows, the first `headers` of them repeated; the cell of row `at`, merged
    // down to the last row with `merged`, holds the picture.
    auto table = [&](int rows, int headers, int at, bool merged) {
        std::string rowList;
        std::string blocks = cellParagraphs(at);
        for (int r = 0; r < rows; ++r) {
            std::string first = R"({"blocks": []})";
            if (r == at) first = merged ? R"({"blocks": ["a", "b", "c"], "vMerge": "restart"})" : R"({"blocks": ["a", "b", "c"]})";
            else if (merged && r > at) first = R"({"vMerge": "continue"})";
            rowList += std::string(r ? ", " : "") + R"({)" + (r < headers ? R"("header": true, )" : "") + R"("cells": [)" +
                       first + R"(, {"blocks": ["y)" + std::to_string(r) + R"("]}]})";
            blocks += ", " + beside(r);
        }
        return R"({"t": "table", "id": "t", "cols": [4500, 4500], "props": {"repeatHeader": )" +
               std::string(headers ? "true" : "false") + R"(}, "rows": [)" + rowList + "]}, " + blocks;
    };
    struct Case {
        std::string name;
        std::string body;
    };
    const std::string lead = R"({"t": "p", "id": "lead", "runs": [{"t": "text", "text": "Inicio"}]}, )";
    const std::vector<Case> cases = {
        {"one row", table(1, 0, 0, false)},
        {"below a header row", table(2, 1, 1, false)},
        {"merged over three rows", table(3, 0, 0, true)},
        {"merged over sixty rows", lead + table(60, 0, 0, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir / "d.json", R"({"version": 1, "media": {"pic": {"file": "media/pic.png", "mime": "image/png"}},
            "body": [)" + c.body + R"(, {"t": "p", "id": "fin", "runs": [{"t": "text", "text": "Fin"}]}]})");
        const RunResult r = runCli({"convert", "d.json", "d.pdf"}, {}, dir.path());
        ASSERT_EQ(r.code, 0) << r.err;
        const auto pages = pageWords(dir / "d.pdf");
        const std::string byPage = wordsByPage(pages, "w");
        expectOnceInOrder(byPage, "w", 300);
        // The picture's page holds none of the words, and they follow it.
        const std::vector<std::string> images = outputLines(commandOutput("pdfimages -list " + shellQuote(dir / "d.pdf")));
        ASSERT_EQ(images.size(), 3u) << commandOutput("pdfimages -list " + shellQuote(dir / "d.pdf"));
        const std::size_t picturePage = std::stoul(images[2]);
        ASSERT_LT(picturePage, pages.size());
        EXPECT_EQ(wordsByPage({pages[picturePage - 1]}, "w"), "") << byPage.substr(0, 300);
        EXPECT_EQ(wordsByPage({pages[picturePage]}, "w").substr(0, 4), " w0 ") << byPage.substr(0, 300);
    }
}

TEST_F(LaidOutTextRun, ALongFootnoteStartsOnThePageOfItsReference)
{
    // 300 words fill part of the first page; the next paragraph cites a note of 600 words,
    // more than the room left under it. The citing line stays where it is and the note starts
    // under it, going on at the top of the next page's band; the line and all its note went to
    // the next page, leaving the first page with room for about twenty lines empty.
    const std::string body = R"({"t": "p", "id": "lead", "runs": [{"t": "text", "text": ")" + repeatWords("a", 300) +
                             R"("}]},
        {"t": "p", "id": "cite", "runs": [{"t": "text", "text": "Cita"}, {"t": "field", "code": "NOTEREF fn1", "result": "1"},
          {"t": "text", "text": " )" + repeatWords("b", 200) + R"("}]},
        {"t": "p", "id": "f1", "fn": {"id": "fn1", "kind": "footnote"}, "runs": [{"t": "text", "text": ")" +
                             repeatWords("n", 600) + R"("}]})";
    writeFile(dir / "d.json", R"({"version": 1, "body": [)" + body + "]}");
    const RunResult r = runCli({"convert", "d.json", "d.pdf"}, {}, dir.path());
    ASSERT_EQ(r.code, 0) << r.err;
    const auto pages = pageWords(dir / "d.pdf");
    ASSERT_EQ(pages.size(), 2u);
    expectOnceInOrder(wordsByPage(pages, "n"), "n", 600);
    expectOnceInOrder(wordsByPage(pages, "b"), "b", 200);
    const std::string first = wordsByPage({pages[0]}, "n");
    const std::string cited = " " + std::string("Cita1") + " ";
    std::string firstPage;
    for (const std::string& word : pages[0]) firstPage += " " + word + " ";
    EXPECT_NE(firstPage.find(cited), std::string::npos) << firstPage.substr(0, 300);
    // The note's first page holds most of it: the room left below the citing line, some 25 lines.
    EXPECT_EQ(first.substr(0, 4), " n0 ") << first;
    EXPECT_GT(std::count(first.begin(), first.end(), ' '), 200) << first;
}

// The rows of the page image at which a rule crosses the whole stretch x0..x1: each run of
// such pixel rows counts once.
std::vector<int> rulesAcross(const juce::Image& image, int x0, int x1)
{
    std::vector<int> rules;
    bool inRule = false;
    for (int y = 0; y < image.getHeight(); ++y) {
        int dark = 0;
        for (int x = x0; x <= x1; ++x) dark += image.getPixelAt(x, y).getBrightness() < 0.5f ? 1 : 0;
        const bool rule = dark == x1 - x0 + 1;
        if (rule && !inRule) rules.push_back(y);
        inRule = rule;
    }
    return rules;
}

TEST_F(LaidOutTextRun, ACellMergedDownAndCutOverPagesIsDrawnAsOneCell)
{
    // The first column is one cell merged over three rows, holding 600 words: more than the
    // page, so its last row takes what reaches into it and is cut over the pages with it. On
    // the first page the merged cell is one box, cut at the page's bottom as a split row is; a
    // rule was drawn across it where its last row began, as if it were two cells.
    if (!haveTool("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
    std::string rows;
    std::string blocks = R"({"t": "p", "id": "c", "cell": {"tableId": "t", "row": 0, "col": 0}, "runs": [{"t": "text", "text": ")" +
                         repeatWords("w", 600) + R"("}]})";
    for (int r = 0; r < 3; ++r) {
        const std::string row = std::to_string(r);
        rows += std::string(r ? ", " : "") + R"({"cells": [)" +
                (r == 0 ? R"({"blocks": ["c"], "vMerge": "restart"})" : R"({"vMerge": "continue"})") +
                R"(, {"blocks": ["y)" + row + R"("]}]})";
        blocks += R"(, {"t": "p", "id": "y)" + row + R"(", "cell": {"tableId": "t", "row": )" + row +
                  R"(, "col": 1}, "runs": [{"t": "text", "text": "fila)" + row + R"("}]})";
    }
    writeFile(dir / "d.json", R"({"version": 1, "body": [{"t": "table", "id": "t", "cols": [4500, 4500],
        "props": {"borderColor": "000000"}, "rows": [)" + rows + "]}, " + blocks + "]}");
    const RunResult r = runCli({"convert", "d.json", "d.pdf"}, {}, dir.path());
    ASSERT_EQ(r.code, 0) << r.err;
    expectOnceInOrder(wordsByPage(pageWords(dir / "d.pdf"), "w"), "w", 600);
    // At 96 dpi the merged cell spans x 96 to 396 of the page; its inside is looked at.
    ASSERT_TRUE(runShell("pdftoppm -r 96 -png -f 1 -l 1 -singlefile " + shellQuote(dir / "d.pdf") + " " +
                         shellQuote(dir / "p1")));
    const juce::Image page = juce::ImageFileFormat::loadFrom(juce::File((dir / "p1.png").string()));
    ASSERT_TRUE(page.isValid());
    // The body runs from y 96 to 1027: the cell's top is ruled, and nothing crosses it below.
    const std::vector<int> rules = rulesAcross(page, 100, 390);
    ASSERT_FALSE(rules.empty());
    EXPECT_NEAR(rules.front(), 96, 2);
    for (const int y : rules) EXPECT_FALSE(y > 100 && y < 1020) << "a rule across the merged cell at y " << y;
}

} // namespace
} // namespace nolvar::test
