// The Office Math reader: OMML fragments into the linear notation, and equations imported as
// math runs with their AST tidied.
#include "DocxFixture.h"

#include "docx/OmmlReader.h"
#include "io/Xml.h"
#include "model/DocumentJson.h"
#include "testing/JsonLiteral.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace nolvar::docx {
namespace {

using namespace test;
using ::nolvar::test::J;
using namespace std::string_literals;

// Elements are matched by this URI and not by prefix: rows below bind it to "q", to no prefix and
// to "mm", and an m:r whose "m" means another URI yields no text.
constexpr const char* kMathUri = "http://schemas.openxmlformats.org/officeDocument/2006/math";
const std::string kEquationWarning = "Ecuaciones importadas a la notaci\u00F3n lineal del editor (revisar las complejas)";

// The text goes into the markup as it is, so a caller that needs '<' or '&' must pass it already
// escaped.
std::string r(const std::string& text) { return "<m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><m:t>" + text + "</m:t></m:r>"; }
std::string e(const std::string& inner) { return "<m:e>" + inner + "</m:e>"; }
std::string wrap(const char* tag, const std::string& inner) {
    return "<m:" + std::string(tag) + ">" + inner + "</m:" + tag + ">";
}

// The linear text of the first child of a root that binds "m" (ommlToLinear sees no declaration
// outside the element it converts unless told).
std::string linear(const std::string& omml) {
    const auto parsedXml = io::parseXml("<root xmlns:m=\"" + std::string(kMathUri) + "\">" + omml + "</root>", 512);
    EXPECT_TRUE(parsedXml.has_value()) << omml;
    // ASSERT_* cannot be used in a function that returns a value, so EXPECT records the failure
    // and a text that no row expects comes back instead of reading an absent tree.
    if (!parsedXml) return "<unparsed>";
    const io::XmlNode* first = parsedXml->root->elements().at(0);
    return ommlToLinear(*juceElementOf(*first));
}

// Scripts come out as _(...) and ^(...), with brackets round the base only where it needs them: x
// gives x^(2), x+1 gives (x+1)^(2). Some marks are dropped and the content kept: a cube root reads
// sqrt(x), a delimiter's own "[" and ";" become "(" and ", ", matrix cells run on as 1, 2, 3, 4,
// and an accent goes away. An empty entry of a delimiter still keeps its place: (a, , c).
TEST(OmmlReader, StructuresTable) {
    struct Case { std::string omml; std::string text; };
    // These properties set a limit position but no m:chr, so the row that uses them shows the sign
    // falling back to the integral U+222B; an m:chr with an empty value falls back the same way.
    const std::string noPr = "<m:naryPr><m:limLoc m:val=\"undOvr\"/></m:naryPr>";
    // The last rows turn on characters and namespaces. A tab, a CRLF and a line feed each give one
    // space, while U+0001 and U+007F vanish. The literal is split after \x01 because the hex
    // escape would otherwise take the following e as a digit. An unknown math element is dropped
    // with its content, but a w:r inside the equation is still read, hence "ac".
    for (const Case& c : std::vector<Case>{
             {wrap("sSup", e(r("x")) + wrap("sup", r("2"))), "x^(2)"},
             {wrap("sSup", e(r("x+1")) + wrap("sup", r("2"))), "(x+1)^(2)"},
             {wrap("sSup", e(r("(a)+(b)")) + wrap("sup", r("2"))), "(a)+(b)^(2)"},
             {wrap("sSup", e(r("\u03B1\u00B2")) + wrap("sup", r("2"))), "\u03B1\u00B2^(2)"},
             {wrap("sSub", e(r(" x ")) + wrap("sub", r("i"))), "x_(i)"},
             {wrap("sSubSup", e(r("x")) + wrap("sub", r("i")) + wrap("sup", r("2"))), "x_(i)^(2)"},
             {wrap("f", wrap("num", r("1")) + wrap("den", r("2"))), "(1)/(2)"},
             {wrap("f", wrap("num", r("1")) + "<m:den/>"), "(1)/()"},
             {wrap("nary", noPr + wrap("sub", r("0")) + wrap("sup", r("1")) + e(r("f(x)"))), "\u222B_(0)^(1) f(x)"},
             {wrap("nary", "<m:naryPr><m:chr m:val=\"\u2211\"/></m:naryPr>" + wrap("sub", r("i")) + "<m:sup/>" + e(r("x"))),
              "\u2211_(i) x"},
             {wrap("nary", "<m:naryPr><m:chr m:val=\"\"/></m:naryPr>" + e(r("x"))), "\u222B x"},
             {wrap("d", "<m:dPr><m:begChr m:val=\"[\"/><m:sepChr m:val=\";\"/></m:dPr>" + e(r("a")) + e(r("b"))), "(a, b)"},
             {wrap("d", "<m:e/>"), "()"},
             {wrap("d", e(r("a")) + "<m:e/>" + e(r("c"))), "(a, , c)"},
             {wrap("rad", wrap("deg", r("3")) + e(r("x"))), "sqrt(x)"},
             {wrap("eqArr", e(r("a=b")) + e(r("c=d"))), "a=b, c=d"},
             {wrap("m", "<m:mPr/>" + wrap("mr", e(r("1")) + e(r("2"))) + wrap("mr", e(r("3")) + e(r("4")))), "1, 2, 3, 4"},
             {wrap("func", wrap("fName", r("sin")) + e(r("x"))), "sin x"},
             {wrap("limLow", e(r("lim")) + wrap("lim", r("n\u2192\u221E"))), "lim_(n\u2192\u221E)"},
             {wrap("limUpp", e(r("x")) + wrap("lim", r("k"))), "x^(k)"},
             {wrap("sPre", wrap("sub", r("1")) + wrap("sup", r("2")) + e(r("X"))), "X"},
             {wrap("acc", "<m:accPr><m:chr m:val=\"\u0302\"/></m:accPr>" + e(r("a"))), "a"},
             {wrap("oMath", r("a") + "<m:unknown>" + r("b") + "</m:unknown><w:r xmlns:w=\"" +
                                std::string(io::kWordMainNamespace) + "\"><w:t>c</w:t></w:r>"),
              "ac"},
             {wrap("oMath", "<m:r><m:t>a\tb\r\nc\nd\x01" "e\x7F</m:t><m:t>f</m:t></m:r>"), "a b c de" "f"},
             {wrap("oMath", "<q:r xmlns:q=\""s + kMathUri + "\"><q:t>y</q:t></q:r>"), "y"},
             {wrap("oMath", "<r xmlns=\""s + kMathUri + "\"><t>z</t></r>"), "z"},
             {"<m:oMath><m:r xmlns:m=\"urn:other\"><m:t>no</m:t></m:r></m:oMath>", ""},
         })
        EXPECT_EQ(linear(c.omml), c.text) << c.omml;
}

TEST(OmmlReader, SeveralEquationsOfAParagraphStayApart) {
    // Run together, "a=b" and "c=d" would read as the one equation "a=bc=d".
    EXPECT_EQ(linear(wrap("oMathPara", "<m:oMathParaPr/>" + wrap("oMath", r("a=b")) + wrap("oMath", r("c=d")))),
              "a=b, c=d");
    // A blank equation adds neither text nor separator, so the result is "x" and not ", x".
    EXPECT_EQ(linear(wrap("oMathPara", wrap("oMath", r(" ")) + wrap("oMath", r("x")))), "x");
}

// The base is trimmed first. Letters and digits, also beyond ASCII, pass bare together with '.'
// and ',', as in "x1.5,". An inner space, a minus sign or the infinity sign brings brackets, so
// that a script put after -1 applies to all of it: (-1)^(2). A blank base stays empty and gets no
// "()".
TEST(OmmlReader, WrapScriptBase) {
    struct Case { std::string in; std::string out; };
    for (const Case& c : std::vector<Case>{{"", ""}, {"  ", ""}, {" x ", "x"}, {"x1.5,", "x1.5,"}, {"(a)+(b)", "(a)+(b)"},
                                           {"x y", "(x y)"}, {"-1", "(-1)"}, {"\u2460\u2070\u0663\u00BD", "\u2460\u2070\u0663\u00BD"},
                                           {"\u00F1\u00E1", "\u00F1\u00E1"}, {"\u221E", "(\u221E)"}})
        EXPECT_EQ(wrapScriptBase(c.in), c.out) << c.in;
}

// The runs of the first paragraph and the warnings of importing a package.
struct Imported {
    Json runs;
    std::vector<std::string> warnings;
};
// Reads the imported model back as JSON, so the tests compare fields such as "src" and not model
// types. The runs are those of the first block, but the warnings are those of the whole import. A
// failed import gives an empty value, and the tests that index runs check their number first.
Imported importPackage(const std::string& package) {
    core::Result<io::LoadedDocument> result = importDocx(package, "m.docx");
    EXPECT_TRUE(result.ok());
    if (!result.ok()) return {};
    const Json doc = model::documentToJson(result.value().document);
    return {doc["body"].at(0)["runs"], result.value().warnings};
}

std::string countOf(const std::vector<std::string>& warnings, const std::string& text) {
    return std::to_string(std::count(warnings.begin(), warnings.end(), text));
}

TEST(OmmlReader, EquationsImportAsMathRunsWithOneWarning) {
    const std::string sum = wrap("nary", "<m:naryPr><m:chr m:val=\"\u2211\"/></m:naryPr>" + wrap("sub", r("i=1")) +
                                              wrap("sup", r("n")) + e(r("i")));
    // Text and three equations go in, and three runs come out: the equation that holds only spaces
    // leaves none.
    const Imported in = importPackage(packageOf(documentXml(
        "<w:p><w:r><w:t>a</w:t></w:r>" + wrap("oMath", sum) + wrap("oMath", r("  ")) +
        wrap("oMathPara", wrap("oMath", r("y=1"))) + "</w:p><w:sectPr/>")));
    ASSERT_EQ(in.runs.size(), 3u) << in.runs.dump();
    const Json& math = in.runs.at(1);
    EXPECT_EQ(math["t"], Json("math"));
    EXPECT_EQ(math["src"], Json("\u2211_(i=1)^(n) i"));
    const std::string ast = math["ast"].dump();
    // The AST is searched as dumped text, so the order of its keys matters here. The sum sign is
    // an upright symbol and its lower limit is the sequence i=1 itself: the brackets of _(i=1)
    // belong to the linear text and must not survive as a group node.
    EXPECT_NE(ast.find(R"({"t":"sym","text":"∑","italic":false})"), std::string::npos) << ast;
    EXPECT_NE(ast.find(R"("sub":{"t":"seq","items":[{"t":"sym","text":"i")"), std::string::npos) << ast;
    EXPECT_EQ(ast.find(R"("t":"group")"), std::string::npos) << ast;
    EXPECT_EQ(in.runs.at(2)["src"], Json("y=1"));
    EXPECT_EQ(countOf(in.warnings, kEquationWarning), "1");

    // An equation whose run has no text leaves no run and raises no warning.
    const Imported empty = importPackage(packageOf(documentXml("<w:p>" + wrap("oMath", "<m:r/>") + "</w:p><w:sectPr/>")));
    EXPECT_EQ(empty.runs.dump(), "[]");
    EXPECT_EQ(countOf(empty.warnings, kEquationWarning), "0");
}

TEST(OmmlReader, PrefixDeclaredOnlyOnTheRootUnderAnotherName) {
    // The math namespace bound to "mm" on the document element only: the equation still reads.
    const std::string document =
        R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:mm=")"s + kMathUri +
        R"(" xmlns:m="urn:not-math"><w:body><w:p><mm:oMath><mm:f><mm:num><mm:r><mm:t>1</mm:t></mm:r></mm:num>)"
        R"(<mm:den><mm:r><mm:t>2</mm:t></mm:r></mm:den></mm:f></mm:oMath></w:p><w:sectPr/></w:body></w:document>)";
    // "m" is bound to a URI that is not math, so a reader that went by the usual prefix would find
    // no equation.
    const Imported in = importPackage(packageOf(document));
    ASSERT_EQ(in.runs.size(), 1u) << in.runs.dump();
    EXPECT_EQ(in.runs.at(0)["src"], Json("(1)/(2)"));
    // The brackets of (1)/(2) only delimit the operands, so the parsed fraction holds bare numbers
    // and no groups.
    EXPECT_EQ(in.runs.at(0)["ast"].dump(), R"({"t":"seq","items":[{"t":"frac","num":{"t":"num","text":"1"},"den":{"t":"num","text":"2"}}]})");
    EXPECT_EQ(countOf(in.warnings, kEquationWarning), "1");
}

