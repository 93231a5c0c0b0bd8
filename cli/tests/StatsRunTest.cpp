// stats --no-layout end to end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/RunCli.h"
#include "testing/Scratch.h"

using namespace nolvar::test;

namespace {

TEST(StatsRun, NoLayoutReports)
{
    ScratchFolder dir;
    // Three paragraphs, one of them empty; a tab and a no-break space in the text.
    writeFile(dir.file("in.txt"), "Hola  mundo\n\nuno\tdos\xc2\xa0tres\n");
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const std::vector<Case> cases = {
        {{"stats", "in.txt", "--no-layout"},
         "Pages:                     unknown (--no-layout)\n"
         "Words:                     4\n"
         "Characters (no spaces):    19\n"
         "Characters (with spaces):  23\n"
         "Paragraphs:                3\n"
         "Lines:                     unknown (--no-layout)\n"
         "Headers and footers are not counted, as in Word.\n"},
        {{"--json", "stats", "--no-layout", "in.txt"},
         "{\n"
         "  \"pages\": null,\n"
         "  \"words\": 4,\n"
         "  \"characters\": 19,\n"
         "  \"charactersWithSpaces\": 23,\n"
         "  \"paragraphs\": 3,\n"
         "  \"lines\": null\n"
         "}\n"},
    };
    for (const Case& c : cases) {
        const RunResult r = runCli(c.args, {}, dir.path());
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.code, 0);
    }
}

TEST(StatsRun, Errors)
{
    ScratchFolder dir;
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"stats", "page.html", "--no-layout"}, "error: cannot read HTML files: 'page.html'\n"},
        {{"stats", "missing.nolvar", "--json", "--no-layout"},
         "error: missing.nolvar: Archivo no encontrado: missing.nolvar\n"},
    };
    for (const Case& c : cases) {
        const RunResult r = runCli(c.args, {}, dir.path());
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.code, 1);
    }
}

} // namespace
