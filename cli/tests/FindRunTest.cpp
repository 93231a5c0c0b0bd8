// find end to end: listings, JSON, option and pattern errors, the match limit, the warning
// for a pattern too complex to search to the end, and replacing with --replace --out.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "testing/RunCli.h"
#include "testing/Shell.h"
#include "testing/Scratch.h"
#include "testing/ZipBuilder.h"

using namespace nolvar::test;

namespace {

// Commands run inside the scratch folder, so the cases name files by bare relative names and the
// expected messages carry those same names. Within one list a case may read what an earlier one
// wrote, so the order of the cases matters.
void runCases(const ScratchFolder& dir, const std::vector<ExpectedRun>& cases) { expectRuns(cases, dir.path().string()); }

// Positions are half-open and count UTF-16 units within the paragraph, not bytes: "perro pato "
// takes 0 to 10, so "casa" is 11-15, and "Camión" is 21-27, six units although its UTF-8 form has
// seven bytes.
TEST(FindRun, Listings)
{
    ScratchFolder dir;
    ASSERT_EQ(runCli({"new", "f.nolvar", "--text", "perro pato casa cosa Cami\xc3\xb3n"}, {}, dir.path().string()).code, 0);
    // Contexts at the radius: a match starting at 24 and at 25 units, ending 24 and 25 before the end.
    writeFile(dir / "edge.txt", "012345678901234567890123casa012345678901234567890123\n"
                                "0123456789012345678901234casa0123456789012345678901234\n"
                                "\xf0\x9f\x98\x80" "casa\tx\n");
    // In edge.txt the first match has exactly 24 units on each side, so the context is whole and
    // has no dots. The second has 25, so one digit is dropped at each end and "..." stands for it.
    // In the third line the emoji takes two units, which puts "casa" at 2-6, and the tab after it
    // is shown as a space.
    runCases(dir, {
        {{"find", "f.nolvar", "casa"}, "b1:11-15  perro pato [casa] cosa Cami\xc3\xb3n\n1 match\n"},
        {{"find", "f.nolvar", "c?sa", "--wildcards"},
         "b1:11-15  perro pato [casa] cosa Cami\xc3\xb3n\nb1:16-20  perro pato casa [cosa] Cami\xc3\xb3n\n2 matches\n"},
        {{"find", "f.nolvar", "camion", "--ignore-accents"}, "b1:21-27  perro pato casa cosa [Cami\xc3\xb3n]\n1 match\n"},
        {{"find", "f.nolvar", "camion"}, "0 matches\n"},
        {{"find", "f.nolvar", "Casa", "--match-case"}, "0 matches\n"},
        {{"find", "f.nolvar", "cas", "--whole-word"}, "0 matches\n"},
        {{"find", "f.nolvar", "c[ao]sa", "--regex", "--whole-word"},
         "b1:11-15  perro pato [casa] cosa Cami\xc3\xb3n\nb1:16-20  perro pato casa [cosa] Cami\xc3\xb3n\n2 matches\n"},
        {{"--json", "find", "f.nolvar", "casa"},
         "{\n  \"query\": \"casa\",\n  \"matches\": [\n    {\n      \"block\": \"b1\",\n      \"start\": 11,\n"
         "      \"end\": 15,\n      \"context\": \"perro pato [casa] cosa Cami\xc3\xb3n\"\n    }\n  ],\n"
         "  \"truncated\": false,\n  \"warnings\": []\n}\n"},
        {{"find", "f.nolvar", "gato", "--json"}, "{\n  \"query\": \"gato\",\n  \"matches\": [],\n  \"truncated\": false,\n  \"warnings\": []\n}\n"},
        {{"find", "edge.txt", "casa"},
         "b1:24-28  012345678901234567890123[casa]012345678901234567890123\n"
         "b2:25-29  ...123456789012345678901234[casa]012345678901234567890123...\n"
         "b3:2-6  \xf0\x9f\x98\x80[casa] x\n"
         "3 matches\n"},
    });
}

// All 5001 matches lie in one paragraph, so here the limit falls in the middle of a paragraph.
// Each "ab " takes three units, so match number n, counted from zero, starts at 3n.
TEST(FindRun, MatchLimit)
{
    ScratchFolder dir;
    std::string many;
    for (int i = 0; i < 5001; ++i) many += "ab ";
    writeFile(dir / "many.txt", many + "\n");
    const RunResult text = runCli({"find", "many.txt", "ab"}, {}, dir.path().string());
    EXPECT_EQ(text.code, 0);
    // The 24 units after the first match are eight times " ab", and the rest of the paragraph is
    // cut to "...".
    EXPECT_TRUE(text.out.starts_with("b1:0-2  [ab] ab ab ab ab ab ab ab ab...\n")) << text.out.substr(0, 80);
    // The 5000th match starts at 3 × 4999 = 14997. Only " ab " is left after it, four units, so
    // the context runs to the paragraph's end with its trailing space and no dots.
    EXPECT_TRUE(text.out.ends_with("\nb1:14997-14999  ...ab ab ab ab ab ab ab ab [ab] ab \n5000 matches (stopped at the limit)\n"))
        << text.out.substr(text.out.size() - 120);
    // In JSON the limit shows as the "truncated" flag alone; it adds nothing to "warnings".
    const RunResult json = runCli({"find", "many.txt", "ab", "--json"}, {}, dir.path().string());
    EXPECT_TRUE(json.out.ends_with("  ],\n  \"truncated\": true,\n  \"warnings\": []\n}\n"));
}

// Reaching 5000 matches is not enough to report a stop: the search has to know whether another
// match follows, even in a later paragraph. The two files differ only in that one further match.
TEST(FindRun, StoppedAtTheLimitOnlyWhenMatchesWereLeft)
{
    ScratchFolder dir;
    struct Case {
        const char* file;
        std::string text;
        const char* said; // after the count
        const char* truncated;
    };
    // Holds 5000 matches, the limit exactly, in a single paragraph.
    const std::string five = [] {
        std::string text;
        for (int i = 0; i < 5000; ++i) text += "ab ";
        return text;
    }();
    const Case cases[] = {
        {"exactly.txt", five + "\n", "", "false"},
        {"one-more.txt", five + "\nab\n", " (stopped at the limit)", "true"}, // the one left is a paragraph later
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeFile(dir / c.file, c.text);
        const RunResult listed = runCli({"find", c.file, "ab"}, {}, dir.path().string());
        EXPECT_EQ(listed.code, 0);
        EXPECT_TRUE(listed.out.ends_with(std::string("\n5000 matches") + c.said + "\n")) << listed.out.substr(listed.out.size() - 80);
        const RunResult json = runCli({"find", c.file, "ab", "--json"}, {}, dir.path().string());
        EXPECT_TRUE(json.out.ends_with(std::string("  ],\n  \"truncated\": ") + c.truncated + ",\n  \"warnings\": []\n}\n"));
        // Replacing keeps to the same limit and the same wording as listing. Both passes of the
        // loop write out.txt, so the second replaces the first one's file.
        const RunResult replaced = runCli({"find", c.file, "ab", "--replace", "x", "--out", "out.txt"}, {}, dir.path().string());
        EXPECT_EQ(replaced.code, 0);
        EXPECT_EQ(replaced.out, std::string("replaced 5000 matches") + c.said + "\nwrote out.txt: plain text\n");
        const std::string written = readFile(dir / "out.txt");
        // The source text has no "x", so each one counted is a replacement. The count is 5000 in
        // both cases, since the match past the limit is left as it was.
        EXPECT_EQ(std::count(written.begin(), written.end(), 'x'), 5000);
    }
    // The help says how far a replacement goes.
    EXPECT_NE(runCli({"--help"}).out.find("Both stop at\n          5000 matches"), std::string::npos);
}

// Forty "a" with no "b" after them can be split among the nested stars in a huge number of ways,
// all of which fail, so the search gives up on that paragraph. It must still go on to the next one
// and find "ab" there. With --json the warning goes to standard error and the "warnings" list
// stays empty, so that standard output holds nothing but the JSON.
TEST(FindRun, TooComplexPatternWarns)
{
    ScratchFolder dir;
    writeFile(dir / "a.txt", std::string(40, 'a') + "\nab\n");
    const std::string warning = "warning: the pattern is too complex; some paragraphs were not searched to the end\n";
    runCases(dir, {
        {{"find", "a.txt", "(a*)*b", "--regex"}, warning + "b2:0-2  [ab]\n1 match\n"},
        {{"find", "a.txt", "(a*)*b", "--regex", "--json"},
         "{\n  \"query\": \"(a*)*b\",\n  \"matches\": [\n    {\n      \"block\": \"b2\",\n      \"start\": 0,\n"
         "      \"end\": 2,\n      \"context\": \"[ab]\"\n    }\n  ],\n  \"truncated\": false,\n  \"warnings\": []\n}\n",
         warning},
    });
}

// Each case with more than one thing wrong fixes which error is told first. The missing input with
// a PDF output is refused for the output, which shows that the options are checked before the file
// is read. With both --wildcards and --regex given, the bad range is reported in the wildcard
// search's words.
TEST(FindRun, Errors)
{
    ScratchFolder dir;
    writeFile(dir / "f.txt", "casa\n");
    // The option checks on their own are in DispatchRunTest; here their order against reading.
    runCases(dir, {
        {{"find", "f.txt", "", "--replace", "x"}, "", "error: the search text is empty\n", 1},
        {{"find", "missing.txt", "a", "--replace", "x", "--out", "o.pdf"}, "",
         "error: --out must be a document (nolvar, json, docx, txt or html), not PDF\n", 1},
        {{"find", "missing.nolvar", "a"}, "", "error: missing.nolvar: Archivo no encontrado: missing.nolvar\n", 1},
        {{"find", "f.txt", "(a", "--regex"}, "",
         "error: Expresi\xc3\xb3n regular no v\xc3\xa1lida: falta cerrar un grupo con \xc2\xab)\xc2\xbb.\n", 1},
        {{"find", "f.txt", "[z-a]", "--wildcards", "--regex"}, "",
         "error: Patr\xc3\xb3n de b\xc3\xbasqueda no v\xc3\xa1lido. Revisa los comodines.\n", 1},
    });
    // Not two positionals: the usage text on standard output, exit 2.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"find", "f.txt"}, {"find", "f.txt", "a", "b"}}) {
        const RunResult r = runCli(args, {}, dir.path().string());
        EXPECT_NE(r.out.find("nolvar-cli find <file> <text>"), std::string::npos);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.code, 2);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "o.txt"));
}

