/*
 * Checks the path from an equation's AST to OMML text, and the text helpers under it. One table
 * pairs ASTs, written as JSON, with the exact markup expected, and two tests walk it: one compares
 * the writer's output byte for byte, the other parses that output inside an element that declares
 * the prefix, which the writer leaves to its surroundings. The other tests call the cleaning,
 * trimming, escaping and run functions directly, with input that shows which characters are
 * dropped, replaced or kept.
 */
#include "docx/MathText.h"
#include "docx/OmmlWriter.h"

#include "io/Xml.h"

#include "testing/JsonLiteral.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nolvar::docx {
namespace {

using core::Json;
using ::nolvar::test::J;
using namespace std::string_literals;

// Shorthands for AST nodes written as JSON text.
std::string sym(const char* text) { return R"({"t":"sym","text":")" + std::string(text) + R"(","italic":true})"; }
// The text lands inside a JSON string as it is, so rows that need a control character or a quote
// pass a JSON escape, as in "1\\t2". Unlike sym, this writes no italic flag.
std::string node(const char* kind, const char* text) { return R"({"t":")" + std::string(kind) + R"(","text":")" + text + R"("})"; }

const std::string kSum = "\u2211";
const std::string kIntegral = "\u222B";

std::string run(const std::string& text) { return "<m:r><m:t xml:space=\"preserve\">" + text + "</m:t></m:r>"; }
std::string upright(const std::string& text) {
    return "<m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><m:t xml:space=\"preserve\">" + text + "</m:t></m:r>";
}
std::string oMath(const std::string& body) { return "<m:oMath>" + body + "</m:oMath>"; }

TEST(MathText, CleanAndTrim) {
    struct Case { std::string in; std::string clean; };
    // CRLF gives one space, not two, and other control characters vanish. U+FFFE, U+FFFF and a
    // malformed byte pass through here; the writer drops the first two later, as rows below show,
    // and escapeMathText replaces the third. The s suffix keeps what follows the embedded NUL.
    for (const Case& c : std::vector<Case>{{"a\r\nb\rc\td\ne", "a b c d e"},
                                           {"x\0y\x7F\x1Fz"s, "xyz"},
                                           {"\xEF\xBF\xBE\xEF\xBF\xBF", "\xEF\xBF\xBE\xEF\xBF\xBF"},
                                           {"\xFF", "\xFF"}})
        EXPECT_EQ(cleanMathText(c.in), c.clean);

    struct Trim { std::string in; std::string out; };
    // NUL and vertical tab are trimmed along with the usual blanks, but a form feed is not.
    for (const Trim& c : std::vector<Trim>{{" \t\n\r\0\v x y \v\0"s, "x y"}, {"\fx\f", "\fx\f"}, {"   ", ""}, {"", ""}})
        EXPECT_EQ(trimMathText(c.in), c.out);
}

// Near pairs of rows mark where a rule stops. A subscript on lim makes m:limLow, but over a lim
// that already has a superscript it makes a plain m:sSub. The sum sign makes m:nary as a "sym"
// node with a script, but not as an "op" node.
struct OmmlCase {
    const char* what;
    std::string ast;
    std::string omml;
};

// The rows are built once, on first use, and both tests walk the same ones.
const std::vector<OmmlCase>& ommlCases() {
    // A null, an unknown kind or a text emptied by cleaning gives an empty string, not an empty
    // m:oMath; a fraction or root that lacks an operand is still written. A subscript and a
    // superscript nested on a big operator join in one m:nary in either order, so i=1 and n fill
    // its m:sub and m:sup. A lone limit leaves the other empty and hidden by supHide or subHide. A
    // second superscript finds its place taken and wraps the m:nary in m:sSup. The operand follows
    // as sibling runs, with m:e left empty.
    static const std::vector<OmmlCase> cases = {
        {"null", "null", ""},
        {"number", "3", ""},
        {"string", R"("x")", ""},
        {"array", "[" + sym("x") + "]", ""},
        {"empty seq", R"({"t":"seq","items":[]})", ""},
        {"unknown kind", R"({"t":"matrix","text":"x"})", ""},
        {"no kind", R"({"text":"x"})", ""},
        {"symbol", sym("x"), oMath(run("x"))},
        {"function", node("func", "sin"), oMath(upright("sin"))},
        {"empty number", node("num", ""), ""},
        {"control-only number", node("num", "\\u0001\\u0002"), ""},
        {"escaped", node("op", "a<b"), oMath(run("a&lt;b"))},
        {"all escapes", node("sym", "&\\\"'>"), oMath(run("&amp;&quot;&apos;&gt;"))},
        {"tab", node("num", "1\\t2"), oMath(run("1 2"))},
        {"non-characters dropped", node("sym", "x\\uFFFE\\uFFFF"), oMath(run("x"))},
        {"only non-characters", node("sym", "\\uFFFF"), ""},
        {"seq skips non-objects", R"({"t":"seq","items":[1,")" + std::string("x") + R"(",)" + sym("a") + "," + sym("b") + "]}",
         oMath(run("a") + run("b"))},
        {"items not an array", R"({"t":"seq","items":{"a":1}})", ""},
        {"group", R"({"t":"group","items":[)" + sym("a") + "," + node("op", "+") + "," + sym("b") + "]}",
         oMath("<m:d><m:e>" + run("a") + run("+") + run("b") + "</m:e></m:d>")},
        {"fraction", R"({"t":"frac","num":)" + node("num", "1") + R"(,"den":)" + node("num", "2") + "}",
         oMath("<m:f><m:num>" + run("1") + "</m:num><m:den>" + run("2") + "</m:den></m:f>")},
        {"fraction without den", R"({"t":"frac","num":)" + node("num", "1") + "}",
         oMath("<m:f><m:num>" + run("1") + "</m:num><m:den></m:den></m:f>")},
        {"fraction with a scalar den", R"({"t":"frac","num":)" + node("num", "1") + R"(,"den":"2"})",
         oMath("<m:f><m:num>" + run("1") + "</m:num><m:den></m:den></m:f>")},
        {"root without arg", R"({"t":"sqrt"})",
         oMath("<m:rad><m:radPr><m:degHide m:val=\"1\"/></m:radPr><m:deg/><m:e></m:e></m:rad>")},
        {"root", R"({"t":"sqrt","arg":)" + sym("x") + "}",
         oMath("<m:rad><m:radPr><m:degHide m:val=\"1\"/></m:radPr><m:deg/><m:e>" + run("x") + "</m:e></m:rad>")},
        {"superscript", R"({"t":"sup","base":)" + sym("x") + R"(,"exp":)" + node("num", "2") + "}",
         oMath("<m:sSup><m:e>" + run("x") + "</m:e><m:sup>" + run("2") + "</m:sup></m:sSup>")},
        {"sum with both limits",
         R"({"t":"sup","base":{"t":"sub","base":)" + sym(kSum.c_str()) + R"(,"sub":{"t":"seq","items":[)" + sym("i") + "," +
             node("op", "=") + "," + node("num", "1") + R"(]}},"exp":)" + sym("n") + "}",
         oMath("<m:nary><m:naryPr><m:chr m:val=\"" + kSum + "\"/><m:limLoc m:val=\"undOvr\"/></m:naryPr><m:sub>" +
               run("i") + run("=") + run("1") + "</m:sub><m:sup>" + run("n") + "</m:sup><m:e/></m:nary>")},
        {"sub over sup also joins",
         R"({"t":"sub","base":{"t":"sup","base":)" + sym("\u220F") + R"(,"exp":)" + sym("n") + R"(},"sub":)" + sym("i") + "}",
         oMath("<m:nary><m:naryPr><m:chr m:val=\"\u220F\"/><m:limLoc m:val=\"undOvr\"/></m:naryPr><m:sub>" + run("i") +
               "</m:sub><m:sup>" + run("n") + "</m:sup><m:e/></m:nary>")},
        {"integral with a lower limit", R"({"t":"sub","base":)" + sym(kIntegral.c_str()) + R"(,"sub":)" + node("num", "0") + "}",
         oMath("<m:nary><m:naryPr><m:chr m:val=\"" + kIntegral +
               "\"/><m:limLoc m:val=\"subSup\"/><m:supHide m:val=\"1\"/></m:naryPr><m:sub>" + run("0") +
               "</m:sub><m:sup></m:sup><m:e/></m:nary>")},
        {"union with an upper limit", R"({"t":"sup","base":)" + sym("\u22C3") + R"(,"exp":)" + sym("k") + "}",
         oMath("<m:nary><m:naryPr><m:chr m:val=\"\u22C3\"/><m:limLoc m:val=\"undOvr\"/><m:subHide m:val=\"1\"/>"
               "</m:naryPr><m:sub></m:sub><m:sup>" + run("k") + "</m:sup><m:e/></m:nary>")},
        {"operator node is no big operator", R"({"t":"sub","base":)" + node("op", kSum.c_str()) + R"(,"sub":)" + sym("i") + "}",
         oMath("<m:sSub><m:e>" + run(kSum) + "</m:e><m:sub>" + run("i") + "</m:sub></m:sSub>")},
        {"lim with a superscript only", R"({"t":"sup","base":)" + node("func", "lim") + R"(,"exp":)" + sym("n") + "}",
         oMath("<m:sSup><m:e>" + upright("lim") + "</m:e><m:sup>" + run("n") + "</m:sup></m:sSup>")},
        {"lim with a subscript", R"({"t":"sub","base":)" + node("func", "lim") + R"(,"sub":)" + sym("n") + "}",
         oMath("<m:limLow><m:e>" + upright("lim") + "</m:e><m:lim>" + run("n") + "</m:lim></m:limLow>")},
        {"sub of lim that has a superscript",
         R"({"t":"sub","base":{"t":"sup","base":)" + node("func", "lim") + R"(,"exp":)" + sym("k") + R"(},"sub":)" + sym("n") + "}",
         oMath("<m:sSub><m:e><m:sSup><m:e>" + upright("lim") + "</m:e><m:sup>" + run("k") + "</m:sup></m:sSup></m:e><m:sub>" +
               run("n") + "</m:sub></m:sSub>")},
        {"sup over lim with a subscript",
         R"({"t":"sup","base":{"t":"sub","base":)" + node("func", "lim") + R"(,"sub":)" + sym("n") + R"(},"exp":)" + sym("k") + "}",
         oMath("<m:sSup><m:e><m:limLow><m:e>" + upright("lim") + "</m:e><m:lim>" + run("n") +
               "</m:lim></m:limLow></m:e><m:sup>" + run("k") + "</m:sup></m:sSup>")},
        {"sup over sup over sum",
         R"({"t":"sup","base":{"t":"sup","base":)" + sym(kSum.c_str()) + R"(,"exp":)" + sym("a") + R"(},"exp":)" + sym("b") + "}",
         oMath("<m:sSup><m:e><m:nary><m:naryPr><m:chr m:val=\"" + kSum +
               "\"/><m:limLoc m:val=\"undOvr\"/><m:subHide m:val=\"1\"/></m:naryPr><m:sub></m:sub><m:sup>" + run("a") +
               "</m:sup><m:e/></m:nary></m:e><m:sup>" + run("b") + "</m:sup></m:sSup>")},
        {"sum without scripts", sym(kSum.c_str()), oMath(run(kSum))},
        {"sum whose script is not an object", R"({"t":"sub","base":)" + sym(kSum.c_str()) + R"(,"sub":"i"})",
         oMath("<m:sSub><m:e>" + run(kSum) + "</m:e><m:sub></m:sub></m:sSub>")},
        {"sum then operand", R"({"t":"seq","items":[{"t":"sub","base":)" + sym(kSum.c_str()) + R"(,"sub":)" + sym("i") +
                                 "}," + sym("x") + "]}",
         oMath("<m:nary><m:naryPr><m:chr m:val=\"" + kSum +
               "\"/><m:limLoc m:val=\"undOvr\"/><m:supHide m:val=\"1\"/></m:naryPr><m:sub>" + run("i") +
               "</m:sub><m:sup></m:sup><m:e/></m:nary>" + run("x"))},
    };
    return cases;
}

TEST(OmmlWriter, EdgeCaseTable) {
    // The comparison is exact, so it also fixes the order of properties and whether an empty
    // element is written as a pair of tags, like m:den, or in short form, like m:deg.
    for (const OmmlCase& c : ommlCases()) EXPECT_EQ(writeOmml(J(c.ast)), c.omml) << c.what;
}

TEST(OmmlWriter, EveryOutputParsesInsideAnElementBindingM) {
    for (const OmmlCase& c : ommlCases()) {
        const std::string omml = writeOmml(J(c.ast));
        // Rows without output have no m:oMath, so the lookup below would fail on them.
        if (omml.empty()) continue;
        const std::string document =
            R"(<w:p xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
            R"(xmlns:m="http://schemas.openxmlformats.org/officeDocument/2006/math">)" + omml + "</w:p>";
        const std::optional<io::ParsedXml> xml = io::parseXml(document, io::kXmlMaxDepth);
        ASSERT_TRUE(xml.has_value()) << c.what;
        // Looking up by URI also shows that the prefix in the output resolved to the math
        // namespace.
        EXPECT_NE(xml->root->child("http://schemas.openxmlformats.org/officeDocument/2006/math", "oMath"), nullptr) << c.what;
    }
}

TEST(OmmlWriter, MathRunsAndEscaping) {
    EXPECT_EQ(writeMathRun("", false), "");
    // Emptiness is judged after cleaning: CRLF turns into a space and keeps its run, while U+0001
    // turns into nothing and gives none.
    EXPECT_EQ(writeMathRun("\r\n", false), run(" "));
    EXPECT_EQ(writeMathRun("\x01", true), "");
    EXPECT_EQ(escapeMathText("\"&'<>"), "&quot;&amp;&apos;&lt;&gt;");
    // A byte that is not valid UTF-8 becomes U+FFFD, the bytes EF BF BD. The literal is split so
    // that b is not read as a hex digit.
    EXPECT_EQ(escapeMathText("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
    // A list of nodes comes out without the m:oMath wrapper, and its null entry is skipped.
    EXPECT_EQ(mathNodesToOmml(J("[" + sym("a") + ",null," + sym("b") + "]")), run("a") + run("b"));
    // x is no big operator, so the function must report false and leave the string untouched; a
    // caller can then still append something else to it.
    std::string out = "keep";
    EXPECT_FALSE(mathOperatorToOmml(J(R"({"t":"sup","base":)" + sym("x") + "}"), out));
    EXPECT_EQ(out, "keep");
}

} // namespace
} // namespace nolvar::docx
