#include "docx/OmmlReader.h"

#include "core/Unicode.h"
#include "docx/DocxImporter.h"
#include "docx/MathText.h"
#include "docx/Messages.h"
#include "io/TextHelpers.h"
#include "io/Xml.h"
#include "layout/LinearMath.h"
#include "layout/MathRun.h"
#include "model/DocumentJson.h"

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <optional>
#include <utility>

namespace nolvar::docx {

using core::Json;

namespace {


std::string utf8Of(const juce::String& text) {
    std::string out = text.toStdString();
    out = core::repairUtf8(out);
    return out;
}

void addDeclaration(OmmlScope& scope, std::string_view name, std::string value) {
    if (name == "xmlns") scope[""] = std::move(value);
    else if (name.starts_with("xmlns:")) scope[std::string(name.substr(6))] = std::move(value);
}

bool declaresNamespace(const juce::XmlElement& element) {
    for (int i = 0, n = element.getNumAttributes(); i < n; ++i)
        if (element.getAttributeName(i).startsWith("xmlns")) return true;
    return false;
}

// A child's scope is its parent's unless it declares a prefix; only then is a copy made.
class ScopeOf {
public:
    ScopeOf(const juce::XmlElement& element, const OmmlScope& parent) : scope_(&parent) {
        if (declaresNamespace(element)) {
            own_ = extendOmmlScope(element, parent);
            scope_ = &*own_;
        }
    }
    ScopeOf(const ScopeOf&) = delete;
    ScopeOf& operator=(const ScopeOf&) = delete;
    const OmmlScope& get() const { return *scope_; }

private:
    std::optional<OmmlScope> own_;
    const OmmlScope* scope_;
};

bool isMath(const juce::XmlElement& element, const OmmlScope& scope, std::string_view local) {
    const OmmlName name = resolveOmmlName(utf8Of(element.getTagName()), scope, false);
    return name.namespaceUri == kMathNamespace && name.localName == local;
}

bool isOneOf(std::string_view local, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names)
        if (local == name) return true;
    return false;
}

bool isSimpleCodePoint(std::uint32_t c) {
    return core::isUnicodeLetterOrDigit(c) || core::isUnicodeLetter(c) || c == ',' || c == '.' || c == 0xB2 ||
           c == 0xB3 || c == 0xB9 || (c >= 0xBC && c <= 0xBE) || c == 0x2070 || (c >= 0x2074 && c <= 0x2079) ||
           (c >= 0x2080 && c <= 0x2089) || (c >= 0x0660 && c <= 0x0669) || (c >= 0x2150 && c <= 0x2189) ||
           (c >= 0x2460 && c <= 0x249B) || (c >= 0x2776 && c <= 0x2793);
}

std::string elementToLinear(const juce::XmlElement& element, const OmmlScope& parentScope);

std::string childrenToLinear(const juce::XmlElement& element, const OmmlScope& scope) {
    std::string out;
    for (const juce::XmlElement* child = element.getFirstChildElement(); child; child = child->getNextElement())
        if (!child->isTextElement()) out += elementToLinear(*child, scope);
    return out;
}

// The first child matching m:<local>, with the child's own scope handed to `use`.
template <typename Use>
bool withMathChild(const juce::XmlElement& element, const OmmlScope& scope, std::string_view local, Use&& use) {
    for (const juce::XmlElement* child = element.getFirstChildElement(); child; child = child->getNextElement()) {
        if (child->isTextElement()) continue;
        const ScopeOf childScope(*child, scope);
        if (isMath(*child, childScope.get(), local)) {
            use(*child, childScope.get());
            return true;
        }
    }
    return false;
}

std::string mathChildToLinear(const juce::XmlElement& element, const OmmlScope& scope, std::string_view local) {
    std::string out;
    withMathChild(element, scope, local, [&out](const juce::XmlElement& child, const OmmlScope& childScope) {
        out = trimMathText(childrenToLinear(child, childScope));
    });
    return out;
}

// The texts of the children matching one of `locals`, trimmed, the empty ones left out, joined
// by ", ".
std::string joinedChildren(const juce::XmlElement& element, const OmmlScope& scope,
                           std::initializer_list<std::string_view> locals) {
    std::string out;
    bool first = true;
    for (const juce::XmlElement* child = element.getFirstChildElement(); child; child = child->getNextElement()) {
        if (child->isTextElement()) continue;
        const ScopeOf childScope(*child, scope);
        const OmmlName name = resolveOmmlName(utf8Of(child->getTagName()), childScope.get(), false);
        if (name.namespaceUri != kMathNamespace || !isOneOf(name.localName, locals)) continue;
        const std::string item = trimMathText(elementToLinear(*child, scope));
        if (item.empty()) continue;
        if (!first) out += ", ";
        out += item;
        first = false;
    }
    return out;
}

std::string naryOperator(const juce::XmlElement& nary, const OmmlScope& scope) {
    std::string op = "\u222B";
    withMathChild(nary, scope, "naryPr", [&](const juce::XmlElement& pr, const OmmlScope& prScope) {
        withMathChild(pr, prScope, "chr", [&](const juce::XmlElement& chr, const OmmlScope& chrScope) {
            for (int i = 0, n = chr.getNumAttributes(); i < n; ++i) {
                const std::string qualified = utf8Of(chr.getAttributeName(i));
                const OmmlName name = resolveOmmlName(qualified, chrScope, true);
                if (name.namespaceUri != kMathNamespace || name.localName != "val") continue;
                std::string value = utf8Of(chr.getAttributeValue(i));
                if (!value.empty()) op = std::move(value);
                return;
            }
        });
    });
    return op;
}

std::string textOf(const juce::XmlElement& element) { return cleanMathText(utf8Of(element.getAllSubText())); }

std::string elementToLinear(const juce::XmlElement& element, const OmmlScope& parentScope) {
    const ScopeOf ownScope(element, parentScope);
    const OmmlScope& scope = ownScope.get();
    const OmmlName name = resolveOmmlName(utf8Of(element.getTagName()), scope, false);
    if (name.namespaceUri == io::kWordMainNamespace) return name.localName == "r" ? textOf(element) : std::string();
    if (name.namespaceUri != kMathNamespace) return {};

    const std::string_view local = name.localName;
    const auto part = [&](std::string_view childName) { return mathChildToLinear(element, scope, childName); };
    if (local == "t") return textOf(element);
    if (local == "r") {
        std::string out;
        for (const juce::XmlElement* child = element.getFirstChildElement(); child; child = child->getNextElement()) {
            if (child->isTextElement()) continue;
            const ScopeOf childScope(*child, scope);
            if (isMath(*child, childScope.get(), "t")) out += textOf(*child);
        }
        return out;
    }
    if (local == "f") return "(" + part("num") + ")/(" + part("den") + ")";
    if (local == "sSup") return wrapScriptBase(part("e")) + "^(" + part("sup") + ")";
    if (local == "sSub") return wrapScriptBase(part("e")) + "_(" + part("sub") + ")";
    if (local == "sSubSup") return wrapScriptBase(part("e")) + "_(" + part("sub") + ")^(" + part("sup") + ")";
    if (local == "sPre") return part("e");
    if (local == "rad") return "sqrt(" + part("e") + ")";
    if (local == "d") {
        std::string out = "(";
        bool first = true;
        for (const juce::XmlElement* child = element.getFirstChildElement(); child; child = child->getNextElement()) {
            if (child->isTextElement()) continue;
            const ScopeOf childScope(*child, scope);
            if (!isMath(*child, childScope.get(), "e")) continue;
            if (!first) out += ", ";
            out += trimMathText(childrenToLinear(*child, childScope.get()));
            first = false;
        }
        return out + ")";
    }
    if (local == "nary") {
        std::string out = naryOperator(element, scope);
        const std::string sub = part("sub");
        const std::string sup = part("sup");
        if (!sub.empty()) out += "_(" + sub + ")";
        if (!sup.empty()) out += "^(" + sup + ")";
        return out + " " + part("e");
    }
    if (local == "limLow") return part("e") + "_(" + part("lim") + ")";
    if (local == "limUpp") return part("e") + "^(" + part("lim") + ")";
    if (local == "func") return part("fName") + " " + part("e");
    if (isOneOf(local, {"eqArr", "m", "mr"})) return joinedChildren(element, scope, {"e", "mr"});
    // Several equations in one paragraph stay apart, as the rows of an array do.
    if (local == "oMathPara") return joinedChildren(element, scope, {"oMath"});
    if (isOneOf(local, {"oMath", "e", "num", "den", "sup", "sub", "lim", "fName", "deg", "bar", "acc", "box",
                        "borderBox", "groupChr", "phant"}))
        return childrenToLinear(element, scope);
    return {};
}

juce::String juceText(std::string_view text) {
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}

} // namespace

