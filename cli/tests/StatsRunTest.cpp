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
    expectRuns({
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
         "  \"lines\": null,\n"
         "  \"warnings\": []\n"
         "}\n"},
    }, dir.path());
}

TEST(StatsRun, Errors)
{
    ScratchFolder dir;
    // The folder is empty, so page.html is refused for its name alone. The second run shows that
    // --json leaves the error text plain.
    expectRuns({
        refusedRun({"stats", "page.html", "--no-layout"}, "error: cannot read HTML files: 'page.html'\n"),
        refusedRun({"stats", "missing.nolvar", "--json", "--no-layout"},
                   "error: missing.nolvar: Archivo no encontrado: missing.nolvar\n"),
    }, dir.path());
}

} // namespace
