/*
 * Turns a one-line formula into a Json tree by recursive descent and, as a separate pass, tidies a
 * finished tree for display. The text is first cut into a flat token list; one position then moves
 * forward through it while sequences ask for items, items for scripts and scripts for atoms, and
 * an atom that opens a parenthesis starts a sequence again. Each parse step returns its node with
 * the height of its tree, which together with the count of open parentheses decides whether a
 * chain may still grow. The parser does not call the tidying pass itself.
 */
#include "layout/LinearMath.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>

#include "core/Unicode.h"

namespace nolvar::layout {

namespace {

using core::Json;

// An operator typed as two or three ASCII characters and the single character that replaces it. No
// spelling in the table below starts with another, so at most one matches at a position: <=> gives
// U+2264 and then a separate >.
struct Digraph {
    std::u16string_view written;
    char16_t replacement;
};

// Tried in this order at every position.
constexpr Digraph kDigraphs[] = {
    {u"+-", u'\u00B1'}, {u"-+", u'\u2213'}, {u"<=", u'\u2264'}, {u">=", u'\u2265'},
    {u"!=", u'\u2260'}, {u"~=", u'\u2248'}, {u"->", u'\u2192'}, {u"=>", u'\u21D2'},
    {u"**", u'\u00B7'}, {u"...", u'\u2026'},
};

struct NamedSymbol {
    std::string_view name;
    std::string_view utf8;
};

// Matched against a whole identifier, case included: gamma and Gamma are two entries, while
// alphabeta matches none and stays an italic name. Identifier tokens hold letters only, so a name
// with a digit in it would never be found.
constexpr NamedSymbol kSymbols[] = {
    {"alpha", "\u03B1"}, {"beta", "\u03B2"}, {"gamma", "\u03B3"}, {"delta", "\u03B4"},
    {"epsilon", "\u03B5"}, {"zeta", "\u03B6"}, {"eta", "\u03B7"}, {"theta", "\u03B8"},
    {"iota", "\u03B9"}, {"kappa", "\u03BA"}, {"lambda", "\u03BB"}, {"mu", "\u03BC"},
    {"nu", "\u03BD"}, {"xi", "\u03BE"}, {"pi", "\u03C0"}, {"rho", "\u03C1"},
    {"sigma", "\u03C3"}, {"tau", "\u03C4"}, {"phi", "\u03C6"}, {"chi", "\u03C7"},
    {"psi", "\u03C8"}, {"omega", "\u03C9"}, {"Gamma", "\u0393"}, {"Delta", "\u0394"},
    {"Theta", "\u0398"}, {"Lambda", "\u039B"}, {"Xi", "\u039E"}, {"Pi", "\u03A0"},
    {"Sigma", "\u03A3"}, {"Phi", "\u03A6"}, {"Psi", "\u03A8"}, {"Omega", "\u03A9"},
    {"inf", "\u221E"}, {"sum", "\u2211"}, {"int", "\u222B"}, {"prod", "\u220F"},
    {"partial", "\u2202"}, {"nabla", "\u2207"}, {"cdot", "\u00B7"}, {"times", "\u00D7"},
    {"div", "\u00F7"}, {"pm", "\u00B1"}, {"mp", "\u2213"}, {"deg", "\u00B0"},
    {"approx", "\u2248"}, {"neq", "\u2260"}, {"leq", "\u2264"}, {"geq", "\u2265"},
    {"equiv", "\u2261"}, {"propto", "\u221D"}, {"forall", "\u2200"}, {"exists", "\u2203"},
    {"subset", "\u2282"}, {"cup", "\u222A"}, {"cap", "\u2229"}, {"to", "\u2192"},
    {"implies", "\u21D2"}, {"iff", "\u21D4"}, {"emptyset", "\u2205"}, {"angle", "\u2220"},
};

// Searched after kSymbols, so a name put in both tables would come out as a symbol.
constexpr std::string_view kFunctions[] = {
    "sin", "cos", "tan", "cot", "sec", "csc", "sen", "tg", "ctg", "arcsin", "arccos", "arctan", "sinh",
    "cosh", "tanh", "log", "ln", "lg", "lim", "exp", "max", "min", "det", "mod", "gcd", "mcd",
};

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A parsed node with the height of its tree: a leaf 0, any other node 1 + its tallest child.
struct Parsed {
    Json node;
    int height = 0;
};

// Owns its tokens and leaves the list unchanged after construction, so a pointer from next() stays
// valid while nested calls move the position on.
class LinearMathParser {
public:
    explicit LinearMathParser(std::vector<MathToken> t) : tokens(std::move(t)) {}

