// find and find --replace on texts that used to cost minutes, through the built binary in a
// child process held to a CPU bound (read with wait4): one search budget for the whole
// document, scaled to its length; a long replacement linear in the result, or refused before
// anything is written; and messages that keep their reason without echoing a pasted text whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/ChildProcess.h"
#include "testing/MeasuredRun.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"

namespace nolvar::test {
namespace {

constexpr const char* kIncomplete = "warning: the pattern is too complex; some paragraphs were not searched to the end";

TEST(FindBudgetRun, ALongParagraphIsSearchedToItsEnd)
{
    // 400 stretches of 1,600 characters, "zeta" at the start of each, then letters and spaces
    // up to a full stop: every start inside a stretch scans to its end, which a budget per
    // paragraph used to cut short after a few dozen matches.
    ScratchFolder dir;
    std::string stretch = " zeta";
    while (stretch.size() < 1599) stretch += "abcde fghij ";
    stretch.resize(1599);
    stretch += ".";
    std::string text;
    for (int i = 0; i < 400; ++i) text += stretch;
    writeFile(dir.file("zeta.txt"), text + "\n");
    const Measured m = runMeasured(dir.path(), {"find", dir.file("zeta.txt"), "[a-z ]+zeta", "--regex"}, 60);
    EXPECT_EQ(m.code, 0) << m.err;
    EXPECT_TRUE(m.out.ends_with("\n400 matches\n")) << m.out.substr(m.out.size() - std::min<std::size_t>(200, m.out.size()));
    EXPECT_EQ(m.out.find(kIncomplete), std::string::npos);
    expectWithinBounds(m);
}

// The budget is the document's, scaled to its text: a runaway pattern costs it once, for find
// and for --replace alike, within the goal's bounds. Under the sanitizers a smaller document
// shows the same (each step there costs many times as much).
TEST(FindBudgetRun, RunawayPatternsCostTheirBudgetOnce)
{
    ScratchFolder dir;
    std::string lines;
    for (int i = 0; i < (underSanitizer() ? 1000 : 10000); ++i) lines += std::string(40, 'a') + "\n";
    writeFile(dir.file("a.txt"), lines);
    struct Case {
        const char* pattern;
        const char* mode;
    };
    const Case cases[] = {
        {"(a|aa)*b", "--regex"},
        {"(.*a){20}b", "--regex"},
        {"(a*)*b", "--regex"},
        {"*a*a*a*a*a*a*a*a*b", "--wildcards"},
    };
    for (const Case& c : cases) {
        const Measured m = runMeasured(dir.path(), {"find", dir.file("a.txt"), c.pattern, c.mode}, 60);
        EXPECT_EQ(m.code, 0) << c.pattern << ": " << m.err;
        EXPECT_NE(m.out.find(kIncomplete), std::string::npos) << c.pattern;
        EXPECT_TRUE(m.out.ends_with("0 matches\n")) << c.pattern;
        expectWithinBounds(m);
        // --replace runs the same search, once.
        const Measured r = runMeasured(dir.path(), {"find", dir.file("a.txt"), c.pattern, c.mode, "--replace", "x", "--out",
                                             dir.file("out.txt")}, 60);
        EXPECT_EQ(r.code, 0) << c.pattern << ": " << r.err;
        EXPECT_NE(r.out.find(kIncomplete), std::string::npos) << c.pattern;
        expectWithinBounds(r);
    }
}

std::string bananas(int words)
{
    std::string text;
    for (int i = 0; i < words; ++i) text += "banana ";
    return text + "\n";
}

TEST(FindBudgetRun, ALongReplacementIsLinearInTheResult)
{
    // Each "a" of a paragraph of bananas replaced by 100,000 letters, for 12 and 96 words (up to
    // 28,800,000 letters): the cost follows the result's length, not matches times result.
    ScratchFolder dir;
    const std::string zs(100000, 'Z');
    expectLinearGrowth("a long replacement of each match", [&dir, &zs](std::size_t words) {
        writeFile(dir.file("banana.txt"), bananas(static_cast<int>(words)));
        const Measured m =
            runMeasured(dir.path(), {"find", dir.file("banana.txt"), "a", "--replace", zs, "--out", dir.file("o.txt")}, 60);
        EXPECT_EQ(m.code, 0) << m.err;
        EXPECT_NE(m.out.find("replaced " + std::to_string(3 * words) + " matches"), std::string::npos) << m.out;
        const std::string result = readFile(dir.file("o.txt"));
        EXPECT_EQ(std::count(result.begin(), result.end(), 'Z'), static_cast<std::ptrdiff_t>(3 * words * zs.size()))
            << "the whole result is written";
        EXPECT_EQ(result.find('a'), std::string::npos);
        EXPECT_EQ(result.substr(0, 8), "bZZZZZZZ");
        return costOf(m, m.code == 0);
    }, 12);

    // Past the document budget: refused before editing, nothing written.
    writeFile(dir.file("more.txt"), bananas(1000));
    const Measured refused =
        runMeasured(dir.path(), {"find", dir.file("more.txt"), "a", "--replace", zs, "--out", dir.file("refused.txt")}, 60);
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, "error: El resultado del reemplazo sería demasiado grande\n");
    EXPECT_EQ(refused.out, "");
    EXPECT_FALSE(std::filesystem::exists(dir.file("refused.txt")));
    expectWithinBounds(refused);
}

TEST(FindBudgetRun, MessagesKeepTheirReasonAndStayShort)
{
    ScratchFolder dir;
    writeFile(dir.file("f.txt"), "a\n");
    const std::string nested = std::string(1001, '(') + "a" + std::string(1001, ')');
    expectRuns({
        refusedRun({"find", dir.file("f.txt"), nested, "--regex"},
                   "error: Expresión regular no válida: hay demasiados grupos anidados.\n"),
        refusedRun({"new", dir.file("t.json"), "--template", std::string(100000, 't')},
                   "error: unknown template '" + std::string(64, 't') + "…' (nolvar-cli templates lists them)\n"),
    });
}

} // namespace
} // namespace nolvar::test
