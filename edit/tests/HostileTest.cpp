// Hostile patterns and subjects: each case runs in a child process with a time limit and reports
// its peak memory growth, so a matcher that hangs, recurses per code point or grows its stacks
// without bound fails here instead of taking the test run down.
#include <gtest/gtest.h>

#include <string>

#include "core/Unicode.h"
#include "edit/Find.h"
#include "edit/RegexMatcher.h"
#include "model/Build.h"
#include "testing/ChildProcess.h"

namespace nolvar::edit {
namespace {

using test::expectBounded;

model::Document oneParagraph(std::u16string text)
{
    model::Document doc = model::Document::createBlank("x.nolvar");
    doc.blocks[0].runs.push_back(model::makeText(std::move(text), core::Json()));
    return doc;
}

FindOptions regexOptions()
{
    FindOptions o;
    o.regex = true;
    return o;
}

// The matcher's search on its own: aborted or not, and where it matched.
RegexMatch runPattern(std::u32string_view pattern, std::u32string_view subject, RegexFlags flags = {})
{
    std::string error;
    const auto program = compileRegex(pattern, flags, error);
    if (!program) return {};
    return regexSearch(*program, subject, 0);
}

TEST(Hostile, CatastrophicBacktrackingStopsAtTheBudget)
{
    expectBounded("(a*)*b", [] {
        const RegexMatch m = runPattern(U"(a*)*b", std::u32string(40, U'a'));
        const FindResult r = findAll(oneParagraph(std::u16string(40, u'a') + u" b"), u"(a*)*b$", regexOptions());
        return m.aborted && !m.found && r.incomplete && r.matches.empty() && !r.truncated && r.error.empty();
    });
}

TEST(Hostile, LongLinesDoNotNeedNativeStack)
{
    for (const char16_t* pattern : {u"(a)+", u"(?:a|b)+", u"(?:(?=a)[ab])+", u"(a|b)*?$"}) {
        expectBounded("one long match", [pattern] {
            const FindResult r = findAll(oneParagraph(std::u16string(300000, u'a')), pattern, regexOptions());
            return r.matches.size() == 1 && r.matches[0].anchor.offset == 0 && r.matches[0].focus.offset == 300000 &&
                   !r.incomplete;
        });
    }
}

TEST(Hostile, StackCapEndsTheSearch)
{
    expectBounded("(a)+ past the stack cap", [] {
        const RegexMatch m = runPattern(U"(a)+", std::u32string(3000000, U'a'));
        return m.aborted && !m.found;
    });
    // A small cap shows the same on a short subject.
    std::string error;
    const auto program = compileRegex(U"(a)+", {}, error);
    const RegexMatch m = regexSearch(*program, std::u32string(100000, U'a'), 0, {kRegexStepBudget, 1 << 20});
    EXPECT_TRUE(m.aborted);
    EXPECT_TRUE(regexSearch(*program, std::u32string(100000, U'a'), 0).found);
}

TEST(Hostile, RepeatedCostlySearchesStopPerParagraph)
{
    // Empty matches restart the search one code point further each time; each restart scans to
    // the end of the line. The paragraph is given up, the next one still searched.
    for (const char16_t* pattern : {u"(?=a*$)", u"(?=(?:a)*$)", u"(?=a*$)x"}) {
        expectBounded("a scan per start", [pattern] {
            model::Document doc = oneParagraph(std::u16string(300000, u'a'));
            doc.blocks.push_back(model::makeParagraph("b2", "sec1", "Normal"));
            doc.blocks.back().runs.push_back(model::makeText(u"ax", core::Json()));
            doc.reindex();
            const FindResult r = findAll(doc, std::u16string(pattern) + u"|x", regexOptions());
            return r.incomplete && r.matches.size() == 1 && r.matches[0].anchor.blockId == "b2";
        });
    }
}

TEST(Hostile, DeepNestingIsACompileError)
{
    // Just past the cap, the reason reaches the user.
    const FindResult justPast = findAll(oneParagraph(u"a"), std::u16string(kMaxRegexNesting + 1, u'(') + u"a" +
                                                               std::u16string(kMaxRegexNesting + 1, u')'),
                                        regexOptions());
    EXPECT_EQ(justPast.error, "Expresión regular no válida: hay demasiados grupos anidados.");
    expectBounded("100,000 (", [] {
        const FindResult r = findAll(oneParagraph(u"a"), std::u16string(100000, u'('), regexOptions());
        return r.error == "Expresión regular no válida: hay demasiados grupos anidados.";
    });
}

TEST(Hostile, CaseInsensitiveClassOfManyRanges)
{
    expectBounded("10,000 ranges", [] {
        std::u16string pattern = u"[";
        for (std::uint32_t i = 0; i < 10000; ++i) {
            const std::uint32_t lo = 0x100 + i * 110;
            pattern += core::utf32ToUtf16(std::u32string{lo, U'-', lo + 100});
        }
        pattern += u"]";
        const FindResult r = findAll(oneParagraph(std::u16string(20000, u'x') + u"\u0101"), pattern, regexOptions());
        return r.error.empty() && r.matches.size() == 1 && r.matches[0].anchor.offset == 20000 && !r.incomplete;
    });
}

TEST(Hostile, BackReferenceComparisonsCountAsSteps)
{
    expectBounded("(a+)\\1b", [] {
        const RegexMatch m = runPattern(U"(a+)\\1b", std::u32string(200000, U'a'));
        return m.aborted && !m.found;
    });
}

} // namespace
} // namespace nolvar::edit