std::unique_ptr<juce::XmlElement> juceElementOf(const io::XmlNode& node) {
    auto element = std::make_unique<juce::XmlElement>(juceText(node.qualifiedName()));
    for (const io::XmlAttribute& a : node.attributes) {
        const juce::Identifier name(juceText(a.qualifiedName()));
        if (!element->hasAttribute(name.toString())) element->setAttribute(name, juceText(a.value));
    }
    for (auto child = node.children.rbegin(); child != node.children.rend(); ++child) {
        if (child->isText) element->prependChildElement(juce::XmlElement::createTextElement(juceText(child->content())));
        else element->prependChildElement(juceElementOf(*child).release());
    }
    return element;
}

OmmlScope ommlStartScope() {
    return OmmlScope{{"m", std::string(kMathNamespace)}, {"w", std::string(io::kWordMainNamespace)}};
}

OmmlScope ommlScopeAt(const io::XmlNode& node) {
    std::vector<const io::XmlNode*> ancestors;
    for (const io::XmlNode* up = node.parent; up; up = up->parent) ancestors.push_back(up);
    OmmlScope scope = ommlStartScope();
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
        for (const io::XmlAttribute& a : (*it)->attributes) addDeclaration(scope, a.qualifiedName(), std::string(a.value));
    return scope;
}