// Covers the count, the limit and the written text of a replacement. A search that finds nothing
// still writes its output file.
TEST(FindRun, Replace)
{
    ScratchFolder dir;
    ASSERT_EQ(runCli({"new", "r.nolvar", "--text", "banana"}, {}, dir.path().string()).code, 0);
    std::string six;
    for (int i = 0; i < 6000; ++i) six += "a ";
    writeFile(dir / "six.txt", six + "\n");
    // The six.txt cases form a chain: the first run turns 5000 of the 6000 "a" into "b" and stops
    // at the limit, and the last one reads that result and replaces the 1000 left, this time with
    // no word of a limit.
    runCases(dir, {
        {{"find", "r.nolvar", "a", "--replace", "b", "--out", "r1.txt"}, "replaced 3 matches\nwrote r1.txt: plain text\n"},
        {{"find", "r.nolvar", "a", "--replace", "aa", "--out", "r2.txt"}, "replaced 3 matches\nwrote r2.txt: plain text\n"},
        {{"find", "r.nolvar", "z", "--replace", "y", "--out", "r3.txt"}, "replaced 0 matches\nwrote r3.txt: plain text\n"},
        {{"find", "six.txt", "a", "--replace", "b", "--out", "six2.txt"},
         "replaced 5000 matches (stopped at the limit)\nwrote six2.txt: plain text\n"},
        {{"find", "r.nolvar", "a", "--replace", "b", "--out", "r4.txt", "--json"},
         "{\n  \"query\": \"a\",\n  \"replacement\": \"b\",\n  \"replaced\": 3,\n  \"truncated\": false,\n"
         "  \"out\": \"r4.txt\",\n  \"warnings\": []\n}\n"},
        {{"find", "six2.txt", "a", "--replace", "c", "--out", "six3.txt"}, "replaced 1000 matches\nwrote six3.txt: plain text\n"},
    });
    // --out may not name the input when the rewrite would change more than the replacements
    // (plain text comes back as UTF-8 with CR LF line ends): nothing is written.
    const std::string before = readFile(dir / "six2.txt");
    expectRuns({refusedRun({"find", "six2.txt", "a", "--replace", "c", "--out", "six2.txt"},
                           "error: the output 'six2.txt' is the input file itself; choose another name for the output, "
                           "so that the original is kept\n")},
               dir.path().string());
    // Compared byte for byte with the copy read before the refused run, so even a rewrite with the
    // same words but other line ends would fail here.
    EXPECT_EQ(readFile(dir / "six2.txt"), before);
    EXPECT_EQ(readFile(dir / "r1.txt"), "bbnbnb\r\n");
    // Inserted text is not searched again: the three "a" of "banana" become "aa" once each,
    // although the replacement itself contains the search text.
    EXPECT_EQ(readFile(dir / "r2.txt"), "baanaanaa\r\n");
    EXPECT_EQ(readFile(dir / "r3.txt"), "banana\r\n");
    // Adds up the chain: 5000 "b" from the first run, 1000 "c" from the second, and no "a" left.
    const std::string replaced = readFile(dir / "six3.txt");
    EXPECT_EQ(std::count(replaced.begin(), replaced.end(), 'b'), 5000);
    EXPECT_EQ(std::count(replaced.begin(), replaced.end(), 'c'), 1000);
    EXPECT_EQ(std::count(replaced.begin(), replaced.end(), 'a'), 0);
}

