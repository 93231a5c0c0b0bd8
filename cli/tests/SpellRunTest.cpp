// spell end to end: the report in both forms, the locale note, the limit of 2000 issues and
// what the report says of it, a
// pasted run of letters that must not explode the suggestions, and the cost of suggestions for
// a report full of unknown words, and a line of millions of unknown words.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>


#include "core/Unicode.h"
#include "spell/SpellCheck.h"
#include "spell/WordTables.h"
#include "testing/ChildProcess.h"
#include "testing/MeasuredRun.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"

using namespace nolvar::test;

namespace {

std::string webDocument(const std::string& locale, const std::string& text, const std::string& dictionary = "")
{
    return R"({"version":1,"locale":")" + locale + R"(","dictionary":[)" + dictionary +
           R"(],"body":[{"id":"p1","t":"p","runs":[{"t":"text","text":")" + text + R"("}]}]})";
}

TEST(SpellRun, ReportsInBothForms)
{
    ScratchFolder dir;
    const RunResult made = runCli({"new", dir.file("s.nolvar"), "--text",
                                   "la accion de la cancion: hablavamos y penso. Accion."});
    ASSERT_EQ(made.code, 0) << made.err;

    const RunResult json = runCli({"spell", dir.file("s.nolvar"), "--json"});
    EXPECT_EQ(json.code, 0);
    EXPECT_EQ(json.err, "");
    const std::string head = "{\n  \"file\": \"" + dir.file("s.nolvar") +
                             "\",\n  \"locale\": \"es-ES\",\n  \"spanish\": true,\n  \"misspellings\": [\n"
                             "    {\n      \"block\": \"b1\",\n      \"start\": 3,\n      \"end\": 9,\n"
                             "      \"word\": \"accion\",\n"
                             "      \"message\": \"«accion» no está en el diccionario.\",\n"
                             "      \"suggestions\": [\n        \"acción\",";
    EXPECT_EQ(json.out.substr(0, head.size()), head);
    for (const char* expected : {"\"start\": 16,\n      \"end\": 23,\n      \"word\": \"cancion\"",
                                 "\"start\": 25,\n      \"end\": 35,\n      \"word\": \"hablavamos\"",
                                 "\"start\": 38,\n      \"end\": 43,\n      \"word\": \"penso\"",
                                 "\"suggestions\": [\n        \"canción\"", "\"suggestions\": [\n        \"hablábamos\"",
                                 "\"suggestions\": [\n        \"pensó\""})
        EXPECT_NE(json.out.find(expected), std::string::npos) << expected;
    std::size_t objects = 0;
    for (std::size_t at = 0; (at = json.out.find("\"block\"", at)) != std::string::npos; ++at) ++objects;
    EXPECT_EQ(objects, 4u);

    const RunResult text = runCli({"spell", dir.file("s.nolvar")});
    EXPECT_EQ(text.code, 0);
    EXPECT_TRUE(text.out.starts_with("b1:3-9  accion  -> acción, ")) << text.out;
    EXPECT_NE(text.out.find("\nb1:16-23  cancion  -> canción"), std::string::npos);
    EXPECT_NE(text.out.find("\nb1:25-35  hablavamos  -> hablábamos"), std::string::npos);
    EXPECT_NE(text.out.find("\nb1:38-43  penso  -> pensó, "), std::string::npos);
    EXPECT_TRUE(text.out.ends_with("\n4 misspelled words\n")) << text.out;
}

TEST(SpellRun, LocaleNoteDictionaryAndEmptyReports)
{
    ScratchFolder dir;
    struct Case {
        std::string locale;
        bool note;
    };
    const Case cases[] = {{"en-US", true}, {"es_ES", true}, {"", true}, {"es", false}, {"es-ES", false}, {"ES-mx", false}};
    for (const Case& c : cases) {
        writeFile(dir.file("d.json"), webDocument(c.locale, "zorbax zkrtu", R"("zorbax")"));
        const RunResult r = runCli({"spell", dir.file("d.json")});
        std::string expected = c.note ? "note: the document language is " + c.locale +
                                            "; it is checked with the Spanish dictionary\n"
                                      : "";
        expected += "p1:7-12  zkrtu  -> (no suggestions)\n1 misspelled word\n";
        EXPECT_EQ(r.out, expected) << c.locale;
        EXPECT_EQ(r.code, 0) << c.locale;

        const RunResult json = runCli({"spell", dir.file("d.json"), "--json"});
        EXPECT_NE(json.out.find(std::string("\"spanish\": ") + (c.note ? "false" : "true")), std::string::npos);
        EXPECT_NE(json.out.find("\"suggestions\": []"), std::string::npos);
        EXPECT_EQ(json.out.find("note:"), std::string::npos);
    }

    writeFile(dir.file("clean.json"), webDocument("fr", "la casa"));
    EXPECT_EQ(runCli({"spell", dir.file("clean.json")}).out,
              "note: the document language is fr; it is checked with the Spanish dictionary\n0 misspelled words\n");
    const RunResult json = runCli({"spell", dir.file("clean.json"), "--json"});
    EXPECT_NE(json.out.find("\"misspellings\": []"), std::string::npos);
    EXPECT_EQ(json.code, 0);
}

// Arabic and Hebrew passages in a Spanish text are another language's: none of their words is
// listed, and their vowel points do not cut them into pieces that would be.
TEST(SpellRun, OtherScriptsAreNotListed)
{
    ScratchFolder dir;
    const std::string text = "El acta dice \u0628\u0650\u0633\u0652\u0645\u0650 \u0671\u0644\u0644\u0651\u064E\u0647\u0650 "
                             "y \u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD \u05D1\u05BC\u05B0\u05E8\u05B5\u05D0\u05E9\u05C1\u05B4\u05D9\u05EA"
                             " en la reunion, \u0641\u064A \u0627\u0644\u0645\u062F\u064A\u0646\u0629.";
    writeFile(dir.file("mixed.json"), webDocument("es-ES", text));
    const RunResult r = runCli({"spell", dir.file("mixed.json")});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.starts_with("p1:")) << r.out;
    EXPECT_NE(r.out.find("  reunion  -> reunión"), std::string::npos) << r.out;
    EXPECT_TRUE(r.out.ends_with("\n1 misspelled word\n")) << r.out;
}

