/*
 * Pins down how a command line is read, in stages: parseArgs sorts words into a CliArgs,
 * checkOptionsApply compares the options given with the command, and checkPageAndScale turns the
 * two numeric options into values. The later stages work on the result of parseArgs, so their
 * cases are written as words too. Errors come back as text, empty when there is none, and are
 * compared in full, so rewording a message means changing its rows here. The tables are walked by
 * one loop each, and a new case is one more row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/Args.h"
#include "cli/OptionRules.h"

using namespace nolvar::cli;

namespace {

using Words = std::vector<std::string>;

// One line mixes the rules: options may stand before the command, a value option swallows the next
// word, and the first "--" makes everything after it a plain word.
TEST(ParseArgs, CommandPositionalsAndValues)
{
    const CliArgs a = parseArgs({"--json", "stats", "a.txt", "--format", "--json", "b", "--", "--page", "--"});
    EXPECT_EQ(a.command, "stats");
    // The first "--" is dropped, while the second is an ordinary positional because options are
    // already off.
    EXPECT_EQ(a.positionals, (Words{"a.txt", "b", "--page", "--"}));
    EXPECT_TRUE(a.json);
    ASSERT_TRUE(a.format);
    // A value is taken whatever it looks like, so the second --json is a value, not an option.
    EXPECT_EQ(*a.format, "--json");
    // --page is absent because it came after "--", where it counts as a word and leaves the `page`
    // field unset.
    EXPECT_EQ(a.givenOptions, (std::set<std::string>{"--format", "--json"}));
    EXPECT_FALSE(a.page);
    EXPECT_TRUE(a.error.empty());
}

// Each value is a different letter, so a value stored in the wrong field shows up at once.
TEST(ParseArgs, EveryValueOptionFillsItsField)
{
    const CliArgs a = parseArgs({"find", "--format", "F", "--page", "P", "--scale", "S", "--template", "T",
                                 "--text", "X", "--replace", "R", "--out", "O", "--search", "Q",
                                 "--match-case", "--whole-word", "--ignore-accents", "--regex",
                                 "--wildcards", "--no-layout", "--format", "F2"});
    EXPECT_EQ(a.format.value_or(""), "F2"); // the last value wins
    EXPECT_EQ(a.page.value_or(""), "P");
    EXPECT_EQ(a.scale.value_or(""), "S");
    EXPECT_EQ(a.templateId.value_or(""), "T");
    EXPECT_EQ(a.text.value_or(""), "X");
    EXPECT_EQ(a.replace.value_or(""), "R");
    EXPECT_EQ(a.out.value_or(""), "O");
    EXPECT_EQ(a.search.value_or(""), "Q");
    EXPECT_TRUE(a.matchCase && a.wholeWord && a.ignoreAccents && a.regex && a.wildcards && a.noLayout);
    EXPECT_FALSE(a.json);
    // Eight value options and six switches. --format is given twice but counts once, since
    // givenOptions is a set.
    EXPECT_EQ(a.givenOptions.size(), 14u);
    EXPECT_TRUE(a.error.empty());
}

// One row of the table below; `label` is printed when a check fails, to tell which row it was.
struct ParseCase {
    const char* label;
    Words words;
    std::string command;
    Words positionals;
    std::string error;
};

// `error` keeps the first problem found and later ones do not replace it, yet the remaining words
// are still sorted. With "--bad stats f" the command is stats and f is its positional, although
// --bad was already reported.
TEST(ParseArgs, Table)
{
    const std::vector<ParseCase> cases = {
        {"version first", {"--version"}, "--version", {}, ""},
        {"help after options", {"--json", "--help"}, "--help", {}, ""},
        {"version after --", {"--", "--version"}, "--version", {}, ""},
        {"version after a command is an unknown option", {"info", "--version"}, "info", {}, "unknown option '--version'"},
        {"single-dash words are words", {"-v", "-", "-h"}, "-v", {"-", "-h"}, ""},
        {"-- turns options off", {"--", "--json", "x"}, "--json", {"x"}, ""},
        {"a second -- is a word", {"new", "--", "--", "a"}, "new", {"--", "a"}, ""},
        {"value glued with = is unknown", {"convert", "--format=pdf"}, "convert", {}, "unknown option '--format=pdf'"},
        {"missing value", {"convert", "a", "b", "--format"}, "convert", {"a", "b"}, "missing value for --format"},
        {"first of two unknown options", {"--bogus", "--other"}, "", {}, "unknown option '--bogus'"},
        {"unknown before missing value", {"x", "--nope", "--page"}, "x", {}, "unknown option '--nope'"},
        {"parsing goes on after an error", {"--bad", "stats", "f"}, "stats", {"f"}, "unknown option '--bad'"},
        {"option names are case-sensitive", {"stats", "--JSON"}, "stats", {}, "unknown option '--JSON'"},
        {"invalid bytes are quoted as U+FFFD", {"--x\xff"}, "", {}, "unknown option '--x\xEF\xBF\xBD'"},
        {"nothing", {}, "", {}, ""},
    };
    for (const ParseCase& c : cases) {
        const CliArgs a = parseArgs(c.words);
        EXPECT_EQ(a.command, c.command) << c.label;
        EXPECT_EQ(a.positionals, c.positionals) << c.label;
        EXPECT_EQ(a.error, c.error) << c.label;
    }
}

// A value option lacks its value only when no word follows it. In the last case --text takes
// "--nope", which leaves --page at the end with nothing to take.
TEST(ParseArgs, OnlyALastValueOptionLacksItsValue)
{
    EXPECT_EQ(parseArgs({"x", "--page"}).error, "missing value for --page");
    // "--nope" is consumed as the value, so it is never looked up.
    EXPECT_EQ(parseArgs({"x", "--page", "--nope"}).error, "");
    EXPECT_EQ(parseArgs({"x", "--text"}).error, "missing value for --text");
    EXPECT_EQ(parseArgs({"x", "--text", "--nope", "--page"}).error, "missing value for --page");
}

struct ApplyCase {
    Words words;
    std::string expected;
};

// Only the first misfit in byte order is named. For stats, --format, --page and --text are all
// wrong, and --format is reported although --text was typed first.
TEST(CheckOptionsApply, Table)
{
    const std::vector<ApplyCase> cases = {
        {{"info", "f", "--json", "--no-layout"}, ""},
        {{"info", "f", "--search", "q"}, "--search does not apply to info"},
        {{"convert", "a", "b", "--json"}, "--json does not apply to convert"},
        // --json applies to find, so the report names --search.
        {{"find", "f", "t", "--search", "q", "--json"}, "--search does not apply to find"},
        // The smallest in byte order wins, not the first on the line.
        {{"stats", "f", "--text", "t", "--format", "x", "--page", "1"}, "--format does not apply to stats"},
        {{"new", "o", "--template", "t", "--text", "x", "--format", "f", "--page", "1", "--scale", "2"}, ""},
        {{"templates", "--no-layout"}, "--no-layout does not apply to templates"},
        {{"fonts", "--search", "q", "--json"}, ""},
        {{"pages", "f", "--replace", "r"}, "--replace does not apply to pages"},
        {{"spell", "f", "--regex"}, "--regex does not apply to spell"},
        // Commands outside the table pass; the dispatcher deals with them.
        {{"Info", "--search", "q"}, ""},
        {{"--json"}, ""},
        {{"help", "--regex"}, ""},
    };
    for (const ApplyCase& c : cases) EXPECT_EQ(checkOptionsApply(parseArgs(c.words)), c.expected) << c.words[0];
}

// Keeps the two tables in step: an option listed for a command but missing from optionTable, for
// instance through a misspelling, fails here.
TEST(OptionTables, EveryOptionACommandAcceptsIsKnown)
{
    for (const auto& [command, options] : commandOptionTable())
        for (const std::string& option : options) EXPECT_TRUE(optionTable().contains(option)) << command << option;
}

// Accepts ASCII digits alone, with a value from 1 to 999999999, which fits a 32-bit int. Leading
// zeros are allowed, so "007" is 7, but signs, spaces, points and exponents are not.
TEST(ParsePageNumber, Table)
{
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {
        {"1", 1}, {"007", 7}, {"999999999", 999999999}, {"0", std::nullopt}, {"000", std::nullopt},
        {"-1", std::nullopt}, {"+1", std::nullopt}, {"1.5", std::nullopt}, {"1000000000", std::nullopt},
        {"", std::nullopt}, {" 1", std::nullopt}, {"1 ", std::nullopt}, {"1e2", std::nullopt},
        {"\xd9\xa3", std::nullopt}, // an Arabic-Indic digit is not an ASCII digit
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(parsePageNumber(text), expected) << text;
}

// Leading white space, a plus sign, exponents and hexadecimal are accepted, so "0x1p1" gives 2.
// Anything after the number is refused, and both ends of the range 0.1 to 10 are included. The row
// with the zero byte gives its length explicitly; otherwise the string would stop at "2" and be
// valid.
TEST(ParseScale, Table)
{
    const std::vector<std::pair<std::string, std::optional<double>>> cases = {
        {"0.1", 0.1}, {"10", 10.0}, {"1", 1.0}, {"  2.5", 2.5}, {"\t3", 3.0}, {"1e0", 1.0},
        {"0x1p1", 2.0}, {".5", 0.5}, {"+4", 4.0}, {"0.09", std::nullopt}, {"10.5", std::nullopt},
        {"10.000000001", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt}, {"2x", std::nullopt},
        {"2 ", std::nullopt}, {"", std::nullopt}, {" ", std::nullopt}, {"-1", std::nullopt},
        {"1e-400", std::nullopt}, {"1e400", std::nullopt}, {std::string("2\0", 2), std::nullopt},
        {"1,5", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(parseScale(text), expected) << text;
}

// `page` and `scale` are the values expected on success; rows with an error leave them unset, and
// they are not compared.
struct PageScaleCase {
    Words words;
    OutputFormat format;
    std::string error;
    std::optional<int> page;
    std::optional<double> scale;
};

// The output format is passed in separately, so no row needs --format. Problems with --page are
// reported before those with --scale: html output with both options names only --page.
TEST(CheckPageAndScale, Table)
{
    const std::vector<PageScaleCase> cases = {
        {{"convert"}, OutputFormat::Docx, "", std::nullopt, std::nullopt},
        {{"convert", "--page", "2"}, OutputFormat::Pdf, "", 2, std::nullopt},
        {{"convert", "--page", "007", "--scale", "0.5"}, OutputFormat::Png, "", 7, 0.5},
        {{"convert", "--scale", "10"}, OutputFormat::Png, "", std::nullopt, 10.0},
        {{"convert", "--page", "0"}, OutputFormat::Pdf, "--page must be a positive whole number (got '0')", std::nullopt, std::nullopt},
        {{"convert", "--page", ""}, OutputFormat::Pdf, "--page must be a positive whole number (got '')", std::nullopt, std::nullopt},
        {{"convert", "--page", "1"}, OutputFormat::Docx, "--page applies only to pdf and png output", std::nullopt, std::nullopt},
        // A malformed value is reported before a wrong format.
        {{"convert", "--page", "x"}, OutputFormat::Text, "--page must be a positive whole number (got 'x')", std::nullopt, std::nullopt},
        {{"convert", "--scale", "2"}, OutputFormat::Pdf, "--scale applies only to png output", std::nullopt, std::nullopt},
        {{"convert", "--scale", "0.09"}, OutputFormat::Png, "--scale must be a number from 0.1 to 10 (got '0.09')", std::nullopt, std::nullopt},
        {{"convert", "--page", "1", "--scale", "big"}, OutputFormat::Png,
         "--scale must be a number from 0.1 to 10 (got 'big')", std::nullopt, std::nullopt},
        {{"convert", "--page", "1", "--scale", "2"}, OutputFormat::Html, "--page applies only to pdf and png output", std::nullopt, std::nullopt},
    };
    for (const PageScaleCase& c : cases) {
        // Starting from 99 shows that a successful call overwrites both results, and clears them
        // when the option was not given, as in the first row.
        std::optional<int> page = 99;
        std::optional<double> scale = 99.0;
        const std::string error = checkPageAndScale(parseArgs(c.words), c.format, page, scale);
        EXPECT_EQ(error, c.error) << c.words.size();
        if (c.error.empty()) {
            EXPECT_EQ(page, c.page);
            EXPECT_EQ(scale, c.scale);
        }
    }
}

} // namespace
