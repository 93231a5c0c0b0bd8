/*
 * Checks how linear math text such as x^2/3 is split into tokens, parsed into a JSON tree whose
 * nodes are tagged by "t", and simplified in place afterwards. Trees are mostly compared as dumped
 * text, so member order counts as well as content. Other tests feed long or deeply nested input to
 * pin the bounds: 100 nested groups, 4096 items in a sequence and a tree height of 101.
 */
#include "layout/LinearMath.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layout/tests/RepeatText.h"

#include "core/Json.h"
#include "core/Unicode.h"
#include "testing/JsonLiteral.h"

using namespace nolvar::layout;
using nolvar::test::repeat;
using nolvar::core::Json;
using nolvar::test::J;

namespace {

// Writes each token as kind:text with the kind as its enumerator's number, so reordering
// MathTokenKind changes the expected strings. In the table 0 is a number, 1 an identifier, 2 an
// operator, 3 and 4 the parentheses, and 5 to 7 the signs ^, _ and /.
std::string tokensOf(std::u16string_view text)
{
    std::string out;
    for (const auto& token : tokenizeLinear(text)) {
        if (!out.empty()) out += ' ';
        out += std::to_string(static_cast<int>(token.kind)) + ":" + nolvar::core::utf16ToUtf8(token.text);
    }
    return out;
}

std::string parsed(std::string_view source) { return parseLinearMath(source).dump(); }

// Height of an AST: a leaf 0, any other node 1 + its tallest child node.
int heightOf(const Json& node)
{
    // Starting at -1 makes a node without child nodes come out as 0, an empty sequence included.
    // For x^2 the leaves are 0, the script 1 and the top sequence 2.
    int tallest = -1;
    for (const auto& m : node.objectRef()) {
        if (m.value.isObject()) tallest = std::max(tallest, heightOf(m.value));
        for (const auto& e : m.value.arrayRef()) tallest = std::max(tallest, heightOf(e));
    }
    return tallest + 1;
}

} // namespace

TEST(LinearMathTokens, Table)
{
    struct Case {
        std::u16string text;
        std::string tokens;
    };
    // The longest sign wins: three dots are one ellipsis, two dots stay two operators. A number
    // has to start with a digit, so .5 is a dot and a 5, while 1.2.3 stays whole. An identifier
    // ends at a digit, which makes x2 two tokens.
    const Case cases[] = {
        {u"", ""},
        {u"  \t\u3000", ""},
        {u"x2", "1:x 0:2"},
        {u"3,14 1.5 1.2.3", "0:3,14 0:1.5 0:1.2.3"},
        {u".5", "2:. 0:5"},
        {u"a+-b", "1:a 2:\u00B1 1:b"},
        {u"-+ <= >= != ~= -> => ** ...", "2:\u2213 2:\u2264 2:\u2265 2:\u2260 2:\u2248 2:\u2192 2:\u21D2 2:\u00B7 2:\u2026"},
        {u"a*b", "1:a 2:\u00B7 1:b"},
        {u"..", "2:. 2:."},
        {u"<", "2:<"},
        {u"()^_/", "3:( 4:) 5:^ 6:_ 7:/"},
        {u"\u00F1and\u00FA", "1:\u00F1and\u00FA"},
        {u"\u00FC", "2:\u00FC"},
        {u"\U0001D465", "2:\U0001D465"},
    };
    for (const auto& c : cases) EXPECT_EQ(tokensOf(c.text), c.tokens) << nolvar::core::utf16ToUtf8(c.text);
}

TEST(LinearMathTokens, LoneSurrogateIsOneOperator)
{
    // Compared as UTF-16 and not through tokensOf, since a lone surrogate has no valid UTF-8 form.
    const auto tokens = tokenizeLinear(std::u16string(1, char16_t(0xD800)) + u"x");
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].kind, MathTokenKind::Operator);
    EXPECT_EQ(tokens[0].text, std::u16string(1, char16_t(0xD800)));
}