// The first 2000 issues are listed; the count line and "truncated" say whether more were left.
TEST(SpellRun, ListsAtMost2000AndSaysWhenItStopped)
{
    struct Case {
        int unknown;
        std::string countLine;
        std::string truncated;
    };
    const Case cases[] = {
        {2000, "\n2000 misspelled words\n", "\"truncated\": false"},
        {2001, "\n2000 misspelled words (stopped at the limit)\n", "\"truncated\": true"},
        {2100, "\n2000 misspelled words (stopped at the limit)\n", "\"truncated\": true"},
    };
    ScratchFolder dir;
    for (const Case& c : cases) {
        std::string text;
        for (int i = 0; i < c.unknown; ++i) text += i % 2 ? "zkrtu la\n" : "la zkrta\n";
        writeFile(dir.file("many.txt"), text);
        const RunResult r = runCli({"spell", dir.file("many.txt")});
        EXPECT_EQ(r.code, 0);
        std::size_t lines = 0;
        for (char ch : r.out) lines += ch == '\n';
        EXPECT_EQ(lines, 2001u) << c.unknown;
        EXPECT_TRUE(r.out.ends_with("\nb2000:0-5  zkrtu  -> (no suggestions)" + c.countLine)) << c.unknown;
        EXPECT_EQ(r.out.find("b2001:"), std::string::npos);

        const RunResult json = runCli({"spell", dir.file("many.txt"), "--json"});
        EXPECT_EQ(json.code, 0);
        EXPECT_TRUE(json.out.ends_with("  ],\n  " + c.truncated + ",\n  \"warnings\": []\n}\n")) << c.unknown;
    }
    writeFile(dir.file("clean.txt"), "la casa\n");
    EXPECT_NE(runCli({"spell", dir.file("clean.txt"), "--json"}).out.find("\"truncated\": false"), std::string::npos);
}

