/*
 * Builds equation runs from their linear source and renders a math tree as plain text. The
 * rendering recurses from mathAstToText into helpers for item lists and scripts, which call it
 * back for their children. Scripts are tried as Unicode characters first and written with ^( ) or
 * _( ) when that fails.
 */
#include "layout/MathRun.h"

#include "core/Unicode.h"

namespace nolvar::layout {

namespace {

std::u16string textOf(const core::Json& node) { return core::utf8ToUtf16(node["text"].stringRef()); }

// Superscript 1, 2 and 3 lie outside the block that holds the other digits, hence their own cases;
// 4 gives 0x2074 and subscript 7 gives 0x2087. The letters i and n are mapped as superscripts
// only, so x_i is written x_(i).
std::optional<char16_t> scriptForm(char32_t c, bool superscript)
{
    if (c >= U'0' && c <= U'9') {
        if (!superscript) return static_cast<char16_t>(0x2080 + (c - U'0'));
        if (c == U'1') return u'\u00B9';
        if (c == U'2') return u'\u00B2';
        if (c == U'3') return u'\u00B3';
        return static_cast<char16_t>(0x2070 + (c - U'0'));
    }
    switch (c) {
    case U'+': return superscript ? u'\u207A' : u'\u208A';
    case U'-': return superscript ? u'\u207B' : u'\u208B';
    case U'i': if (superscript) return u'\u2071'; break;
    case U'n': if (superscript) return u'\u207F'; break;
    default: break;
    }
    return std::nullopt;
}

} // namespace

model::Inline makeMathRun(std::string_view source)
{
    const std::u16string wide = core::utf8ToUtf16(source);
    model::Inline run;
    run.kind = model::InlineKind::Math;
    run.t = "math";
    run.src = core::utf16ToUtf8(trimMathSpace(wide));
    // Parsed from the trimmed source, so `src` and `ast` describe the same text. The tree is kept
    // as parsed, with its groups, since simplifyMathAst is not applied here.
    run.ast = parseLinearMath(run.src);
    run.text = mathAstToText(run.ast);
    return run;
}

std::u16string mathAstToText(const core::Json& node)
{
    const std::string& t = node["t"].stringRef();
    if (t == "seq") return mathItemsToText(node["items"]);
    if (t == "num" || t == "sym" || t == "func" || t == "op") return textOf(node);
    if (t == "group") return u"(" + mathItemsToText(node["items"]) + u")";
    if (t == "frac") {
        // An operand whose text holds a space gets parentheses, so a sequence a + b over c reads
        // (a + b)/c and not a + b/c.
        auto part = [](const core::Json& p) {
            std::u16string s = mathAstToText(p);
            return hasMathSpace(s) ? u"(" + s + u")" : s;
        };
        return part(node["num"]) + u"/" + part(node["den"]);
    }
    if (t == "sup") return mathScriptToText(node, "exp", true);
    if (t == "sub") return mathScriptToText(node, "sub", false);
    if (t == "sqrt") return u"\u221A(" + mathAstToText(node["arg"]) + u")";
    return {};
}

std::u16string mathItemsToText(const core::Json& items)
{
    std::u16string joined;
    bool first = true;
    for (const auto& item : items.arrayRef()) {
        if (!first) joined += u' ';
        first = false;
        joined += mathAstToText(item);
    }
    // An item with an empty text leaves two joining spaces side by side; this pass makes them one.
    std::u16string collapsed;
    collapsed.reserve(joined.size());
    for (const char16_t c : joined) {
        if (isMathSpace(c)) {
            if (collapsed.empty() || collapsed.back() != u' ') collapsed += u' ';
        } else {
            collapsed += c;
        }
    }
    return std::u16string(trimMathSpace(collapsed));
}

std::u16string mathScriptToText(const core::Json& node, std::string_view member, bool superscript)
{
    const std::u16string base = mathAstToText(node["base"]);
    const core::Json& scriptNode = node[member];
    std::u16string bare;
    // Parentheses are dropped for the Unicode attempt only, so x^(2) gives x². An empty script
    // passes the attempt as an empty text and leaves just the base.
    for (const char16_t c : mathAstToText(scriptNode))
        if (c != u'(' && c != u')') bare += c;
    if (auto script = toUnicodeScript(bare, superscript)) return base + *script;
    // A group is opened here because the line below writes parentheses itself. x^(n+1) comes this
    // way, as the spaces between its items have no script form, and gives x^(n + 1).
    const std::u16string script = scriptNode["t"].stringRef() == "group" ? mathItemsToText(scriptNode["items"])
                                                                         : mathAstToText(scriptNode);
    return base + (superscript ? u"^(" : u"_(") + script + u")";
}

// All or nothing: one character without a form rejects the whole text, so a script is never half
// converted.
std::optional<std::u16string> toUnicodeScript(std::u16string_view text, bool superscript)
{
    std::u16string out;
    for (const char32_t c : core::utf16ToUtf32(text)) {
        const auto form = scriptForm(c, superscript);
        if (!form) return std::nullopt;
        out += *form;
    }
    return out;
}

bool hasMathSpace(std::u16string_view text)
{
    for (const char16_t c : text)
        if (isMathSpace(c)) return true;
    return false;
}

// Returns a view into `text`, which must outlive it; a text of spaces alone gives an empty view.
std::u16string_view trimMathSpace(std::u16string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isMathSpace(text[begin])) ++begin;
    while (end > begin && isMathSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

} // namespace nolvar::layout
