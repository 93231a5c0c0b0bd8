// The pattern language: every error text, which error wins, and the shapes the parser builds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/Regex.h"

namespace nolvar::edit {
namespace {

// Returns the error text, or an empty string if the pattern compiles. It also checks on every call
// that a missing program and an error text go together, so the tests below cover that rule for all
// their patterns. The narrowing to `std::string` only serves the failure message.
std::string compileError(std::u32string_view pattern)
{
    std::string error;
    const auto program = compileRegex(pattern, {}, error);
    EXPECT_EQ(program == nullptr, !error.empty()) << std::string(pattern.begin(), pattern.end());
    return error;
}

TEST(RegexCompile, ErrorTexts)
{
    struct Case {
        std::u32string pattern;
        std::string error;
    };
    // The backslashes are doubled for C++, so the pattern in the `\\k<n` case is \k<n. In the last
    // group each pattern holds two mistakes: `[z-a](` also leaves a group open, and `a{3,2}\\`
    // also ends in a backslash, but the one met first is reported.
    const std::vector<Case> cases = {
        {U"a)", "Unmatched ')'"},
        {U"(a", "Unterminated group"},
        {U"(?=a", "Unterminated group"},
        {U"*a", "Nothing to repeat"},
        {U"a**", "Nothing to repeat"},
        {U"^*", "Nothing to repeat"},
        {U"\\b+", "Nothing to repeat"},
        {U"(?=a)?", "Nothing to repeat"},
        {U"a{2,1}", "Numbers out of order in quantifier"},
        {U"(?<>a)", "Invalid capture group name"},
        {U"(?<na", "Invalid capture group name"},
        {U"(?x)", "Invalid group"},
        {U"(?", "Invalid group"},
        {U"\\p{l}", "Invalid property name"},
        {U"\\p{}", "Invalid property name"},
        {U"\\pL", "Invalid property name"},
        {U"[\\p{L]", "Invalid property name"},
        {U"\\u{110000}", "Invalid Unicode escape"},
        {U"\\u{}", "Invalid Unicode escape"},
        {U"\\u{12g}", "Invalid Unicode escape"},
        {U"\\u{12", "Invalid Unicode escape"},
        {U"a\\", "\\ at end of pattern"},
        {U"[a\\", "\\ at end of pattern"},
        {U"\\k<n", "Invalid named reference"},
        {U"[a", "Unterminated character class"},
        {U"[a-", "Unterminated character class"},
        {U"[z-a]", "Range out of order in character class"},
        // The first error in reading order wins.
        {U"[z-a](", "Range out of order in character class"},
        {U"(*)", "Nothing to repeat"},
        {U"a{3,2}\\", "Numbers out of order in quantifier"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compileError(c.pattern), c.error) << std::string(c.pattern.begin(), c.pattern.end());
}

TEST(RegexCompile, ValidPatterns)
{
    // Many of these look broken but fall back to literal text: `a{,3}` and `a{x}` are no
    // quantifiers, and the `{3}` after `a{2}` is plain characters, whereas a second `*` is an
    // error. A reference may also name a group that only opens later.
    const std::vector<std::u32string> patterns = {
        U"", U"a|", U"a{,3}", U"a{x}", U"a{2}{3}", U"a{2,}", U"[]", U"[^]", U"[a-]", U"[\\b]", U"\\p{L}",
        U"\\P{Lowercase_Letter}", U"\\u12", U"\\x4", U"\\c1", U"\\k", U"(?<n>a)\\k<n>", U"\\k<n>(?<n>a)",
        U"a{1000000000}", U"[a-\\d]", U"]", U"}", U"\\1234",
    };
    for (const auto& p : patterns) EXPECT_EQ(compileError(p), "") << std::string(p.begin(), p.end());
}

// The first node of the root's only alternative.
const RegexNode* firstNode(const RegexProgram& program) { return program.root->alternatives.at(0); }

TEST(RegexCompile, Shapes)
{
    std::string error;
    // The group is the root's first node and the reference follows it, so its index is read
    // through `next`.
    auto named = compileRegex(U"(?<n>a)\\k<n>", {}, error);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->groupCount, 1);
    EXPECT_EQ(firstNode(*named)->next->backrefIndex, 1);

    // The name is not yet known when the reference is read, so the index stays 0 and is not filled
    // in when the group turns up.
    auto early = compileRegex(U"\\k<n>(?<n>a)", {}, error);
    ASSERT_TRUE(early);
    EXPECT_EQ(firstNode(*early)->backrefIndex, 0);

    // At most three digits go into a reference: \1234 becomes 123 followed by a literal 4. That no
    // group 123 exists does not stop the compile.
    auto digits = compileRegex(U"\\1234", {}, error);
    ASSERT_TRUE(digits);
    EXPECT_EQ(firstNode(*digits)->backrefIndex, 123);
    EXPECT_EQ(firstNode(*digits)->next->codePoint, U'4');

    // Large counts are cut to 1,000,000 instead of overflowing or failing.
    auto saturated = compileRegex(U"a{1000000000}", {}, error);
    ASSERT_TRUE(saturated);
    EXPECT_EQ(firstNode(*saturated)->min, 1000000);

    // After the complete range a-c, the next hyphen cannot start another one, so it and "e" stand
    // alone. The hyphen after \d is literal as well, because a class escape cannot be the end of a
    // range; \d itself goes to `items`, not to `ranges`.
    auto ranges = compileRegex(U"[a-c-e\\d-z]", {}, error);
    ASSERT_TRUE(ranges);
    const RegexNode* cls = firstNode(*ranges);
    EXPECT_EQ(cls->ranges, (std::vector<ClassRange>{{'a', 'c'}, {'-', '-'}, {'e', 'e'}, {'-', '-'}, {'z', 'z'}}));
    ASSERT_EQ(cls->items.size(), 1u);
    EXPECT_EQ(cls->items[0].kind, ClassItemKind::Digit);

    auto itemRange = compileRegex(U"[a-\\d]", {}, error);
    ASSERT_TRUE(itemRange);
    EXPECT_EQ(firstNode(*itemRange)->ranges, (std::vector<ClassRange>{{'a', 'a'}, {'-', '-'}}));

    struct Escape {
        std::u32string pattern;
        std::u32string literals; // the code points of the literal chain
    };
    const std::vector<Escape> escapes = {
        {U"\\u00e9", U"\u00e9"},     {U"\\u{1F600}", U"\U0001F600"}, {U"\\uD83D\\uDE00", U"\U0001F600"},
        {U"\\u12", U"u12"},          {U"\\x4", U"x4"},               {U"\\x41", U"A"},
        {U"\\cA", U"\u0001"},        {U"\\c1", U"c1"},               {U"\\0", std::u32string(1, U'\0')},
        {U"\\t\\n\\v\\f\\r", U"\t\n\v\f\r"}, {U"\\.\\(\\/\\\\", U".(/\\"}, {U"a{,3}", U"a{,3}"},
        {U"\\uD83Dx", std::u32string{0xD83D, U'x'}}, {U"\\k", U"k"},
    };
    for (const Escape& e : escapes) {
        auto program = compileRegex(e.pattern, {}, error);
        ASSERT_TRUE(program) << error;
        std::u32string got;
        // The walk stops at the first node that is not a literal, so an escape parsed as something
        // else shows up as a text that is too short.
        for (const RegexNode* n = firstNode(*program); n && n->kind == RegexNodeKind::Literal; n = n->next)
            got += char32_t(n->codePoint);
        EXPECT_EQ(got, e.literals) << std::string(e.pattern.begin(), e.pattern.end());
    }
}

TEST(RegexCompile, NestingIsCapped)
{
    // `deep` is exactly at the cap and passes; one more pair around it is refused.
    const std::u32string deep = std::u32string(kMaxRegexNesting, U'(') + std::u32string(kMaxRegexNesting, U')');
    EXPECT_EQ(compileError(deep), "");
    EXPECT_EQ(compileError(U"(" + deep + U")"), "Pattern nested too deeply");
    // These groups are never closed, and with `?x` the last one is invalid too, but the depth is
    // reported because the parser reaches the cap long before the end.
    EXPECT_EQ(compileError(std::u32string(100000, U'(')), "Pattern nested too deeply");
    EXPECT_EQ(compileError(std::u32string(100000, U'(') + U"?x"), "Pattern nested too deeply");
    std::u32string lookarounds;
    // The `<=` opens one lookahead more than the cap allows, which shows that lookarounds count
    // towards the same depth as groups.
    for (int i = 0; i <= kMaxRegexNesting; ++i) lookarounds += U"(?=";
    EXPECT_EQ(compileError(lookarounds), "Pattern nested too deeply");
}

} // namespace
} // namespace nolvar::edit