TEST(LinearMathParse, Table)
{
    struct Case {
        std::string source;
        std::string ast;
    };
    const std::string x = R"({"t":"sym","text":"x","italic":true})";
    // A missing denominator becomes 1, a missing exponent an empty operator. In x^-1 the script
    // takes just the minus, and the 1 follows as an item of its own. The word sqrt makes a root
    // when a parenthesis comes next, with or without a space, and an unclosed one ends with the
    // text. Names match whole and by case: sinx and Alpha are plain identifiers.
    const Case cases[] = {
        {"", R"({"t":"seq","items":[]})"},
        {"x^2", R"({"t":"seq","items":[{"t":"sup","base":)" + x + R"(,"exp":{"t":"num","text":"2"}}]})"},
        {"a/", R"({"t":"seq","items":[{"t":"frac","num":{"t":"sym","text":"a","italic":true},"den":{"t":"num","text":"1"}}]})"},
        {"(a/)", R"({"t":"seq","items":[{"t":"group","items":[{"t":"frac","num":{"t":"sym","text":"a","italic":true},"den":{"t":"num","text":"1"}}]}]})"},
        {"x^", R"({"t":"seq","items":[{"t":"sup","base":)" + x + R"(,"exp":{"t":"op","text":""}}]})"},
        {"x^-1", R"({"t":"seq","items":[{"t":"sup","base":)" + x + R"(,"exp":{"t":"op","text":"-"}},{"t":"num","text":"1"}]})"},
        {"sqrt 2", R"({"t":"seq","items":[{"t":"sym","text":"sqrt","italic":true},{"t":"num","text":"2"}]})"},
        {"sqrt(x", R"({"t":"seq","items":[{"t":"sqrt","arg":{"t":"seq","items":[)" + x + R"(]}}]})"},
        {"sqrt (x)", R"({"t":"seq","items":[{"t":"sqrt","arg":{"t":"seq","items":[)" + x + R"(]}}]})"},
        {")", R"j({"t":"seq","items":[{"t":"op","text":")"}]})j"},
        {"/2", R"({"t":"seq","items":[{"t":"op","text":"/"},{"t":"num","text":"2"}]})"},
        {"alpha", R"({"t":"seq","items":[{"t":"sym","text":"α","italic":false}]})"},
        {"Alpha", R"({"t":"seq","items":[{"t":"sym","text":"Alpha","italic":true}]})"},
        {"sinx", R"({"t":"seq","items":[{"t":"sym","text":"sinx","italic":true}]})"},
        {"sin x", R"({"t":"seq","items":[{"t":"func","text":"sin"},)" + x + "]}"},
        {"a**b", R"({"t":"seq","items":[{"t":"sym","text":"a","italic":true},{"t":"op","text":"·"},{"t":"sym","text":"b","italic":true}]})"},
        {"ñandú", R"({"t":"seq","items":[{"t":"sym","text":"ñandú","italic":true}]})"},
        {"ü", R"({"t":"seq","items":[{"t":"op","text":"ü"}]})"},
        // "/" binds looser than scripts and chains to the left.
        {"a/b/c", R"({"t":"seq","items":[{"t":"frac","num":{"t":"frac","num":{"t":"sym","text":"a","italic":true},"den":{"t":"sym","text":"b","italic":true}},"den":{"t":"sym","text":"c","italic":true}}]})"},
        {"x^2/3", R"({"t":"seq","items":[{"t":"frac","num":{"t":"sup","base":)" + x + R"(,"exp":{"t":"num","text":"2"}},"den":{"t":"num","text":"3"}}]})"},
        {"x_i^2", R"({"t":"seq","items":[{"t":"sup","base":{"t":"sub","base":)" + x + R"(,"sub":{"t":"sym","text":"i","italic":true}},"exp":{"t":"num","text":"2"}}]})"},
        {"pi inf", R"({"t":"seq","items":[{"t":"sym","text":"π","italic":false},{"t":"sym","text":"∞","italic":false}]})"},
        {"lim", R"({"t":"seq","items":[{"t":"func","text":"lim"}]})"},
    };
    for (const auto& c : cases) EXPECT_EQ(parsed(c.source), c.ast) << c.source;
}

TEST(LinearMathParse, MalformedUtf8BecomesReplacement)
{
    // The byte 0xFF never occurs in valid UTF-8; its replacement, U+FFFD, parses as an operator.
    EXPECT_EQ(parsed("\xFF"), R"({"t":"seq","items":[{"t":"op","text":"�"}]})");
}

