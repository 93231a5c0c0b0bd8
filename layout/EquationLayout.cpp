#include "layout/EquationLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "core/Json.h"
#include "core/Unicode.h"
#include "layout/LinearMath.h"

namespace nolvar::layout {

namespace {

using core::Json;
using model::CharFormat;

enum class MathNodeKind : std::int32_t { Text = 0, Rule = 1, Box = 2 };

struct MathNode;

// dy counts upwards from the parent's baseline.
struct MathChild {
    std::unique_ptr<MathNode> node;
    double dx = 0.0;
    double dy = 0.0;
};

struct MathNode {
    MathNodeKind kind = MathNodeKind::Box;
    double width = 0.0;
    double ascent = 0.0;
    double descent = 0.0;
    std::u16string text;
    std::string family;
    double fontSize = 0.0;
    bool italic = false;
    bool bold = false;
    double scaleY = 1.0;
    double glyphAscent = 0.0;
    double thickness = 0.0;
    std::vector<MathChild> children;

    void add(std::unique_ptr<MathNode> child, double dx, double dy)
    {
        children.push_back({std::move(child), dx, dy});
    }
};

using NodePtr = std::unique_ptr<MathNode>;

double pointSize(const CharFormat& format)
{
    return (std::isfinite(format.size) && format.size > 0) ? format.size : 11.0;
}

CharFormat scaled(const CharFormat& format, double factor)
{
    CharFormat copy = format;
    copy.size = pointSize(format) * factor;
    return copy;
}

NodePtr layoutMathNode(const Json& node, const CharFormat& format, Measurer& measurer);

NodePtr makeMathText(std::u16string text, const CharFormat& format, Measurer& measurer, bool italic)
{
    CharFormat copy = format;
    copy.italic = italic;
    const FontMetrics metrics = measurer.fontMetrics(copy);
    auto node = std::make_unique<MathNode>();
    node->kind = MathNodeKind::Text;
    node->width = measurer.textWidth(text, copy);
    node->text = std::move(text);
    node->family = format.font.empty() ? std::string("Aptos") : format.font;
    node->fontSize = mathFontPx(format);
    node->italic = italic;
    node->bold = format.bold;
    node->ascent = metrics.ascent;
    node->glyphAscent = metrics.ascent;
    node->descent = metrics.descent;
    return node;
}

NodePtr makeRule(double width, double thickness)
{
    auto rule = std::make_unique<MathNode>();
    rule->kind = MathNodeKind::Rule;
    rule->width = width;
    rule->thickness = thickness;
    rule->ascent = thickness;
    return rule;
}

NodePtr layoutMathRow(const Json& items, const CharFormat& format, Measurer& measurer)
{
    const auto& list = items.arrayRef();
    if (list.empty()) return makeMathText({}, format, measurer, false);
    const double gap = mathFontPx(format) * 0.16;
    auto row = std::make_unique<MathNode>();
    double x = 0.0;
    for (const auto& item : list) {
        const std::string& text = item["text"].stringRef();
        const bool spaced = item["t"].stringRef() == "op" && text != "(" && text != ")";
        if (spaced) x += gap;
        NodePtr child = layoutMathNode(item, format, measurer);
        const double width = child->width;
        row->ascent = std::max(row->ascent, child->ascent);
        row->descent = std::max(row->descent, child->descent);
        row->add(std::move(child), x, 0.0);
        x += width;
        if (spaced) x += gap;
    }
    row->width = x;
    return row;
}

// Stretches a fence or root sign to the height `target` over its own height, when it has one:
// a glyph of no height (a size that rounds to 0 px) would stretch without bound.
void stretch(MathNode& sign, double target, double signHeight, double ascent, double descent)
{
    if (signHeight <= 0) return;
    sign.scaleY = target / signHeight;
    sign.ascent = ascent;
    sign.descent = descent;
}

NodePtr layoutFenced(const Json& group, const CharFormat& format, Measurer& measurer)
{
    NodePtr content = layoutMathRow(group["items"], format, measurer);
    NodePtr open = makeMathText(u"(", format, measurer, false);
    NodePtr close = makeMathText(u")", format, measurer, false);
    const double hc = content->ascent + content->descent;
    const double hp = open->ascent + open->descent;
    if (hc > hp * 1.12) {
        stretch(*open, hc, hp, content->ascent, content->descent);
        stretch(*close, hc, hp, content->ascent, content->descent);
    }
    auto box = std::make_unique<MathNode>();
    box->width = open->width + content->width + close->width;
    box->ascent = std::max(content->ascent, open->ascent);
    box->descent = std::max(content->descent, open->descent);
    const double openWidth = open->width;
    const double contentWidth = content->width;
    box->add(std::move(open), 0.0, 0.0);
    box->add(std::move(content), openWidth, 0.0);
    box->add(std::move(close), openWidth + contentWidth, 0.0);
    return box;
}

NodePtr layoutFraction(const Json& frac, const CharFormat& format, Measurer& measurer)
{
    NodePtr num = layoutMathNode(frac["num"], format, measurer);
    NodePtr den = layoutMathNode(frac["den"], format, measurer);
    const double p = mathFontPx(format);
    const double t = std::max(std::floor(p * 0.055 + 0.5), 1.0);
    const double w = std::max(num->width, den->width) + 2 * p * 0.18;
    const double gap = std::max(p * 0.08, 1.0);
    const double axis = p * 0.3;
    const double half = t * 0.5;
    const double numRaise = gap + axis + half + num->descent;
    const double denRaise = axis - half - gap - den->ascent;
    auto box = std::make_unique<MathNode>();
    box->width = w;
    box->ascent = numRaise + num->ascent;
    box->descent = den->descent - denRaise;
    const double numX = (w - num->width) / 2;
    const double denX = (w - den->width) / 2;
    box->add(std::move(num), numX, numRaise);
    box->add(makeRule(w, t), 0.0, axis + half);
    box->add(std::move(den), denX, denRaise);
    return box;
}

NodePtr layoutRadical(const Json& root, const CharFormat& format, Measurer& measurer)
{
    NodePtr content = layoutMathNode(root["arg"], format, measurer);
    NodePtr sign = makeMathText(u"\u221A", format, measurer, false);
    const double hc = content->ascent + content->descent;
    const double hs = sign->ascent + sign->descent;
    if (hc > hs) stretch(*sign, hc + 3, hs, content->ascent + 3, content->descent);
    const double t = std::max(std::floor(mathFontPx(format) * 0.05 + 0.5), 1.0);
    auto box = std::make_unique<MathNode>();
    box->width = content->width + sign->width + 6;
    box->ascent = std::max(content->ascent + 3 + t, sign->ascent);
    box->descent = std::max(content->descent, sign->descent);
    const double signWidth = sign->width;
    const double contentWidth = content->width;
    const double contentAscent = content->ascent;
    box->add(std::move(sign), 0.0, 0.0);
    box->add(makeRule(contentWidth + 4, t), signWidth, contentAscent + 2 + t);
    box->add(std::move(content), signWidth + 2, 0.0);
    return box;
}

struct Limits {
    const Json* base = nullptr;
    const Json* lower = nullptr;
    const Json* upper = nullptr;
};

const Json* presentMember(const Json& node, std::string_view key)
{
    const Json* value = node.find(key);
    return (value && !value->isNull()) ? value : nullptr;
}

bool isBigOperatorUtf8(const std::string& text)
{
    return isBigOperator(core::utf8ToUtf16(text));
}

// A big operator or "lim" whose scripts are set as limits above and below it.
std::optional<Limits> findLimits(const Json& node)
{
    Limits found;
    const Json* current = &node;
    for (int level = 0; level < 2 && current; ++level) {
        const std::string& t = (*current)["t"].stringRef();
        if (t == "sup") {
            if (found.upper) break;
            found.upper = presentMember(*current, "exp");
        } else if (t == "sub") {
            if (found.lower) break;
            found.lower = presentMember(*current, "sub");
        } else {
            break;
        }
        current = presentMember(*current, "base");
    }
    if (!current || (!found.lower && !found.upper)) return std::nullopt;
    const std::string& t = (*current)["t"].stringRef();
    const std::string& text = (*current)["text"].stringRef();
    const bool bigOperator = t == "sym" && isBigOperatorUtf8(text);
    const bool limit = t == "func" && text == "lim" && found.lower && !found.upper;
    if (!bigOperator && !limit) return std::nullopt;
    found.base = current;
    return found;
}

NodePtr layoutLimits(const Limits& limits, const CharFormat& format, Measurer& measurer)
{
    const std::string& name = (*limits.base)["text"].stringRef();
    NodePtr op = (*limits.base)["t"].stringRef() == "func"
                     ? makeMathText(u"lim", format, measurer, false)
                     : makeMathText(core::utf8ToUtf16(name), scaled(format, 1.35), measurer, false);
    const CharFormat small = scaled(format, 0.62);
    NodePtr lower = limits.lower ? layoutMathNode(*limits.lower, small, measurer) : nullptr;
    NodePtr upper = limits.upper ? layoutMathNode(*limits.upper, small, measurer) : nullptr;
    const double w = std::max({op->width, lower ? lower->width : 0.0, upper ? upper->width : 0.0}) + 2;
    const double gap = mathFontPx(format) * 0.1;
    auto box = std::make_unique<MathNode>();
    box->width = w;
    box->ascent = op->ascent;
    box->descent = op->descent;
    const double opAscent = op->ascent;
    const double opDescent = op->descent;
    const double opX = (w - op->width) / 2;
    box->add(std::move(op), opX, 0.0);
    if (lower) {
        box->descent += gap + lower->ascent + lower->descent;
        const double dx = (w - lower->width) / 2;
        const double dy = -(opDescent + gap + lower->ascent);
        box->add(std::move(lower), dx, dy);
    }
    if (upper) {
        box->ascent += gap + upper->descent + upper->ascent;
        const double dx = (w - upper->width) / 2;
        const double dy = opAscent + gap + upper->descent;
        box->add(std::move(upper), dx, dy);
    }
    return box;
}

NodePtr layoutScripts(const Json& node, bool superscript, const CharFormat& format, Measurer& measurer)
{
    if (auto limits = findLimits(node)) return layoutLimits(*limits, format, measurer);
    NodePtr base = layoutMathNode(node["base"], format, measurer);
    NodePtr script = layoutMathNode(node[superscript ? "exp" : "sub"], scaled(format, 0.62), measurer);
    const double p = mathFontPx(format);
    auto box = std::make_unique<MathNode>();
    double dy = 0.0;
    if (superscript) {
        const double r = p * 0.42;
        box->ascent = std::max(r + script->ascent, base->ascent);
        box->descent = std::max(script->descent - r, base->descent);
        dy = r;
    } else {
        const double r = p * 0.22;
        box->ascent = std::max(script->ascent - r, base->ascent);
        box->descent = std::max(r + script->descent, base->descent);
        dy = -r;
    }
    box->width = base->width + script->width + 1;
    const double baseWidth = base->width;
    box->add(std::move(base), 0.0, 0.0);
    box->add(std::move(script), baseWidth + 1, dy);
    return box;
}

NodePtr layoutMathNode(const Json& node, const CharFormat& format, Measurer& measurer)
{
    const std::string& t = node["t"].stringRef();
    if (t == "seq") return layoutMathRow(node["items"], format, measurer);
    if (t == "num" || t == "op") return makeMathText(core::utf8ToUtf16(node["text"].stringRef()), format, measurer, false);
    if (t == "sym") {
        std::u16string text = core::utf8ToUtf16(node["text"].stringRef());
        const bool italic = node["italic"].asBool(false);
        const bool enlarged = isBigOperator(text) || text == u"\u222B";
        return makeMathText(std::move(text), enlarged ? scaled(format, 1.35) : format, measurer, italic);
    }
    if (t == "func") {
        NodePtr name = makeMathText(core::utf8ToUtf16(node["text"].stringRef()), format, measurer, false);
        auto box = std::make_unique<MathNode>();
        box->width = name->width + mathFontPx(format) * 0.14;
        box->ascent = name->ascent;
        box->descent = name->descent;
        box->add(std::move(name), 0.0, 0.0);
        return box;
    }
    if (t == "group") return layoutFenced(node, format, measurer);
    if (t == "sup") return layoutScripts(node, true, format, measurer);
    if (t == "sub") return layoutScripts(node, false, format, measurer);
    if (t == "frac") return layoutFraction(node, format, measurer);
    if (t == "sqrt") return layoutRadical(node, format, measurer);
    return makeMathText({}, format, measurer, false);
}

void flattenMathNode(const MathNode& node, double x, double y, MathBox& box)
{
    switch (node.kind) {
    case MathNodeKind::Text:
        if (!node.text.empty())
            box.texts.push_back({node.text, x, y - node.ascent + node.glyphAscent * node.scaleY, node.fontSize,
                                 node.scaleY, node.glyphAscent, node.italic, node.bold, node.family});
        break;
    case MathNodeKind::Rule:
        box.rules.push_back({x, y - node.ascent, node.width, node.thickness});
        break;
    case MathNodeKind::Box:
        for (const auto& child : node.children) flattenMathNode(*child.node, x + child.dx, y - child.dy, box);
        break;
    }
}

struct EquationCache {
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<const MathBox>> boxes;
};

EquationCache& equationCache()
{
    static EquationCache cache;
    return cache;
}

std::string cacheKey(std::string_view source, const CharFormat& format, const Measurer& measurer)
{
    char size[40];
    std::snprintf(size, sizeof size, "%.17g", pointSize(format));
    std::string key;
    key.reserve(source.size() + format.font.size() + 64);
    key.append(source).append("|").append(format.font).append("|").append(size);
    key.append(format.bold ? "|1|" : "|0|").append(std::to_string(measurer.measurerId()));
    return key;
}

} // namespace

double mathFontPx(const CharFormat& format) { return pointSize(format) * 4.0 / 3.0; }

bool isBigOperator(std::u16string_view text)
{
    return text == u"\u2211" || text == u"\u220F" || text == u"\u22C2" || text == u"\u22C3";
}

std::shared_ptr<const MathBox> layoutEquation(std::string_view source, const CharFormat& format, Measurer& measurer)
{
    const std::string key = cacheKey(source, format, measurer);
    EquationCache& cache = equationCache();
    {
        std::lock_guard lock(cache.mutex);
        if (auto hit = cache.boxes.find(key); hit != cache.boxes.end()) return hit->second;
    }
    auto box = std::make_shared<MathBox>();
    {
        // Laid out as the document shows it: the notation's parentheses around scripts,
        // numerators and denominators are syntax, not text to draw.
        Json ast = parseLinearMath(source);
        simplifyMathAst(ast);
        const NodePtr root = layoutMathNode(ast, format, measurer);
        box->width = root->width;
        box->ascent = root->ascent;
        box->descent = root->descent;
        flattenMathNode(*root, 0.0, 0.0, *box);
    }
    std::lock_guard lock(cache.mutex);
    if (cache.boxes.size() >= kEquationCacheCap) cache.boxes.clear();
    return cache.boxes.emplace(key, std::move(box)).first->second;
}

std::size_t equationCacheSize()
{
    EquationCache& cache = equationCache();
    std::lock_guard lock(cache.mutex);
    return cache.boxes.size();
}

} // namespace nolvar::layout