OmmlScope extendOmmlScope(const juce::XmlElement& element, const OmmlScope& parent) {
    OmmlScope scope = parent;
    for (int i = 0, n = element.getNumAttributes(); i < n; ++i)
        addDeclaration(scope, utf8Of(element.getAttributeName(i)), utf8Of(element.getAttributeValue(i)));
    return scope;
}

OmmlName resolveOmmlName(std::string_view qualified, const OmmlScope& scope, bool attribute) {
    const std::size_t colon = qualified.find(':');
    const std::string_view prefix = colon == std::string_view::npos ? std::string_view() : qualified.substr(0, colon);
    OmmlName name;
    name.localName = colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
    if (prefix.empty() && attribute) return name;
    if (auto it = scope.find(prefix); it != scope.end()) name.namespaceUri = it->second;
    return name;
}

std::string ommlToLinear(const juce::XmlElement& element, const OmmlScope& outer) {
    return trimMathText(elementToLinear(element, outer));
}

std::string wrapScriptBase(std::string_view text) {
    std::string trimmed = trimMathText(text);
    if (trimmed.empty()) return trimmed;
    if (trimmed.front() == '(' && trimmed.back() == ')') return trimmed;
    bool simple = true;
    for (char32_t c : core::utf8ToUtf32(trimmed))
        if (!isSimpleCodePoint(static_cast<std::uint32_t>(c))) {
            simple = false;
            break;
        }
    return simple ? trimmed : "(" + trimmed + ")";
}

void DocxImporter::readMath(const io::XmlNode& node, RunList& runs) {
    if (node.isText) return;
    std::string_view linear;
    const std::string text = ommlToLinear(*juceElementOf(node), ommlScopeAt(node));
    linear = io::trimAscii(std::string_view(text));
    if (linear.empty()) return;
    model::Inline run = layout::makeMathRun(linear);
    layout::simplifyMathAst(run.ast.mut());
    appendRuns({model::inlineToJson(run)}, runs);
    addWarning(messages::kEquationsLinear);
}

} // namespace nolvar::docx