TEST(OmmlReader, EquationsFollowTheFieldTheyAreIn) {
    const std::string eq = wrap("oMath", r("x"));
    // x stands among the field's instructions, between begin and separate, and goes away with
    // them; y stands in the result, between separate and end, and is the one run left.
    const Imported in = importPackage(packageOf(documentXml(
        "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>QUOTE </w:instrText></w:r>" + eq +
        "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + wrap("oMath", r("y")) +
        "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p><w:sectPr/>")));
    ASSERT_EQ(in.runs.size(), 1u) << in.runs.dump();
    EXPECT_EQ(in.runs.at(0)["src"], Json("y"));
}

// Equations that pandoc writes from TeX and that LibreOffice headless writes from its own formulas
// (data/make_samples.sh): their linear texts, big operators as upright symbols, one warning.
TEST(OmmlReader, EquationsOfOtherProgramsFiles) {
    struct Case { const char* file; std::vector<std::string> sources; std::size_t bigOperators; };
    for (const Case& c : std::vector<Case>{
             {"pandoc-math.docx",
              {"\u2211_(i=1)^(n) i=(n(n+1))/(2)", "\u222B_(0)^(1) x^(2)\u2009dx=(1)/(3)", "sqrt(a^(2)+b^(2))", "sinx"}, 2},
             {"lo-math.docx", {"\u2211_(i=1)^(n) i", "(a)/(b+1)"}, 1},
         }) {
        const std::string bytes = nolvar::test::readFile(std::string(NOLVAR_TEST_DATA) + "/" + c.file);
        core::Result<io::LoadedDocument> result = importDocx(bytes, c.file);
        ASSERT_TRUE(result.ok()) << c.file;
        const Json doc = model::documentToJson(result.value().document);
        std::vector<std::string> sources;
        std::size_t bigOperators = 0;
        for (const Json& block : doc["body"].arrayRef())
            for (const Json& run : block["runs"].arrayRef()) {
                if (run["t"] != Json("math")) continue;
                sources.push_back(run["src"].asString());
                const std::string ast = run["ast"].dump();
                // The search tells whether an operator occurs, not how often, so each one adds at
                // most 1 per equation: the sum and the integral of the pandoc file make 2.
                for (const char* op : {"\u2211", "\u222B"})
                    if (ast.find(R"({"t":"sym","text":")" + std::string(op) + R"(","italic":false})") != std::string::npos)
                        ++bigOperators;
                EXPECT_EQ(ast.find(R"("t":"op","text":"\u2211")"), std::string::npos) << ast;
            }
        EXPECT_EQ(sources, c.sources) << c.file;
        EXPECT_EQ(bigOperators, c.bigOperators) << c.file;
        EXPECT_EQ(countOf(result.value().warnings, kEquationWarning), "1") << c.file;
    }
}

} // namespace
} // namespace nolvar::docx
