#include "docx/OmmlWriter.h"

#include "core/Unicode.h"
#include "docx/MathText.h"
#include "io/TextHelpers.h"

#include <array>

namespace nolvar::docx {

using core::Json;

namespace {

const Json& emptyObject() {
    static const Json empty = Json::emptyObject();
    return empty;
}

// The member as a node: anything that is not an object counts as an empty one.
const Json& nodeMember(const Json& node, std::string_view key) {
    const Json* member = node.find(key);
    return member && member->isObject() ? *member : emptyObject();
}

const Json* objectMember(const Json& node, std::string_view key) {
    const Json* member = node.find(key);
    return member && member->isObject() ? member : nullptr;
}

std::string_view kindOf(const Json& node) {
    const Json* t = node.find("t");
    return t && t->isString() ? std::string_view(t->stringRef()) : std::string_view{};
}

std::string_view textOf(const Json& node) {
    const Json* text = node.find("text");
    return text && text->isString() ? std::string_view(text->stringRef()) : std::string_view{};
}

// The m:limLoc value of a big operator, or empty for any other text.
std::string_view limitLocation(std::string_view op) {
    static constexpr std::array<std::string_view, 4> underOver{"\u2211", "\u220F", "\u22C2", "\u22C3"};
    for (std::string_view candidate : underOver)
        if (op == candidate) return "undOvr";
    if (op == "\u222B") return "subSup";
    return {};
}

std::string wrapped(std::string_view open, std::string inner, std::string_view close) {
    std::string out;
    out.reserve(open.size() + inner.size() + close.size());
    out += open;
    out += inner;
    out += close;
    return out;
}

} // namespace

std::string escapeMathText(std::string_view text) {
    std::string cleaned = cleanMathText(text);
    cleaned = core::repairUtf8(cleaned);
    // U+FFFE and U+FFFF are not XML characters: a part holding one is refused by every reader.
    std::u32string codePoints = core::utf8ToUtf32(cleaned);
    if (codePoints.find_first_of(U"\uFFFE\uFFFF") != std::u32string::npos) {
        std::erase_if(codePoints, [](char32_t c) { return c == 0xFFFE || c == 0xFFFF; });
        cleaned = core::utf32ToUtf8(codePoints);
    }
    return io::xmlEscapeApos(cleaned);
}

std::string writeMathRun(std::string_view text, bool upright) {
    const std::string escaped = escapeMathText(text);
    if (escaped.empty()) return {};
    std::string out = "<m:r>";
    if (upright) out += "<m:rPr><m:sty m:val=\"p\"/></m:rPr>";
    out += "<m:t xml:space=\"preserve\">";
    out += escaped;
    out += "</m:t></m:r>";
    return out;
}

bool mathOperatorToOmml(const Json& node, std::string& out) {
    // A superscript over a subscript and a subscript over a superscript both give one base
    // carrying both scripts.
    const Json* sub = nullptr;
    const Json* sup = nullptr;
    const Json* cur = &node;
    for (int peeled = 0; peeled < 2; ++peeled) {
        const std::string_view kind = kindOf(*cur);
        if (kind == "sup" && !sup) {
            sup = objectMember(*cur, "exp");
        } else if (kind == "sub" && !sub) {
            sub = objectMember(*cur, "sub");
        } else {
            break;
        }
        cur = &nodeMember(*cur, "base");
    }

    const std::string_view kind = kindOf(*cur);
    if (kind == "func" && textOf(*cur) == "lim" && sub && !sup) {
        out += "<m:limLow><m:e>";
        out += writeMathRun("lim", true);
        out += "</m:e><m:lim>";
        out += mathNodeToOmml(*sub);
        out += "</m:lim></m:limLow>";
        return true;
    }
    const std::string_view location = kind == "sym" ? limitLocation(textOf(*cur)) : std::string_view{};
    if (location.empty() || (!sub && !sup)) return false;

    // The operand stays in the enclosing sequence, written after the operator as its own nodes.
    out += "<m:nary><m:naryPr><m:chr m:val=\"";
    out += escapeMathText(textOf(*cur));
    out += "\"/><m:limLoc m:val=\"";
    out += location;
    out += "\"/>";
    if (!sub) out += "<m:subHide m:val=\"1\"/>";
    if (!sup) out += "<m:supHide m:val=\"1\"/>";
    out += "</m:naryPr><m:sub>";
    if (sub) out += mathNodeToOmml(*sub);
    out += "</m:sub><m:sup>";
    if (sup) out += mathNodeToOmml(*sup);
    out += "</m:sup><m:e/></m:nary>";
    return true;
}

std::string mathNodesToOmml(const Json& items) {
    std::string out;
    for (const Json& item : items.arrayRef())
        if (item.isObject()) out += mathNodeToOmml(item);
    return out;
}

std::string mathNodeToOmml(const Json& node) {
    const std::string_view kind = kindOf(node);
    if (kind == "seq") return mathNodesToOmml(node["items"]);
    if (kind == "num" || kind == "sym" || kind == "op") return writeMathRun(textOf(node), false);
    if (kind == "func") return writeMathRun(textOf(node), true);
    if (kind == "group") return wrapped("<m:d><m:e>", mathNodesToOmml(node["items"]), "</m:e></m:d>");
    if (kind == "frac")
        return "<m:f><m:num>" + mathNodeToOmml(nodeMember(node, "num")) + "</m:num><m:den>" +
               mathNodeToOmml(nodeMember(node, "den")) + "</m:den></m:f>";
    if (kind == "sqrt")
        return wrapped("<m:rad><m:radPr><m:degHide m:val=\"1\"/></m:radPr><m:deg/><m:e>",
                       mathNodeToOmml(nodeMember(node, "arg")), "</m:e></m:rad>");
    if (kind == "sup" || kind == "sub") {
        std::string out;
        if (mathOperatorToOmml(node, out)) return out;
        const bool isSup = kind == "sup";
        const std::string_view tag = isSup ? "sSup" : "sSub";
        const std::string_view script = isSup ? "sup" : "sub";
        out += "<m:";
        out += tag;
        out += "><m:e>";
        out += mathNodeToOmml(nodeMember(node, "base"));
        out += "</m:e><m:";
        out += script;
        out += ">";
        out += mathNodeToOmml(nodeMember(node, isSup ? "exp" : "sub"));
        out += "</m:";
        out += script;
        out += "></m:";
        out += tag;
        out += ">";
        return out;
    }
    return {};
}

std::string writeOmml(const Json& ast) {
    if (!ast.isObject()) return {};
    std::string body = mathNodeToOmml(ast);
    if (body.empty()) return {};
    return wrapped("<m:oMath>", std::move(body), "</m:oMath>");
}

} // namespace nolvar::docx