// Found as a fault: the check of a paragraph gathered an issue for every unknown word in it
// before the document walk kept the first 2000, about 300 bytes each, so one line of a million
// unknown words peaked at 338 MB and four million passed 1 GiB.
TEST(SpellRun, ALineOfMillionsOfUnknownWordsStopsAtTheLimit)
{
    const std::string_view consonants = "bcdfghjklmnpqrstvwxz";
    std::string text;
    text.reserve(32u << 20);
    for (std::uint32_t i = 0; i < 4'000'000; ++i) {
        // Seven consonants spelling i in base 20: distinct, and no Spanish word.
        for (std::uint32_t n = i, k = 0; k < 7; ++k, n /= 20) text += consonants[n % 20];
        text += ' ';
    }
    text += '\n';
    ScratchFolder dir;
    writeFile(dir.file("unknown.txt"), text);
    text = std::string();

    const Measured m = runMeasured(dir.path(), {"spell", dir.file("unknown.txt")});
    ASSERT_EQ(m.code, 0) << m.err;
    EXPECT_TRUE(m.out.ends_with("\n2000 misspelled words (stopped at the limit)\n"));
    expectWithinBounds(m);
}

// Found as a fault: ranking suggestions for a long "word" built every one-edit string of it,
// about 68 strings of n units each, so one pasted 100,000-letter token asked for hundreds of
// gigabytes. Long words get only the accent and confusion tiers.
TEST(SpellRun, LongTokenStaysSmallAndFast)
{
    ScratchFolder dir;
    std::string token;
    for (int i = 0; i < 50000; ++i) token += "ba";
    writeFile(dir.file("long.txt"), "la " + token + " casa\n");

    const Measured m = runMeasured(dir.path(), {"spell", dir.file("long.txt")});
    EXPECT_EQ(m.code, 0) << m.err;
    expectWithinBounds(m);
    EXPECT_EQ(m.out, "b1:3-100003  " + token + "  -> (no suggestions)\n1 misspelled word\n");
}

// The worst report the command writes: 2000 issues (its limit), each a distinct unknown word of
// nine letters, the longest that gets the two-edit search, so every one spends its whole
// budget of probes. Half are random letters, half listed words with two letters replaced,
// whose neighbourhoods are full of word prefixes. It used to take about 9 s of CPU; how fast
// suggestions are is bench_spell's figure.
TEST(SpellRun, SuggestionsFor2000UnknownWordsStayWithinBounds)
{
    const nolvar::spell::SpellChecker checker(0);
    const std::u16string_view alphabet = u"abcdefghijklmnñopqrstuvwxyzáéíóúü";
    std::vector<std::u16string> nineLetters;
    for (auto table : {nolvar::spell::wordTables().nouns, nolvar::spell::wordTables().adjectives})
        for (std::u16string_view w : table)
            if (w.size() == 9 && w.find_first_not_of(alphabet) == std::u16string_view::npos) nineLetters.emplace_back(w);
    ASSERT_GT(nineLetters.size(), 100u);

    std::mt19937 random(47);
    auto letter = [&](std::size_t among) { return alphabet[random() % among]; };
    std::set<std::u16string> words;
    std::string text;
    while (words.size() < 2000) {
        std::u16string w;
        if (words.size() % 2) {
            for (int i = 0; i < 9; ++i) w += letter(26);
        } else {
            w = nineLetters[random() % nineLetters.size()];
            w[random() % 9] = letter(alphabet.size());
            w[random() % 9] = letter(alphabet.size());
        }
        if (!checker.checkWord(w, nullptr) || !words.insert(w).second) continue;
        text += nolvar::core::utf16ToUtf8(w) + "\n";
    }
    ScratchFolder dir;
    writeFile(dir.file("unknown.txt"), text);

    const Measured m = runMeasured(dir.path(), {"spell", dir.file("unknown.txt")});
    ASSERT_EQ(m.code, 0) << m.err;
    EXPECT_TRUE(m.out.ends_with("\n2000 misspelled words\n"));
    std::size_t suggested = 0;
    for (std::size_t at = 0; (at = m.out.find("  -> ", at)) != std::string::npos; at += 5)
        suggested += m.out.compare(at + 5, 16, "(no suggestions)") != 0;
    // Words two letters from a listed one: the search finds something for a good share of them
    // (about 300), random letters for next to none.
    EXPECT_GT(suggested, 200u);
    expectWithinBounds(m);
}

} // namespace