TEST(LinearMathParse, GroupDepthLimit)
{
    // 100 nested groups are groups; the 101st "(" is an operator.
    const Json ast = parseLinearMath(repeat("(", 101) + "x");
    // Goes down one group per step, so after 100 steps node is the innermost group, which holds
    // the parenthesis past the limit and the x.
    const Json* node = &ast;
    for (int level = 0; level < 100; ++level) {
        ASSERT_EQ((*node)["items"].size(), 1u) << level;
        node = &(*node)["items"].at(0);
        ASSERT_EQ((*node)["t"].stringRef(), "group") << level;
    }
    const auto& innermost = (*node)["items"].arrayRef();
    ASSERT_EQ(innermost.size(), 2u);
    EXPECT_EQ(innermost[0].dump(), R"({"t":"op","text":"("})");
    EXPECT_EQ(innermost[1].dump(), R"({"t":"sym","text":"x","italic":true})");

    // A root at depth 100 is an italic identifier followed by an operator.
    const Json roots = parseLinearMath(repeat("(", 100) + "sqrt(x)");
    EXPECT_NE(roots.dump().find(R"({"t":"sym","text":"sqrt","italic":true},{"t":"op","text":"("})"), std::string::npos);
}

TEST(LinearMathParse, SequenceLimit)
{
    // A group of more than 4096 items ends after the 4096th; the rest is read by the top level,
    // where the group's ")" is an operator.
    const Json ast = parseLinearMath("(" + repeat("a ", 4100) + ")");
    const auto& top = ast["items"].arrayRef();
    // The group takes 4096 of the 4100 letters, leaving the group, 4 letters and the closing
    // parenthesis at the top: 1 + 4 + 1 = 6.
    ASSERT_EQ(top.size(), 6u);
    EXPECT_EQ(top[0]["items"].size(), 4096u);
    EXPECT_EQ(top[5].dump(), R"j({"t":"op","text":")"})j");
    // The top level drops what follows its 4096th item.
    EXPECT_EQ(parseLinearMath(repeat("1 ", 5000))["items"].size(), 4096u);
}

// Chains of scripts and fractions stop growing once the tree would reach the depth limit:
// the link that would pass it stays an operator and a new chain starts after it.
TEST(LinearMathParse, ChainsAreBounded)
{
    struct Case {
        std::string unit;
        std::string op;
    };
    const Case cases[] = {{"^x", "^"}, {"_x", "_"}, {"/a", "/"}};
    for (const auto& c : cases) {
        const Json ast = parseLinearMath("x" + repeat(c.unit, 100000));
        EXPECT_EQ(heightOf(ast), 101) << c.unit;
        const auto& items = ast["items"].arrayRef();
        // A new chain starts every 101 units, and an operator stands between two chains, so 100000
        // units give about 1980 items. That is below 4096, so the sequence limit plays no part
        // here.
        ASSERT_GE(items.size(), 1000u) << c.unit;
        EXPECT_EQ(heightOf(items[0]), 100) << c.unit;
        EXPECT_EQ(items[1].dump(), R"({"t":"op","text":")" + c.op + R"("})") << c.unit;
    }
    // Inside groups the bound counts the open groups too.
    const Json nested = parseLinearMath(repeat("(", 90) + "x" + repeat("^x", 50));
    // If the links ignored the open groups, 90 groups, 50 links and the top sequence would come to
    // 141.
    EXPECT_LE(heightOf(nested), 101);

    // Chains below the bound parse as written: x^2^3 is (x²)³.
    EXPECT_EQ(parsed("x^2^3"), R"({"t":"seq","items":[{"t":"sup","base":{"t":"sup","base":{"t":"sym","text":"x","italic":true},"exp":{"t":"num","text":"2"}},"exp":{"t":"num","text":"3"}}]})");
}

TEST(LinearMathParse, SavedTreeReadsBack)
{
    // The deepest trees the parser makes stay within the JSON reader's nesting limit.
    // Past the depth limit more nesting changes nothing, so a few thousand levels suffice.
    for (const std::string& source : {repeat("(", 2000), repeat("sqrt(", 2000), "x" + repeat("^(x", 1000)}) {
        // JSON nests faster than the tree: a group adds an object and its items array, and a root
        // adds three levels, its own object, the seq in its arg and that seq's array.
        const std::string text = parseLinearMath(source).dump();
        EXPECT_TRUE(Json::parse(text).ok()) << source.substr(0, 10);
    }
}

TEST(LinearMathSimplify, BigOperatorsBecomeSymbolsAndScriptGroupsLoseTheirParentheses)
{
    Json ast = J(R"({"t":"seq","items":[{"t":"op","text":"∑"},{"t":"op","text":"+"},
        {"t":"sup","base":{"t":"sym","text":"x"},"exp":{"t":"group","items":[{"t":"num","text":"2"}]}},
        {"t":"sub","base":{"t":"sym","text":"x"},"sub":{"t":"group","items":[{"t":"sym","text":"i"},{"t":"op","text":"="}]}},
        {"t":"frac","num":{"t":"group","items":"bad"},"den":{"t":"group","items":[{"t":"op","text":"∏"}]}},
        {"t":"group","items":[{"t":"num","text":"1"}]}]})");
    // A group used as a script or as part of a fraction gives way to its only item, or else to a
    // seq: (2) becomes 2, (i=) a seq of two. The numerator's items is a string, not an array, and
    // ends as an empty seq. The last group stands by itself and keeps its parentheses.
    simplifyMathAst(ast);
    EXPECT_EQ(ast.dump(), R"({"t":"seq","items":[{"t":"sym","text":"∑","italic":false},{"t":"op","text":"+"},)"
                          R"({"t":"sup","base":{"t":"sym","text":"x"},"exp":{"t":"num","text":"2"}},)"
                          R"({"t":"sub","base":{"t":"sym","text":"x"},"sub":{"t":"seq","items":[{"t":"sym","text":"i"},{"t":"op","text":"="}]}},)"
                          R"({"t":"frac","num":{"t":"seq","items":[]},"den":{"t":"sym","text":"∏","italic":false}},)"
                          R"({"t":"group","items":[{"t":"num","text":"1"}]}]})");
    // A null pointer is accepted; the check is simply that the call returns.
    simplifyMathGroup(nullptr);
}
