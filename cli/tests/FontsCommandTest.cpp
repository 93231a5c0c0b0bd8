// fonts end to end, on the hermetic test fonts (none of them a catalogue family) and on the
// machine's Debian fonts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/RunCli.h"
#include "testing/HermeticFonts.h"
#include "testing/Scratch.h"

using namespace nolvar::test;

namespace {

// Passed to runCli so that no catalogue family is found: the "missing" in the expected rows and
// the "0 installed" totals rest on it.
const std::string kHermetic = nolvar::test::hermeticFontEnv();

// args is the whole command line, with the search text third because the loop uses args[2] as its
// failure label. out is compared in full, so padding, row order and closing count all matter.
struct Case {
    std::vector<std::string> args;
    std::string out;
};

TEST(FontsRun, SearchText)
{
    // The name column is as wide as the longest name listed plus two spaces: 18 + 2 for "Cormorant
    // Garamond", 10 + 2 for "Yesteryear". A changed result set therefore shifts every row.
    const std::vector<Case> cases = {
        {{"fonts", "--search", "gar"},
         "Garamond            missing    Serif, twin EB Garamond\n"
         "Cormorant Garamond  missing    Serif, web\n"
         "EB Garamond         missing    Serif, web\n"
         "3 fonts, 0 installed\n"},
        // Capitals and accents do not matter.
        {{"fonts", "--search", "BUNGEE S"}, "Bungee Shade  missing    Decorativa, web\n1 font, 0 installed\n"},
        // Rows that start with the query come before rows that only contain it.
        {{"fonts", "--search", "rye"},
         "Rye         missing    Decorativa, web\n"
         "Yesteryear  missing    Manuscrita, web\n"
         "2 fonts, 0 installed\n"},
        {{"fonts", "--search", "wingdings 3"}, "Wingdings 3  missing    Símbolos\n1 font, 0 installed\n"},
        {{"fonts", "--search", "nothing like it"}, "0 fonts, 0 installed\n"},
    };
    for (const Case& c : cases) {
        const RunResult r = runCli(c.args, {kHermetic});
        EXPECT_EQ(r.out, c.out) << c.args[2];
        // Only the word "error" is ruled out, so other notes on standard error do not fail the
        // case.
        EXPECT_EQ(r.err.find("error"), std::string::npos) << r.err;
        EXPECT_EQ(r.code, 0);
    }
}

TEST(FontsRun, Json)
{
    // --json stands before the command here and after it in the last call; both places must work.
    const RunResult r = runCli({"--json", "fonts", "--search", "GÁRAMOND"}, {kHermetic});
    EXPECT_EQ(r.out,
              "[\n"
              "  {\n"
              "    \"name\": \"Garamond\",\n"
              "    \"category\": \"Serif\",\n"
              "    \"web\": false,\n"
              "    \"twin\": \"EB Garamond\",\n"
              "    \"installed\": false\n"
              "  },\n"
              "  {\n"
              "    \"name\": \"Cormorant Garamond\",\n"
              "    \"category\": \"Serif\",\n"
              "    \"web\": true,\n"
              "    \"twin\": null,\n"
              "    \"installed\": false\n"
              "  },\n"
              "  {\n"
              "    \"name\": \"EB Garamond\",\n"
              "    \"category\": \"Serif\",\n"
              "    \"web\": true,\n"
              "    \"twin\": null,\n"
              "    \"installed\": false\n"
              "  }\n"
              "]\n");
    EXPECT_EQ(r.code, 0);
    // No match still gives a valid JSON array, not empty output.
    EXPECT_EQ(runCli({"fonts", "--json", "--search", "zzz"}, {kHermetic}).out, "[]\n");
}

TEST(FontsRun, WholeCatalogueOnDebianFonts)
{
    // No font environment here, so this test needs Carlito installed on the machine.
    const RunResult r = runCli({"fonts"});
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Abril Fatface             missing    Decorativa, web");
    EXPECT_NE(r.out.find("\nCarlito                   installed  Sans serif, web\n"), std::string::npos);
    // An installed twin does not make the family itself count as installed.
    EXPECT_NE(r.out.find("\nCalibri                   missing    Sans serif, twin Carlito\n"), std::string::npos);
    // Ties the last row to the total: a family added to the catalogue changes 442, while the
    // installed count is left open.
    EXPECT_NE(r.out.find("\nZilla Slab                missing    Serif, web\n442 fonts, "), std::string::npos);
    // The closing line counts only what was listed.
    EXPECT_EQ(runCli({"fonts", "--search", "carl"}).out, "Carlito  installed  Sans serif, web\n1 font, 1 installed\n");
}

TEST(FontsRun, PositionalIsAUsageError)
{
    const RunResult r = runCli({"fonts", "extra"}, {kHermetic});
    EXPECT_EQ(r.code, 2);
    // rfind with position 0 is a prefix test; the version is part of the text and must change with
    // it.
    EXPECT_EQ(r.out.rfind("Nolvar 2.1.18", 0), 0u);
}

} // namespace