    // Ends before a token of kind `stop` and leaves it for the caller to consume. Without a
    // `stop`, a closing parenthesis is read as an ordinary item.
    Parsed parseSequence(std::optional<MathTokenKind> stop);

private:
    const MathToken* next()
    {
        if (pos >= tokens.size()) return nullptr;
        return &tokens[pos++];
    }
    // False past the last token, so callers need no end check of their own.
    bool peekIs(MathTokenKind kind) const { return pos < tokens.size() && tokens[pos].kind == kind; }
    // A chain link may extend a node only while it keeps the tree below the depth limit.
    bool mayExtend(int height) const { return depth + height < kMathDepthLimit; }

    Parsed parseScripts();
    Parsed parseAtom();
    // Reads the inner sequence of a "(" or "sqrt(" whose "(" was just consumed.
    Parsed parseParenthesised();

    std::vector<MathToken> tokens;
    std::size_t pos = 0;
    // Parentheses of groups and roots open around the current token. Fractions and scripts are not
    // counted here; they weigh in through the node height.
    int depth = 0;
};

// Builds the object in place: Json::object copies its members, and subtrees are moved here.
Json nodeWith(std::string_view type, std::initializer_list<std::pair<const char*, Json*>> members)
{
    Json node = Json::emptyObject();
    auto& list = node.objectMut();
    list.reserve(members.size() + 1);
    list.emplace_back("t", std::string(type));
    // Leaves the source nodes moved-from. The fraction and script loops pass the very node they
    // then assign the result to, which works because the new object is complete before the
    // assignment.
    for (const auto& [key, value] : members) list.emplace_back(key, std::move(*value));
    return node;
}

Json symbolNode(std::string_view text, bool italic)
{
    Json node = Json::emptyObject();
    auto& list = node.objectMut();
    list.emplace_back("t", "sym");
    list.emplace_back("text", std::string(text));
    list.emplace_back("italic", italic);
    return node;
}

Parsed LinearMathParser::parseSequence(std::optional<MathTokenKind> stop)
{
    Json items = Json::array();
    int tallest = 0;
    int count = 0;
    while (pos < tokens.size() && !(stop && peekIs(*stop)) && count < kMathSequenceLimit) {
        Parsed item = parseScripts();
        // Chains lean left: a/b/c becomes the fraction a/b over c. Scripts bind tighter, since
        // both operands come from parseScripts, so x^2/3 is x^2 over 3. Outside parentheses a link
        // is taken at height 99, giving 100, and refused at 100; the refused slash is then read as
        // an "op" item of its own.
        while (peekIs(MathTokenKind::Slash) && mayExtend(item.height)) {
            ++pos;
            Parsed den;
            // Nothing left to divide by, as in "a/" or "(a/)": the denominator is 1 and the
            // closing parenthesis stays for the caller.
            if (pos >= tokens.size() || (stop && peekIs(*stop)))
                den.node = makeAstNode("num", "1");
            else
                den = parseScripts();
            const int height = 1 + std::max(item.height, den.height);
            item.node = nodeWith("frac", {{"num", &item.node}, {"den", &den.node}});
            item.height = height;
        }
        tallest = std::max(tallest, item.height);
        items.push(std::move(item.node));
        ++count;
    }
    // An empty sequence has height 1, as it is a node without children.
    return {nodeWith("seq", {{"items", &items}}), 1 + tallest};
}

Parsed LinearMathParser::parseScripts()
{
    Parsed node = parseAtom();
    // Scripts also nest to the left: x_1^2 is a "sup" whose base is the "sub" of x and 1.
    while ((peekIs(MathTokenKind::Caret) || peekIs(MathTokenKind::Underscore)) && mayExtend(node.height)) {
        const bool sup = tokens[pos].kind == MathTokenKind::Caret;
        ++pos;
        // One atom only, so a longer script needs parentheses: in x^-2 the script is the minus
        // sign, and 2 becomes the next item of the sequence.
        Parsed script = parseAtom();
        const int height = 1 + std::max(node.height, script.height);
        node.node = sup ? nodeWith("sup", {{"base", &node.node}, {"exp", &script.node}})
                        : nodeWith("sub", {{"base", &node.node}, {"sub", &script.node}});
        node.height = height;
    }
    return node;
}

Parsed LinearMathParser::parseParenthesised()
{
    // Raised only around the inner sequence, so links inside it see the smaller allowance and the
    // caller's own links do not.
    ++depth;
    Parsed inner = parseSequence(MathTokenKind::CloseParen);
    --depth;
    // At the end of the input the closing parenthesis may be missing; the group then simply ends
    // there.
    if (peekIs(MathTokenKind::CloseParen)) ++pos;
    return inner;
}

// Takes one token, or a whole parenthesised part. Whenever a token is left it consumes at least
// one, which is what keeps the loop in parseSequence moving: a token that fits no other case, such
// as a leading ^ or a stray parenthesis, becomes an "op" leaf.
Parsed LinearMathParser::parseAtom()
{
    const MathToken* token = next();
    // Reached when the text ends right after ^ or _, as in "x^".
    if (!token) return {makeAstNode("op", ""), 0};
    const std::string text = core::utf16ToUtf8(token->text);
    switch (token->kind) {
    case MathTokenKind::Number:
        return {makeAstNode("num", text), 0};
    case MathTokenKind::Identifier: {
        // Without a parenthesis, or at the depth limit, sqrt falls through to the lookups below
        // and ends as an italic name.
        if (text == "sqrt" && peekIs(MathTokenKind::OpenParen) && depth < kMathDepthLimit) {
            ++pos;
            Parsed arg = parseParenthesised();
            return {nodeWith("sqrt", {{"arg", &arg.node}}), 1 + arg.height};
        }
        for (const auto& symbol : kSymbols)
            if (symbol.name == text) return {symbolNode(symbol.utf8, false), 0};
        for (const auto name : kFunctions)
            if (name == text) return {makeAstNode("func", text), 0};
        return {symbolNode(text, true), 0};
    }
    case MathTokenKind::OpenParen:
        if (depth < kMathDepthLimit) {
            // Index 1 relies on nodeWith writing "t" first and the sequence's "items" second; a
            // change to that order breaks this line.
            Parsed inner = parseParenthesised();
            // The group takes the sequence's items; its height is the sequence's.
            return {nodeWith("group", {{"items", &inner.node.members[1].value}}), inner.height};
        }
        break;
    default:
        break;
    }
    return {makeAstNode("op", text), 0};
}

} // namespace

bool isMathSpace(char16_t c)
{
    return (c >= 0x0009 && c <= 0x000D) || c == 0x0020 || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

bool isMathLetter(char16_t c)
{
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) return true;
    switch (c) {
    case 0x00C1: case 0x00C9: case 0x00CD: case 0x00D1: case 0x00D3: case 0x00DA:
    case 0x00E1: case 0x00E9: case 0x00ED: case 0x00F1: case 0x00F3: case 0x00FA:
        return true;
    default:
        return false;
    }
}

// Spaces yield no token but do end a run, so "sqrt (x)" is still a root while "< =" stays two
// operators. Multi-character operators are tried before the single-character fallback, which would
// otherwise split them.
std::vector<MathToken> tokenizeLinear(std::u16string_view text)
{
    std::vector<MathToken> tokens;
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto run = [&](std::size_t from, auto accepts) {
        std::size_t j = from + 1;
        while (j < n && accepts(text[j])) ++j;
        return j;
    };
    while (i < n) {
        const char16_t c = text[i];
        if (isMathSpace(c)) {
            ++i;
            continue;
        }
        bool matched = false;
        for (const auto& d : kDigraphs) {
            if (text.substr(i).starts_with(d.written)) {
                tokens.push_back({MathTokenKind::Operator, std::u16string(1, d.replacement)});
                i += d.written.size();
                matched = true;
                break;
            }
        }
        if (matched) continue;
        if (isDigit(c)) {
            // Commas and points inside a number belong to it, so 3,14 is one token, and so is the
            // 1,2 of f(1,2). A number must start with a digit: .5 gives the operator "." and the
            // number 5.
            const std::size_t j = run(i, [](char16_t u) { return isDigit(u) || u == u',' || u == u'.'; });
            tokens.push_back({MathTokenKind::Number, std::u16string(text.substr(i, j - i))});
            i = j;
            continue;
        }
        if (isMathLetter(c)) {
            // Adjacent letters form one name: xy is a single identifier, while 2x is a number
            // followed by an identifier.
            const std::size_t j = run(i, isMathLetter);
            tokens.push_back({MathTokenKind::Identifier, std::u16string(text.substr(i, j - i))});
            i = j;
            continue;
        }
        MathTokenKind kind = MathTokenKind::Operator;
        switch (c) {
        case u'(': kind = MathTokenKind::OpenParen; break;
        case u')': kind = MathTokenKind::CloseParen; break;
        case u'^': kind = MathTokenKind::Caret; break;
        case u'_': kind = MathTokenKind::Underscore; break;
        case u'/': kind = MathTokenKind::Slash; break;
        default: break;
        }
        if (c == u'*') {
            tokens.push_back({MathTokenKind::Operator, u"\u00B7"});
            ++i;
        } else if (core::isHighSurrogate(c) && i + 1 < n && core::isLowSurrogate(text[i + 1])) {
            // Both halves of a surrogate pair go into one token, so the later conversion to UTF-8
            // sees the whole code point.
            tokens.push_back({MathTokenKind::Operator, std::u16string(text.substr(i, 2))});
            i += 2;
        } else {
            tokens.push_back({kind, std::u16string(1, c)});
            ++i;
        }
    }
    return tokens;
}

core::Json parseLinearMath(std::string_view source)
{
    LinearMathParser parser(tokenizeLinear(core::utf8ToUtf16(source)));
    return parser.parseSequence(std::nullopt).node;
}

core::Json makeAstNode(std::string_view type, std::string_view text)
{
    return Json::object({{"t", std::string(type)}, {"text", std::string(text)}});
}

namespace {

bool isBigOperatorText(const core::Json& text)
{
    if (!text.isString()) return false;
    const std::string& s = text.stringRef();
    return s == "\u2211" || s == "\u220F" || s == "\u222B" || s == "\u22C2" || s == "\u22C3";
}

} // namespace

void simplifyMathGroup(core::Json* node)
{
    if (!node || !node->isObject() || (*node)["t"] != core::Json("group")) return;
    // A copy, because the assignments below replace the node that holds the items.
    const core::Json items = (*node)["items"];
    if (items.isArray() && items.size() == 1) {
        *node = items.at(0);
        return;
    }
    *node = core::Json::object({{"t", "seq"}, {"items", items.isArray() ? items : core::Json::array()}});
}

void simplifyMathAst(core::Json& ast)
{
    if (ast.isArray()) {
        for (core::Json& item : ast.arrayMut()) simplifyMathAst(item);
        return;
    }
    if (!ast.isObject()) return;
    // Children come first, so a big operator inside a script is already a "sym" when its group is
    // opened. Only the outermost group of a script goes: x^((2)) keeps one pair of parentheses,
    // and so does the base in (a)^2.
    for (core::Json::Member& member : ast.objectMut()) simplifyMathAst(member.value);
    const core::Json* kind = ast.find("t");
    const std::string type = kind && kind->isString() ? kind->stringRef() : std::string();
    if (type == "op") {
        const core::Json* text = ast.find("text");
        // The same three members symbolNode writes, so a typed ∑ ends up like the name sum.
        if (text && isBigOperatorText(*text))
            ast = core::Json::object({{"t", "sym"}, {"text", text->stringRef()}, {"italic", false}});
    } else if (type == "sup") {
        simplifyMathGroup(ast.find("exp"));
    } else if (type == "sub") {
        simplifyMathGroup(ast.find("sub"));
    } else if (type == "frac") {
        simplifyMathGroup(ast.find("num"));
        simplifyMathGroup(ast.find("den"));
    }
}

} // namespace nolvar::layout
