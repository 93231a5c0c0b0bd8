// Pattern × subject × flags → the leftmost match, and the case and accent folding behind it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Unicode.h"
#include "edit/CaseFolding.h"
#include "edit/RegexMatcher.h"

namespace nolvar::edit {
namespace {

// In order, the three flags ignore case, ignore accents and ask for whole words. `kWord` ignores
// case as well, so its cases do not test whole words alone.
constexpr RegexFlags kExact{};
constexpr RegexFlags kNoCase{true, false, false};
constexpr RegexFlags kNoAccents{false, true, false};
constexpr RegexFlags kLoose{true, true, false};
constexpr RegexFlags kWord{true, false, true};

// Positions count code points, not UTF-16 units, and `end` is one past the last matched one: an
// emoji matched by "." gives 0 to 1. An empty match such as 0 to 0 is therefore different from no
// match.
struct Found {
    long start = -1; // -1: no match
    long end = -1;
    friend bool operator==(const Found&, const Found&) = default;
};
constexpr Found kNone{};

// Lets the test library print both positions when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Found& f) { return out << f.start << "-" << f.end; }

Found firstMatch(std::u32string_view pattern, std::u32string_view subject, RegexFlags flags)
{
    std::string error;
    const auto program = compileRegex(pattern, flags, error);
    EXPECT_TRUE(program) << error;
    // The expectation above records the failure but does not stop the function, so a missing
    // program has to be caught before it is dereferenced.
    if (!program) return kNone;
    const RegexMatch m = regexSearch(*program, subject, 0);
    // A search that ran out of its budget also reports no match. Without this check it would pass
    // for a true `kNone`.
    EXPECT_FALSE(m.aborted);
    return m.found ? Found{long(m.start), long(m.end)} : kNone;
}

std::string show(std::u32string_view text) { return core::utf32ToUtf8(text); }

TEST(RegexMatch, Table)
{
    struct Case {
        std::u32string pattern;
        std::u32string subject;
        RegexFlags flags;
        Found expected;
    };
    // For `(a+)b\\1` on "aaabaa", start 0 fails: the group must take all three letters to reach
    // "b", and only two follow it. From 1 the group is "aa", and the match runs to 6. A reference
    // to a group that is unset or does not exist matches the empty string, as in `(a)?b\\1` and
    // `(a)\\5`. \d takes ASCII digits only, so the Arabic digit is passed over and the match
    // starts at 3, while \p{N} accepts it.
    const std::vector<Case> cases = {
        // Quantifiers, greedy and lazy.
        {U"a+?", U"aaa", kExact, {0, 1}},
        {U"a+", U"aaa", kExact, {0, 3}},
        {U"a{2,3}", U"aaaa", kExact, {0, 3}},
        {U"a{2}{3}", U"aa{3}", kExact, {0, 5}},
        {U"a{,3}", U"a{,3}", kExact, {0, 5}},
        {U"(?:ab)+?c", U"ababc", kExact, {0, 5}},
        {U"(?:ab){2}", U"abababab", kExact, {0, 4}},
        {U"(?:a|b)*?c", U"abbc", kExact, {0, 4}},
        {U"x*", U"aaa", kExact, {0, 0}},
        {U"(a|)*", U"aaa", kExact, {0, 3}},
        {U"(a*)*", U"aaa", kExact, {0, 3}},
        {U"(a*)+b", U"aab", kExact, {0, 3}},
        // Alternation and back-references.
        {U"(a|ab)c", U"abc", kExact, {0, 3}},
        {U"a|", U"b", kExact, {0, 0}},
        {U"(a)?b\\1", U"b", kExact, {0, 1}},
        {U"(a)\\5", U"a", kExact, {0, 1}},
        {U"(a)\\1", U"aA", kNoCase, {0, 2}},
        {U"(a)\\1", U"aA", kExact, kNone},
        {U"(?<n>ab)x\\k<n>", U"abxab", kExact, {0, 5}},
        {U"(a+)b\\1", U"aaabaa", kExact, {1, 6}},
        // Classes and folding.
        {U"[a-z]", U"K", kNoCase, {0, 1}},
        {U"[a-z]", U"\u212A", kNoCase, {0, 1}},
        {U"[a-z]", U"K", kExact, kNone},
        {U"k", U"\u212A", kNoCase, {0, 1}},
        {U"\u00E9", U"\u00C9", kNoCase, {0, 1}},
        {U"[aeiou]", U"\u00E1", kNoAccents, {0, 1}},
        {U"e", U"\u00E9", kNoAccents, {0, 1}},
        {U"e", U"\u00C9", kNoAccents, kNone},
        {U"e", U"\u00C9", kLoose, {0, 1}},
        {U"camion", U"Cami\u00F3n", kLoose, {0, 6}},
        {U"i", U"\u0130", kNoCase, kNone},
        {U"\u0131", U"I", kNoCase, kNone},
        {U"\u00DF", U"\u1E9E", kNoCase, {0, 1}},
        {U"\u03C3", U"\u03C2", kNoCase, {0, 1}},
        {U"\u1C89", U"\u1C8A", kNoCase, kNone},
        {U"\uA7CB", U"\u0264", kNoCase, kNone},
        {U"\U00010D50", U"\U00010D70", kNoCase, kNone},
        {U"\U00010400", U"\U00010428", kNoCase, {0, 1}},
        {U"[^a]", U"A", kNoCase, kNone},
        {U"[\u0100-\u0101]", U"\u0101", kNoCase, {0, 1}},
        {U"[\u00C0-\u00C5]", U"\u00E5", kNoCase, {0, 1}},
        {U"[]", U"a", kExact, kNone},
        {U"[^]", U"\n", kExact, {0, 1}},
        {U"[\\b]", U"\b", kExact, {0, 1}},
        {U"[a-]", U"-", kExact, {0, 1}},
        {U"\\d+", U"x\u0663 42", kExact, {3, 5}},
        {U"\\w", U"\u00F1", kExact, kNone},
        {U"\\p{L}", U"\u00F1", kExact, {0, 1}},
        {U"\\P{L}", U"\u00F1a1", kExact, {2, 3}},
        {U"\\p{N}", U"a\u0663", kExact, {1, 2}},
        {U"\\p{Lu}+", U"abCD", kExact, {2, 4}},
        {U"\\s", U"a\u00A0", kExact, {1, 2}},
        {U"\\s", U"a\u3000", kExact, {1, 2}},
        {U"\\S", U" \t", kExact, kNone},
        // Any character, anchors, boundaries.
        {U".", U"\u2028", kExact, kNone},
        {U".", U"\U0001F600", kExact, {0, 1}},
        {U"^b", U"ab", kExact, kNone},
        {U"a$", U"aba", kExact, {2, 3}},
        {U"\\b\u00F1", U"\u00F1u", kExact, {0, 1}},
        {U"\\Ba", U"ba a", kExact, {1, 2}},
        // Lookarounds.
        {U"(?<=a)b", U"ab", kExact, {1, 2}},
        {U"(?<!a)b", U"ab", kExact, kNone},
        {U"(?<!a)b", U"abcb", kExact, {3, 4}},
        {U"(?=(a))a\\1", U"aa", kExact, {0, 2}},
        {U"(?!(a))\\1b", U"b", kExact, {0, 1}},
        {U"(?<=(ab))c\\1", U"abcab", kExact, {2, 5}},
        {U"(?=a+)a", U"aaa", kExact, {0, 1}},
        // Whole word.
        {U"cas", U"casa", kWord, kNone},
        {U"casa", U"la casa", kWord, {3, 7}},
        {U"a-b", U"x a-b y", kWord, {2, 5}},
        {U"-", U"a - b", kWord, {2, 3}},
    };
    // The message prints pattern and subject as UTF-8, because many cases differ only in
    // characters outside ASCII.
    for (const Case& c : cases)
        EXPECT_EQ(firstMatch(c.pattern, c.subject, c.flags), c.expected) << show(c.pattern) << " on " << show(c.subject);
}

TEST(RegexMatch, LiteralProgramsTreatEverythingLiterally)
{
    // The dot must match only a dot, so "axb" fails, and "xa.b" matches from 1.
    const auto program = compileLiteral(U"a.b", {});
    EXPECT_FALSE(regexSearch(*program, U"axb", 0).found);
    const RegexMatch m = regexSearch(*program, U"xa.b", 0);
    EXPECT_TRUE(m.found);
    EXPECT_EQ(m.start, 1u);
    // The whole-word rule and case folding hold for literal programs too: the "s" after "casa"
    // spoils the match, the full stop does not.
    const auto word = compileLiteral(U"casa", kWord);
    EXPECT_FALSE(regexSearch(*word, U"casas", 0).found);
    EXPECT_TRUE(regexSearch(*word, U"Casa.", 0).found);
    EXPECT_FALSE(regexSearch(*compileLiteral(U"", {}), U"", 1).found); // start past the end
}

TEST(RegexMatch, SearchStartsAtTheGivenIndex)
{
    std::string error;
    // ^ refers to the start of the subject, not to the index where the search begins. The "a" at 1
    // is therefore no match, and the search goes on to the "b" at 2.
    const auto program = compileRegex(U"^a|b", {}, error);
    const RegexMatch m = regexSearch(*program, U"aab", 1);
    EXPECT_EQ(m.start, 2u);
    EXPECT_EQ(m.end, 3u);
}

TEST(CaseFolding, Samples)
{
    struct Case {
        std::uint32_t from;
        std::uint32_t to;
    };
    // A code point without a simple folding maps to itself, like U+0130 and U+0131, which keeps
    // both apart from a plain "i" when case is ignored. Folding is not the same as lowercasing:
    // the small Cherokee letter U+13F8 folds to the capital U+13F0. U+1C89 and U+A7CB must stay
    // unfolded, in line with the no-match cases in the table above.
    const std::vector<Case> cases = {
        {'A', 'a'},         {'z', 'z'},         {0x00B5, 0x03BC}, {0x0178, 0x00FF}, {0x017F, 0x0073},
        {0x1E9E, 0x00DF},   {0x2126, 0x03C9},   {0x212A, 0x006B}, {0x212B, 0x00E5}, {0x00C9, 0x00E9},
        {0x0130, 0x0130},   {0x0131, 0x0131},   {0x0100, 0x0101}, {0x0101, 0x0101}, {0x13F8, 0x13F0},
        {0xAB70, 0x13A0},   {0xFF21, 0xFF41},   {0x1E900, 0x1E922}, {0x1C89, 0x1C89}, {0xA7CB, 0xA7CB},
        {0xA7CC, 0xA7CC},   {0xA7DA, 0xA7DA},   {0xA7DC, 0xA7DC}, {0x10D50, 0x10D50}, {0x10D65, 0x10D65},
        {0xA7D6, 0xA7D7},   {0x10A0, 0x2D00},   {0x0345, 0x03B9},
    };
    for (const Case& c : cases) EXPECT_EQ(simpleCaseFold(c.from), c.to) << std::hex << c.from;
    // The total is fixed at 1457, so a pair lost from or added to the folding data fails here even
    // if no sample touches it.
    EXPECT_EQ(caseFoldPairs().size(), 1426u + 31u);
}

} // namespace
} // namespace nolvar::edit