TEST(FindRun, ReplacementWithALineEndKeepsOneParagraphInEveryOutput)
{
    // The replacement's line end stays inside the paragraph's text: the pages and the Word file
    // show a space there, so the plain text must not start a new paragraph at it.
    ScratchFolder dir;
    ASSERT_EQ(runCli({"new", "r.nolvar", "--text", "banana"}, {}, dir.path().string()).code, 0);
    for (const char* replacement : {"X\nY", "X\r\nY", "X\rY"}) {
        // Printed in escaped form, because a raw CR or LF in the trace would not show which
        // replacement failed.
        SCOPED_TRACE(testing::PrintToString(std::string(replacement)));
        // The third case reads the nl.docx that the second has just written, so it has to come
        // last.
        runCases(dir, {
            {{"find", "r.nolvar", "n", "--replace", replacement, "--out", "nl.txt"}, "replaced 2 matches\nwrote nl.txt: plain text\n"},
            {{"find", "r.nolvar", "n", "--replace", replacement, "--out", "nl.docx"}, "replaced 2 matches\nwrote nl.docx: Word document\n"},
            {{"convert", "nl.docx", "back.txt"}, "wrote back.txt: plain text\n"},
        });
        // Each form of line end gives one space, CR LF included, so all three replacements lead to
        // the same text: "banana" with both "n" replaced is "baX YaX Ya", in a single line.
        EXPECT_EQ(readFile(dir / "nl.txt"), "baX YaX Ya\r\n");
        EXPECT_EQ(readFile(dir / "back.txt"), readFile(dir / "nl.txt"));
    }
}

