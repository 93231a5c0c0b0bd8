/*
 * Follows linear math source on its way to a text run. parseLinearMath builds a JSON tree,
 * mathAstToText flattens the tree to UTF-16, and makeMathRun keeps the trimmed source, tree and
 * text together. The other tests pass hand-made trees, single script strings and very long chains.
 */
#include "layout/MathRun.h"

#include <string>

#include <gtest/gtest.h>

#include "layout/tests/RepeatText.h"

#include "core/Json.h"
#include "core/Unicode.h"

using namespace nolvar::layout;
using nolvar::test::repeat;
using nolvar::core::Json;
using nolvar::core::utf16ToUtf8;

namespace {

std::string textOf(std::string_view source) { return utf16ToUtf8(mathAstToText(parseLinearMath(source))); }

} // namespace

TEST(MathText, Table)
{
    struct Case {
        std::string source;
        std::string text;
    };
    // An exponent without parentheses takes one token, so x^-1 raises the minus and leaves the 1
    // behind it. A script without a Unicode form falls back to parentheses, as x_i does, and an
    // empty one vanishes.
    const Case cases[] = {
        {"", ""},
        {"a/b", "a/b"},
        {"a+b/c", "a + b/c"},
        {"(a+b)/c", "((a + b))/c"},
        {"sqrt(x+1)", "√(x + 1)"},
        {"x^-1", "x⁻ 1"},
        {"x^(-1)", "x^(- 1)"},
        {"x^()", "x"},
        {"x_i", "x_(i)"},
        {"x_(10)", "x₁₀"},
        {"x^n", "xⁿ"},
        {"x^(a+b)", "x^(a + b)"},
        {"alpha^2", "α²"},
        {"sum_(i=1)^n", "∑_(i = 1)ⁿ"},
        {"x^(123)", "x¹²³"},
        {"x_(+-)", "x_(±)"},
        {"sin x", "sin x"},
    };
    for (const auto& c : cases) EXPECT_EQ(textOf(c.source), c.text) << c.source;
}

TEST(MathText, UnknownNodesCollapse)
{
    // The unknown and null items sit between two good ones: "a b" with a single space shows that
    // they add no separator either.
    const Json items = Json(Json::Array{parseLinearMath("a")["items"].at(0), Json::object({{"t", "zzz"}}), Json(),
                                        parseLinearMath("b")["items"].at(0)});
    EXPECT_EQ(utf16ToUtf8(mathItemsToText(items)), "a b");
    EXPECT_EQ(mathAstToText(Json()), u"");
    EXPECT_EQ(mathAstToText(Json::object({{"t", "sup"}})), u"");
}

TEST(MathText, ScriptForms)
{
    EXPECT_EQ(toUnicodeScript(u"0123456789+-in", true), u"⁰¹²³⁴⁵⁶⁷⁸⁹⁺⁻ⁱⁿ");
    EXPECT_EQ(toUnicodeScript(u"0123456789+-", false), u"₀₁₂₃₄₅₆₇₈₉₊₋");
    EXPECT_EQ(toUnicodeScript(u"i", false), std::nullopt);
    // Empty input counts as converted, so the result holds an empty string; nullopt is kept for
    // text without a script form.
    EXPECT_EQ(toUnicodeScript(u"", false), u"");
    EXPECT_EQ(trimMathSpace(u"\u3000 a b\uFEFF"), u"a b");
    EXPECT_EQ(trimMathSpace(u"  "), u"");
    EXPECT_TRUE(hasMathSpace(u"a\u00A0"));
    EXPECT_FALSE(hasMathSpace(u"a\u0085\u180E"));
}

TEST(MakeMathRun, Fields)
{
    const auto run = makeMathRun("  a/b \t");
    EXPECT_EQ(run.kind, nolvar::model::InlineKind::Math);
    EXPECT_EQ(run.t, "math");
    EXPECT_EQ(run.src, "a/b");
    EXPECT_EQ(run.text, u"a/b");
    EXPECT_EQ(run.ast, parseLinearMath("a/b"));
    EXPECT_EQ(run.breakType, "line");
    EXPECT_TRUE(run.charProps.isNull());

    const auto blank = makeMathRun(" \u3000 ");
    EXPECT_EQ(blank.src, "");
    EXPECT_EQ(blank.ast.dump(), R"({"t":"seq","items":[]})");
    EXPECT_EQ(blank.text, u"");

    // Malformed bytes are stored as U+FFFD.
    EXPECT_EQ(makeMathRun("a\xFF").src, "a\xEF\xBF\xBD");
}

TEST(MakeMathRun, LongChainsDoNotOverflow)
{
    // Scripts, fractions and unclosed parentheses, 100000 deep or long: code that recursed once
    // per link could run out of stack.
    for (const std::string& source : {"x" + repeat("^x", 100000), "a" + repeat("/a", 100000), repeat("(", 100000)}) {
        const auto run = makeMathRun(source);
        EXPECT_FALSE(run.text.empty());
    }
}
