// pages, and the page and line counts of info and stats, end to end on documents whose layout
// does not depend on the fonts: one-word paragraphs of exact line heights and a table row of an
// explicit height without paragraphs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/HermeticFonts.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"

using namespace nolvar::test;

namespace {

// Handed to each run in this file as an environment entry, so the child processes do not depend on
// the fonts installed on the machine.
const std::string kHermetic = hermeticFontEnv();

// 30 lines of 40 px on A4 (23 to a page), then a landscape section holding one 200 px row.
std::string flowDocument()
{
    // Each paragraph is one line of 600 twips, which at 15 twips to the pixel is 40 px. The exact
    // rule and the zero space after it keep fonts and spacing from changing that height. Each ends
    // in a comma because the table always follows.
    std::string body;
    for (int i = 1; i <= 30; ++i)
        body += R"({"t": "p", "id": "p)" + std::to_string(i) +
                R"(", "sec": "sec1", "para": {"line": 600, "lineRule": "exact", "after": 0}, "runs": [{"t": "text", "text": "uno"}]},)";
    // The cell has no blocks, so the row takes its height from the 3000 twips alone and adds a
    // page without adding a line or a paragraph id.
    body += R"({"t": "table", "id": "t1", "sec": "sec2", "cols": [3000], "rows": [{"height": 3000, "cells": [{"blocks": []}]}]})";
    // The first section gives no page size and relies on the default, A4; the second swaps the two
    // sides.
    return R"({"version": 1, "sections": [{"id": "sec1"}, {"id": "sec2", "page": {"w": 16838, "h": 11906}}], "body": [)" +
           body + "]}";
}

TEST(PagesRun, Reports)
{
    ScratchFolder dir;
    // The first two cases read this file, so nothing after it is worth running if it cannot be
    // made.
    ASSERT_EQ(runCli({"new", "blank.json"}, {kHermetic}, dir.path()).code, 0);
    writeFile(dir.file("flow.json"), flowDocument());
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // The text report rounds to one decimal and the JSON to two: 11906 twips / 15 is 793.733,
    // shown as 793.7 and 793.73. The counts also switch between "1 line" and "23 lines". Of the 30
    // paragraphs, 23 fill page 1 and 7 are left for page 2; the new section then starts page 3.
    const std::vector<Case> cases = {
        {{"pages", "blank.json"}, "page 1  section sec1  793.7 x 1122.5 px  blocks b1 .. b1  1 line\n1 page\n"},
        {{"pages", "--json", "blank.json"},
         "{\n  \"file\": \"blank.json\",\n  \"pages\": [\n    {\n      \"page\": 1,\n      \"section\": \"sec1\",\n"
         "      \"widthPx\": 793.73,\n      \"heightPx\": 1122.53,\n      \"firstBlock\": \"b1\",\n"
         "      \"lastBlock\": \"b1\",\n      \"lines\": 1\n    }\n  ],\n  \"warnings\": []\n}\n"},
        {{"pages", "flow.json"},
         "page 1  section sec1  793.7 x 1122.5 px  blocks p1 .. p23  23 lines\n"
         "page 2  section sec1  793.7 x 1122.5 px  blocks p24 .. p30  7 lines\n"
         "page 3  section sec2  1122.5 x 793.7 px  blocks - .. -  0 lines\n"
         "3 pages\n"},
    };
    for (const Case& c : cases) {
        const RunResult r = runCli(c.args, {kHermetic}, dir.path());
        EXPECT_EQ(r.out, c.out) << c.args[1];
        // Sanitizer builds report their suppressions on standard error: only errors matter.
        EXPECT_EQ(r.err.find("error"), std::string::npos) << r.err;
        EXPECT_EQ(r.code, 0);
    }

    // The option comes after the file here and before it in the table, so both orders are covered.
    // A page without paragraphs has null for its block ids, where the text report prints "-".
    const RunResult json = runCli({"pages", "flow.json", "--json"}, {kHermetic}, dir.path());
    EXPECT_NE(json.out.find("\"page\": 3,\n      \"section\": \"sec2\",\n      \"widthPx\": 1122.53,\n      "
                            "\"heightPx\": 793.73,\n      \"firstBlock\": null,\n      \"lastBlock\": null,\n"
                            "      \"lines\": 0\n"),
              std::string::npos)
        << json.out;

    const RunResult info = runCli({"info", "flow.json"}, {kHermetic}, dir.path());
    // The newline in front ties the match to the start of a line, so a longer label ending in
    // "pages:" cannot satisfy it.
    EXPECT_NE(info.out.find("\npages:       3\n"), std::string::npos) << info.out;
    const RunResult infoJson = runCli({"info", "flow.json", "--json"}, {kHermetic}, dir.path());
    EXPECT_NE(infoJson.out.find("\"pages\": 3,"), std::string::npos) << infoJson.out;
    const RunResult stats = runCli({"stats", "flow.json"}, {kHermetic}, dir.path());
    EXPECT_NE(stats.out.find("Pages:                     3\n"), std::string::npos) << stats.out;
    // The lines are the sum over the pages, 23 + 7 + 0; the table page adds none.
    EXPECT_NE(stats.out.find("Lines:                     30\n"), std::string::npos) << stats.out;
    const RunResult statsJson = runCli({"stats", "--json", "flow.json"}, {kHermetic}, dir.path());
    EXPECT_NE(statsJson.out.find("\"pages\": 3,"), std::string::npos) << statsJson.out;
    EXPECT_NE(statsJson.out.find("\"lines\": 30,\n"), std::string::npos) << statsJson.out;
}

TEST(PagesRun, Errors)
{
    ScratchFolder dir;
    struct Case {
        std::vector<std::string> args;
        std::string err;
        int code;
    };
    // Exit code 1 is for a file that cannot be used and 2 for a wrong command line, here no file
    // or two. No page.html exists in the folder, so its refusal rests on the name alone.
    const std::vector<Case> cases = {
        {{"pages", "page.html"}, "error: cannot read HTML files: 'page.html'\n", 1},
        {{"pages", "missing.nolvar", "--json"}, "error: missing.nolvar: Archivo no encontrado: missing.nolvar\n", 1},
        {{"pages"}, "", 2},
        {{"pages", "a.json", "b.json"}, "", 2},
    };
    for (const Case& c : cases) {
        const RunResult r = runCli(c.args, {kHermetic}, dir.path());
        // Drops whatever standard error holds before the first "error:", such as sanitizer notes,
        // then compares the rest to its end. For the rows with code 2, the empty text means that
        // no "error:" may appear at all.
        const std::size_t error = r.err.find("error:");
        EXPECT_EQ(error == std::string::npos ? std::string() : r.err.substr(error), c.err);
        EXPECT_EQ(r.code, c.code);
        // A failed run must leave standard output empty, even with --json, so a reader never gets
        // part of a report. The rows with code 2 are not held to this.
        if (c.code == 1) {
            EXPECT_EQ(r.out, "");
        }
    }
}

} // namespace