TEST(FindRun, WordsWithSoftHyphensAreFoundAndReplacedWhole)
{
    // A soft hyphen at a bold run's end with the word going on in a plain run, one inside a run,
    // and the word without one. The context shows the paragraph as written.
    ScratchFolder dir;
    const std::string shy = "\xC2\xAD";
    writeFile(dir / "shy.docx", wordDocument("<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>inter" + shy + "</w:t></w:r>"
                                             "<w:r><w:t xml:space=\"preserve\">nacional e inter" + shy +
                                             "nacional, Internacional</w:t></w:r></w:p><w:sectPr/>"));
    // Soft hyphens are passed over when matching but still count in the positions: 5 letters, the
    // hyphen and 8 letters make 0-14, while the last word, without one, spans 13 units at 33-46.
    // They are no word boundary either, so "nacional" as a whole word is not found.
    runCases(dir, {
        {{"find", "shy.docx", "internacional"},
         "b1:0-14  [inter" + shy + "nacional] e inter" + shy + "nacional, Inter...\n"
         "b1:17-31  inter" + shy + "nacional e [inter" + shy + "nacional], Internacional\n"
         "b1:33-46  ...ional e inter" + shy + "nacional, [Internacional]\n3 matches\n"},
        {{"find", "shy.docx", "nacional", "--whole-word"}, "0 matches\n"},
        {{"find", "shy.docx", "internacional", "--replace", "global", "--out", "r.docx"},
         "replaced 3 matches\nwrote r.docx: Word document\n"},
        {{"convert", "r.docx", "r.txt"}, "wrote r.txt: plain text\n"},
    });
    // The hyphens inside the matches went with them, and the match spread over the bold and the
    // plain run became one "global".
    EXPECT_EQ(readFile(dir / "r.txt"), "global e global, global\r\n");
}

TEST(FindRun, ReplaceHonoursTrackingAndProtection)
{
    ScratchFolder dir;
    ASSERT_EQ(runCli({"new", "t.json", "--text", "hola mundo"}, {}, dir.path().string()).code, 0);
    const std::string blank = readFile(dir / "t.json");
    // Swaps the whole "tracking" member, from its key to the first closing brace after it, for the
    // given text, which must bring its own key. This holds only while that object has no object
    // nested in it; if the key were absent, replace would throw std::out_of_range.
    const auto withMember = [&](const std::string& member) {
        std::string text = blank;
        const std::size_t at = text.find("\"tracking\"");
        text.replace(at, text.find('}', at) - at + 1, member);
        return text;
    };
    writeFile(dir / "tracked.json", withMember("\"tracking\": {\"enabled\": true, \"author\": \"Ana\"}"));
    std::string locked = blank;
    const std::size_t at = locked.find("\"protection\"");
    // The same cut from key to first closing brace, with the same need for a flat object.
    locked.replace(at, locked.find('}', at) - at + 1, "\"protection\": {\"mode\": \"readOnly\"}");
    writeFile(dir / "locked.json", locked);

    // A protected document is not an error: the run warns, replaces nothing and still writes the
    // output. With --json that warning moves to standard error, as the one for a complex pattern
    // does.
    runCases(dir, {
        {{"find", "tracked.json", "mundo", "--replace", "amigos", "--out", "t2.json"},
         "replaced 1 match\nwrote t2.json: Nolvar web JSON\n"},
        {{"find", "locked.json", "mundo", "--replace", "amigos", "--out", "l2.txt"},
         "warning: the document is protected (readOnly); nothing was replaced\nreplaced 0 matches\n"
         "wrote l2.txt: plain text\n"},
        {{"find", "locked.json", "mundo", "--replace", "amigos", "--out", "l3.txt", "--json"},
         "{\n  \"query\": \"mundo\",\n  \"replacement\": \"amigos\",\n  \"replaced\": 0,\n  \"truncated\": false,\n"
         "  \"out\": \"l3.txt\",\n  \"warnings\": []\n}\n",
         "warning: the document is protected (readOnly); nothing was replaced\n"},
    });
    EXPECT_EQ(readFile(dir / "l2.txt"), "hola mundo\r\n");
    ASSERT_TRUE(haveTool("python3"));
    // The runs are printed with sorted keys, so the comparison does not depend on the order in
    // which the tool writes the members.
    const std::string runs = commandOutput(
        "python3 -c \"import json,sys; d=json.load(open(sys.argv[1])); "
        "print(json.dumps(d['body'][0]['runs'], ensure_ascii=False, sort_keys=True))\" " +
        shellQuote(dir / "t2.json"));
    // With tracking on, the replaced word stays in the paragraph as a deletion and the new one
    // follows it as an insertion, both under the author named in the file. The untouched "hola "
    // is split off into a run without marks.
    EXPECT_EQ(runs, "[{\"t\": \"text\", \"text\": \"hola \"}, "
                    "{\"char\": {\"del\": {\"a\": \"Ana\", \"d\": null}}, \"t\": \"text\", \"text\": \"mundo\"}, "
                    "{\"char\": {\"ins\": {\"a\": \"Ana\", \"d\": null}}, \"t\": \"text\", \"text\": \"amigos\"}]\n");
}

} // namespace
